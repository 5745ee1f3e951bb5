#include "room/RoomMoveItem.h"

#include <spdlog/spdlog.h>

#include "data/CommonData.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Feedback.h"
#include "room/RoomPanel.h"

void RoomMoveItem::Awake() {
    m_Rect = node();
    image = GetNode().GetComponent<engine::Image>();
}

void RoomMoveItem::UsePictureHits() {
    auto* root = image.get();
    // Lets a drag see through every layer of the item (added here: never while dispatching).
    if (!GetNode().GetComponent<engine::CanvasGroup>()) GetNode().AddComponent<engine::CanvasGroup>();
    if (moveType == RoomMoveType::Body) {
        // The doll's own image is a transparent frame; its layers are the pictures.
        if (root) root->raycastTarget = false;
        rootTakesHits_ = false;
        std::vector<engine::Image*> layers;
        GetNode().GetComponentsInChildren(layers);
        for (auto* img : layers) {
            if (img == root) continue;
            img->raycastTarget = true;
            img->alphaHitThreshold = kHitAlpha;
        }
        return;
    }
    if (root) root->alphaHitThreshold = kHitAlpha;
}

void RoomMoveItem::SetSprite(engine::SpritePtr sprite) {
    auto* img = image.get();
    if (!img || !sprite) return;
    img->sprite = std::move(sprite);
    img->SetNativeSize();
}

engine::InputField* RoomMoveItem::Text() {
    if (!text_) {
        if (auto* field = GetNode().Find("InputField")) text_ = field->GetComponent<engine::InputField>();
    }
    return text_.get();
}

void RoomMoveItem::SetText(const std::string& value) {
    if (auto* field = Text()) field->SetText(value);
}

void RoomMoveItem::SetOffset() {
    auto& game = CommonData::Instance().GameData();
    const int p = game.RoomPos();
    // Where the player sees it: clear of the catalogue, the menu and the dolls; selected, so
    // the arrow keys move it at once.
    if (auto* panel = RoomPanel::_instance) {
        panel->Land(*this, p);
        panel->Select(this);
    } else {
        GetNode().rect().anchoredPosition = {float(p), float(p)};
    }
    game.SetRoomPos(p + 10);
    engine::PlaySettle(GetNode());
}

engine::Vec3 RoomMoveItem::PointerWorld(engine::Vec2 screen) const {
    auto& world = GetWorld();
    engine::Vec2 p = world.ScreenToWorld(screen, world.CanvasScale(GetNode()));
    return engine::Vec3(p, GetNode().WorldPosition().z);
}

void RoomMoveItem::SetDraggedPosition(const engine::PointerEvent& e) {
    engine::Vec3 pointer = PointerWorld(e.position);
    GetNode().SetWorldPosition(m_isPrecision ? pointer + m_offset : pointer);
}

bool RoomMoveItem::OnPointerDown(engine::PointerEvent&) {
    GetNode().SetAsLastSibling();
    if (auto* panel = RoomPanel::_instance) panel->Select(this);
    return true;
}

bool RoomMoveItem::OnBeginDrag(engine::PointerEvent& e) {
    auto* panel = RoomPanel::_instance;
    OriPos = GetNode().WorldPosition();
    Index = GetNode().SiblingIndex();
    if (panel && panel->Temp) GetNode().SetParentKeepWorld(panel->Temp.get());
    if (moveType == RoomMoveType::Chat) {
        if (!Placeholder) {
            if (auto* ph = GetNode().Find("InputField/Placeholder")) Placeholder = ph->GetComponent<engine::Graphic>();
        }
        if (auto* ph = Placeholder.get()) ph->raycastTarget = false;
    }
    if (auto* img = image.get()) img->raycastTarget = false;
    // Nothing of the dragged item may hide the drop target under the pointer.
    if (auto* group = GetNode().GetComponent<engine::CanvasGroup>()) group->blocksRaycasts = false;
    isDrag = true;
    if (panel) panel->SetDeleteIcon(true);
    // Measured from the press, so the item does not lag by the drag threshold.
    m_offset = GetNode().WorldPosition() - PointerWorld(e.pressPosition);
    SetDraggedPosition(e);
    return true;
}

bool RoomMoveItem::OnDrag(engine::PointerEvent& e) {
    SetDraggedPosition(e);
    // The same test as the drop's: the zone lights exactly when letting go would delete.
    if (auto* panel = RoomPanel::_instance)
        panel->LightDeleteZone(panel->IsDeleteTarget(e.pointerCurrentRaycast));
    return true;
}

void RoomMoveItem::RestPos() {
    auto* panel = RoomPanel::_instance;
    if (panel && panel->Content) {
        GetNode().SetParentKeepWorld(panel->Content.get());
        GetNode().SetSiblingIndex(Index);
        // Dropped outside the room: brought back so that it can still be seen and grabbed.
        auto& r = GetNode().rect();
        r.anchoredPosition = panel->ClampIntoRoom(r.anchoredPosition);
    }
    if (auto* img = image.get()) img->raycastTarget = rootTakesHits_;
    if (auto* group = GetNode().GetComponent<engine::CanvasGroup>()) group->blocksRaycasts = true;
    if (auto* ph = Placeholder.get()) ph->raycastTarget = false;
}

bool RoomMoveItem::OnEndDrag(engine::PointerEvent& e) {
    auto* panel = RoomPanel::_instance;
    if (panel) panel->SetDeleteIcon(false);
    if (panel ? panel->IsDeleteTarget(e.pointerCurrentRaycast)
              : e.pointerCurrentRaycast && e.pointerCurrentRaycast->Name() == "Delete") {
        if (panel) panel->RemovePiece(*this);
        else GetNode().Destroy();
        return true;
    }
    RestPos();
    engine::PlaySettle(GetNode());
    auto* temp = panel ? panel->Temp.get() : nullptr;
    if (!temp) return true;
    // Items another drag left on the drag layer go back too, first child first.
    for (;;) {
        engine::Node* left = nullptr;
        for (auto& child : temp->Children())
            if (!child->IsDestroyed()) { left = child.get(); break; }
        if (!left) break;
        spdlog::debug("room: '{}' was still on the drag layer, put back", left->Name());
        if (auto* mover = left->GetComponent<RoomMoveItem>()) mover->RestPos();
        if (left->Parent() == temp) left->SetParentKeepWorld(panel->Content.get());
    }
    return true;
}

bool RoomMoveItem::OnPointerClick(engine::PointerEvent& e) {
    if (moveType != RoomMoveType::Chat) return true;
    if (isDrag) {
        isDrag = false;
        return true;
    }
    if (auto* field = Text()) field->OnPointerClick(e);
    return true;
}
