/*
 * Wraps an existing list node as one catalogue category and connects the buttons of the Body list.
 * The constructor gathers the nodes, Create() hands the object over to RoomData, and the buttons
 * leave through Links() for the dress screen or the doll code panel. Their handlers capture
 * nothing, so they do not depend on the item staying alive.
 */
#include "room/RoomVerticalItem.h"

#include <spdlog/spdlog.h>

#include "data/CommonData.h"
#include "data/EventTempData.h"
#include "dressup/DressAssets.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"
#include "room/RoomAssets.h"
#include "room/RoomData.h"
#include "room/RoomLinks.h"

namespace {
constexpr int kFromCodeText = 14018;
}  // namespace

RoomVerticalItem::RoomVerticalItem(engine::Node* node, RoomMoveType type) : transform(node), bigEquipType(type) {
    // Without a node the references stay empty and just the category is set.
    if (!node) return;
    canvasGroup = node->GetComponent<engine::CanvasGroup>();
    CreateTransform = node->Find("Viewport/Content");
    if (!CreateTransform) spdlog::warn("room: list of category {} has no Viewport/Content", static_cast<int>(type));
    if (type == RoomMoveType::Body) {
        auto* add = node->Find("Viewport/Content/AddBG/Add");
        auto* button = add ? add->GetComponent<engine::Button>() : nullptr;
        if (button) button->AddListener([] { OnClickAdd(); });
        else spdlog::warn("room: the character list has no add button");
        if (auto* fromCode = node->Find("Viewport/Content/AddBG/FromCode")) {
            if (auto* b = fromCode->GetComponent<engine::Button>()) b->AddListener([] { CallLink(Links().openDollCode, "openDollCode"); });
            if (auto* label = fromCode->Find("Text"))
                if (auto* text = label->GetComponent<engine::Text>()) text->text = dressup::LangText(kFromCodeText);
        }
    }
}

RoomVerticalItem* RoomVerticalItem::Create(engine::Node* node, RoomMoveType type) {
    auto item = std::make_unique<RoomVerticalItem>(node, type);
    auto* raw = item.get();
    // The map becomes the owner, and a second list of the same type replaces the first. The raw
    // pointer is taken beforehand because the move empties item.
    RoomData::Instance().RoomVerticalGroup[type] = std::move(item);
    return raw;
}

void RoomVerticalItem::SetCanvasActive(bool active) { ShowGroup(canvasGroup.get(), active); }

void RoomVerticalItem::OnClickAdd() {
    CallLink(Links().closeRoom, "closeRoom");
    // Set before openDress, so whatever the opening reads already sees 0 instead of the previous
    // id.
    CommonData::Instance().currentSaveID = 0;
    CallLink(Links().openDress, "openDress", 0, 0);
    auto& counters = EventTempData::Instance();
    counters.SetCreateNewPlayerNum(counters.CreateNewPlayerNum() + 1);
}
