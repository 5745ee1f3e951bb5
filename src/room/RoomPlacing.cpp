// Where new pieces land, the selected piece and its keys, and the places a dragged piece can
// be dropped to go.
#include <algorithm>
#include <cmath>
#include <limits>

#include "data/CommonData.h"
#include "data/LocalPrefs.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "room/RoomAssets.h"
#include "room/RoomMoveItem.h"
#include "room/RoomPanel.h"

namespace {
float Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// The rect spanned by two points.
engine::Rect Spanned(engine::Vec2 a, engine::Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

engine::Rect Intersect(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
}  // namespace

// ---- where new pieces land ----

engine::Vec2 RoomPanel::LandingSpot(engine::Rect free, engine::Vec2 size, const std::vector<engine::Rect>& dolls,
                                    const std::vector<engine::Rect>& pieces, int cascade) {
    // The centres that keep the whole piece inside; a piece too large for it is centred.
    auto span = [](float lo, float len, float extent, float& a, float& b) {
        a = lo + extent / 2;
        b = lo + len - extent / 2;
        if (a > b) a = b = lo + len / 2;
    };
    float x0, x1, y0, y1;
    span(free.x, free.w, size.x, x0, x1);
    span(free.y, free.h, size.y, y0, y1);
    // Seven cascade points on the free part's diagonal, the middle first, so pieces placed
    // into an empty room do not pile up on one spot.
    static constexpr int kOrder[] = {3, 2, 4, 1, 5, 0, 6};
    const int step = ((cascade / 10) % 7 + 7) % 7;
    const float t = kOrder[step] / 6.f;
    const engine::Vec2 aim{x0 + (x1 - x0) * t, y1 - (y1 - y0) * t};
    // A spot a twentieth of the piece's area less covered is worth 100 units of distance.
    const float area = std::max(1.f, size.x * size.y);
    auto score = [&](engine::Vec2 c) {
        const engine::Rect r{c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
        float covered = 0;
        for (const auto& d : dolls) covered += 4 * Overlap(r, d);
        for (const auto& p : pieces) covered += Overlap(r, p);
        const float dx = c.x - aim.x, dy = c.y - aim.y;
        return covered + std::sqrt(dx * dx + dy * dy) * area * 0.0005f;
    };
    engine::Vec2 best = aim;
    float bestScore = score(aim);
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            const engine::Vec2 c{x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * j / kSteps};
            if (const float s = score(c); s < bestScore) {
                best = c;
                bestScore = s;
            }
        }
    return best;
}

engine::Rect RoomPanel::RoomRectOf(const engine::Node& node) const {
    auto* content = Content.get();
    if (!content) return {};
    auto& world = GetWorld();
    const float scale = world.CanvasScale(*content);
    const engine::Rect s = node.ScreenRect();
    const engine::Vec2 a = content->WorldToLocal(world.ScreenToWorld({s.x, s.y}, scale));
    const engine::Vec2 b = content->WorldToLocal(world.ScreenToWorld({s.x + s.w, s.y + s.h}, scale));
    return Spanned(a, b);
}

engine::Rect RoomPanel::FreeView() const {
    const engine::Rect room{-kRoomHalfWidth, -kRoomHalfHeight, 2 * kRoomHalfWidth, 2 * kRoomHalfHeight};
    auto* content = Content.get();
    if (!content) return room;
    auto& world = GetWorld();
    const float scale = world.CanvasScale(*content);
    const engine::Vec2 screen = world.ScreenSize();
    // Screen pixels: right of the menu column, left of the catalogue, below the banner.
    float left = 0, right = screen.x;
    const float top = std::min(screen.y, kBannerHeight * scale), bottom = screen.y;
    if (auto* menu = menuPanel.get()) left = std::clamp(menu->ScreenRect().x + menu->ScreenRect().w, 0.f, screen.x);
    if (auto* list = scroll.get()) right = std::clamp(list->ScreenRect().x, left, screen.x);
    const engine::Vec2 a = content->WorldToLocal(world.ScreenToWorld({left, top}, scale));
    const engine::Vec2 b = content->WorldToLocal(world.ScreenToWorld({right, bottom}, scale));
    const engine::Rect seen = Intersect(Spanned(a, b), room);
    // A window too small for a free part: the room itself.
    return seen.w > 0 && seen.h > 0 ? seen : room;
}

void RoomPanel::Land(RoomMoveItem& item, int cascade) {
    std::vector<engine::Rect> dolls, pieces;
    if (auto* content = Content.get())
        for (auto& child : content->Children()) {
            if (child.get() == &item.GetNode() || child->IsDestroyed() || !child->ActiveSelf()) continue;
            auto* other = child->GetComponent<RoomMoveItem>();
            if (!other) continue;
            (other->moveType == RoomMoveType::Body ? dolls : pieces).push_back(RoomRectOf(*child));
        }
    const engine::Rect own = RoomRectOf(item.GetNode());
    auto& r = item.GetNode().rect();
    // The pivot need not be the rect's middle.
    const engine::Vec2 fromMiddle = r.anchoredPosition - own.Center();
    engine::Rect free = FreeView();
    // A piece wider than the free part reaches under the menu column, whose round buttons
    // leave it seen, rather than under the catalogue.
    if (own.w > free.w) {
        const float more = std::min(own.w - free.w, kMenuWidth);
        free.x -= more;
        free.w += more;
    }
    const engine::Vec2 spot = LandingSpot(free, {own.w, own.h}, dolls, pieces, cascade);
    r.anchoredPosition = ClampIntoRoom(spot + fromMiddle);
}

// ---- drop targets ----

bool RoomPanel::IsDeleteTarget(const engine::Node* hit) const {
    if (!hit) return false;
    if (hit->Name() == "Delete") return true;
    auto* bin = TrashButton.get();
    return bin && (hit == bin || hit->IsChildOf(bin));
}

bool RoomPanel::PieceDeletedOnce() { return LocalPrefs::Instance().GetInt(kPieceDeletedKey, 0) != 0; }

void RoomPanel::RemovePiece(RoomMoveItem& item) {
    if (Selected() == &item) Select(nullptr);
    item.GetNode().Destroy();
    if (!PieceDeletedOnce()) LocalPrefs::Instance().SetInt(kPieceDeletedKey, 1);
}

// ---- the selected piece ----

void RoomPanel::Select(RoomMoveItem* item, bool byKeys) {
    auto& nav = GetWorld().events().navigation();
    // Chosen while the focus ring was up (Return on the catalogue): the keyboard is in use.
    if (item && (byKeys || nav.RingVisible())) keysShown_ = true;
    if (item) nav.HideRing();
    selected_ = engine::Ref<RoomMoveItem>(item);
    ShowSelection();
}

namespace {
// The live pieces under the room layer, back to front.
std::vector<RoomMoveItem*> LivePieces(engine::Node* content) {
    std::vector<RoomMoveItem*> items;
    if (content)
        for (auto& child : content->Children())
            if (!child->IsDestroyed() && child->ActiveSelf())
                if (auto* m = child->GetComponent<RoomMoveItem>()) items.push_back(m);
    return items;
}
}  // namespace

int RoomPanel::SelectedIndex() const {
    const auto items = LivePieces(Content.get());
    const auto at = std::find(items.begin(), items.end(), Selected());
    return at == items.end() ? -1 : int(at - items.begin());
}

void RoomPanel::SelectAt(int index) {
    const auto items = LivePieces(Content.get());
    if (index >= 0 && index < int(items.size())) Select(items[size_t(index)]);
}

void RoomPanel::SelectNext(bool forward) {
    std::vector<RoomMoveItem*> items = LivePieces(Content.get());
    if (items.empty()) return;
    // Front to back: the front piece first.
    std::reverse(items.begin(), items.end());
    auto at = std::find(items.begin(), items.end(), Selected());
    const auto n = static_cast<std::ptrdiff_t>(items.size());
    std::ptrdiff_t i = at == items.end() ? (forward ? 0 : n - 1) : (at - items.begin() + (forward ? 1 : n - 1)) % n;
    Select(items[static_cast<size_t>(i)], true);
}

bool RoomPanel::TakesKeys() const {
    auto* view = panelTransform.get();
    if (destroyed_ || !view || !view->ActiveInHierarchy() || engine::GroupAlpha(*view) <= 0) return false;
    if (auto* ui = UI.get(); ui && (ui->alpha <= 0 || !ui->interactable)) return false;
    if (auto* tip = DeleteCanvas.get(); tip && tip->alpha > 0) return false;
    if (auto* shots = ScreenPanel.get(); shots && shots->alpha > 0) return false;
    // A window over the room takes what lands on the room's middle.
    auto* content = Content.get();
    if (!content) return false;
    const engine::Node* hit = GetWorld().events().RaycastTop(content->ScreenRect().Center());
    return !hit || hit == view || hit->IsChildOf(view);
}

bool RoomPanel::OnRoomKey(const engine::KeyChord& k) {
    auto& events = GetWorld().events();
    if (k.ctrl || k.alt || events.Focused() || !TakesKeys()) return false;
    if (k.key == "PageDown" || k.key == "PageUp") {
        SelectNext(k.key == "PageDown");
        return Selected() != nullptr;
    }
    RoomMoveItem* item = Selected();
    // The focus ring has the keys once it is up; a piece being dragged is the pointer's.
    if (!item || events.navigation().RingVisible() || item->GetNode().Parent() != Content.get()) return false;
    if (k.key == "Delete" || k.key == "Backspace") {
        RemovePiece(*item);
        return true;
    }
    if (k.key == "Escape") {
        Select(nullptr);
        return true;
    }
    engine::Vec2 dir;
    if (k.key == "Left") dir = {-1, 0};
    else if (k.key == "Right") dir = {1, 0};
    else if (k.key == "Up") dir = {0, 1};
    else if (k.key == "Down") dir = {0, -1};
    else return false;
    keysShown_ = true;
    auto& r = item->GetNode().rect();
    r.anchoredPosition = ClampIntoRoom(r.anchoredPosition + dir * (k.shift ? kBigKeyStep : kKeyStep));
    return true;
}

void RoomPanel::ShowSelection() {
    auto& nav = GetWorld().events().navigation();
    // One raycast a frame, and only while there is a selection or a ring to answer for.
    const bool keys = (Selected() || nav.RingVisible()) && TakesKeys();
    // Tab or F6 gave the keys to the focus ring: the piece is let go.
    if (Selected() && nav.RingVisible() && keys) selected_ = {};
    RoomMoveItem* item = Selected();
    const bool framed = item && item->GetNode().Parent() == Content.get() && keys;
    if (!framed && !item) keysShown_ = false;
    auto* frame = SelectionFrame.get();
    auto* ui = UI ? UI->node() : nullptr;
    if (frame) {
        if (auto* group = frame->GetComponent<engine::CanvasGroup>()) ShowGroup(group, framed);
        if (framed && ui) {
            auto& world = GetWorld();
            const float scale = world.CanvasScale(*ui);
            const engine::Rect s = item->GetNode().ScreenRect();
            const engine::Rect box = Spanned(ui->WorldToLocal(world.ScreenToWorld({s.x, s.y}, scale)),
                                             ui->WorldToLocal(world.ScreenToWorld({s.x + s.w, s.y + s.h}, scale)));
            constexpr float kMargin = 10;
            auto& fr = frame->rect();
            fr.anchoredPosition = box.Center() - ui->LocalRect().Center();
            fr.sizeDelta = {box.w + 2 * kMargin, box.h + 2 * kMargin};
        }
    }
    // The keys are told to a player who uses them: a piece chosen by keys, or the ring up.
    int text = 0;
    if (keys && framed && keysShown_) text = kPieceKeysText;
    else if (keys && !item && nav.RingVisible()) text = kRoomKeysText;
    if (auto* hint = KeyHint.get()) {
        ShowGroup(hint, text != 0);
        if (text != 0)
            if (auto* label = hint->GetNode().Find("Text"))
                if (auto* t = label->GetComponent<engine::Text>()) {
                    auto* row = CommonData::Instance().LanguageData.find(text);
                    if (row && t->text != row->text) t->text = row->text;
                }
    }
}

void RoomPanel::DropKeys() {
    if (keyHandler_) GetWorld().events().RemoveKeyHandler(keyHandler_);
    keyHandler_ = 0;
    if (pressWatcher_) GetWorld().events().RemoveWatcher(pressWatcher_);
    pressWatcher_ = 0;
}
