// Placed items: the stored cascade, bring to front, drag and drop on the delete zone and the
// menu's bin, bubble clicks.
#include <functional>
#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Feedback.h"
#include "support/scene_input.h"
#include "support/test_world.h"

namespace {
engine::Vec2 AnchoredOf(RoomMoveItem* m) { return m->GetNode().rect().anchoredPosition; }

// The item's node-local point under a screen point.
engine::Vec2 LocalAt(RoomMoveItem* m, engine::Vec2 screen) {
    auto& world = m->GetNode().GetWorld();
    return m->GetNode().WorldToLocal(world.ScreenToWorld(screen, world.CanvasScale(m->GetNode())));
}
bool InRect(RoomMoveItem* m, engine::Vec2 screen) { return m->GetNode().LocalRect().Contains(LocalAt(m, screen)); }
// Whether the item's picture shows (takes presses) at a screen point.
bool Shows(RoomMoveItem* m, engine::Vec2 screen) { return InRect(m, screen) && m->image->HitsPicture(LocalAt(m, screen)); }

// First point of a grid over `m`'s rect for which `want` holds.
template <class F>
bool FindPoint(RoomMoveItem* m, F want, engine::Vec2& out) {
    engine::Rect r = m->GetNode().ScreenRect();
    for (float y = r.y + 2; y < r.y + r.h; y += 6)
        for (float x = r.x + 2; x < r.x + r.w; x += 6)
            if (want(engine::Vec2{x, y})) {
                out = {x, y};
                return true;
            }
    return false;
}

// Whether one of a character's layers shows an opaque pixel at a screen point, whatever hit
// test the room set on it.
bool LayerShows(RoomMoveItem* doll, engine::Vec2 screen) {
    auto& world = doll->GetNode().GetWorld();
    std::vector<engine::Image*> layers;
    doll->GetNode().GetComponentsInChildren(layers);
    for (auto* img : layers) {
        if (img == doll->image.get()) continue;
        auto& n = *img->node();
        engine::Vec2 local = n.WorldToLocal(world.ScreenToWorld(screen, world.CanvasScale(n)));
        const float set = std::exchange(img->alphaHitThreshold, RoomMoveItem::kHitAlpha);
        const bool opaque = n.LocalRect().Contains(local) && img->sprite && img->HitsPicture(local);
        img->alphaHitThreshold = set;
        if (opaque) return true;
    }
    return false;
}
}  // namespace

// The stored cascade still steps by ten and wraps at 300; it only spreads pieces that find
// the free part of the room empty, so clearing the room lands the next piece where the first
// one of an empty room landed.
TEST_F(RoomWorld, TheStoredCascadeStepsByTenWrapsAtThreeHundredAndRestartsWhenCleared) {
    OpenRoom();
    auto& game = CommonData::Instance().GameData();
    auto& chair = *RoomData::Instance().RoomAllGridItem.at(30001);
    chair.OnClickItem();
    const engine::Vec2 first = AnchoredOf(Placed().at(0));
    struct { int placed; int stored; } cases[] = {{1, 10}, {2, 20}, {30, 0}, {31, 10}};
    int placed = 1;
    for (auto c : cases) {
        for (; placed < c.placed; ++placed) chair.OnClickItem();
        EXPECT_EQ(game.RoomPos(), c.stored) << "after " << c.placed << " pieces";
    }
    EXPECT_NE(AnchoredOf(Placed().at(1)), first) << "the second piece covers the first";

    panel->DeleteAll();
    Step();
    EXPECT_TRUE(Placed().empty());
    EXPECT_EQ(game.RoomPos(), 0);
    RoomData::Instance().RoomAllGridItem.at(30001)->OnClickItem();
    EXPECT_EQ(AnchoredOf(Placed().at(0)), first) << "clearing restarts the cascade";
}

TEST_F(RoomWorld, ClearingKeepsTheBackground) {
    OpenRoom();
    panel->SetBGID(20004);
    RoomData::Instance().RoomAllGridItem.at(30002)->OnClickItem();
    panel->DeleteAll();
    Step();
    EXPECT_TRUE(Placed().empty());
    EXPECT_EQ(panel->BGID(), 20004);
}

class DragWorld : public RoomWorld {
protected:
    void SetUp() override {
        RoomWorld::SetUp();
        OpenRoom();
        auto& all = RoomData::Instance().RoomAllGridItem;
        all.at(30001)->OnClickItem();
        all.at(30002)->OnClickItem();
        Step();
        back = Placed().at(0);
        front = Placed().at(1);
        // Overlapping on purpose (new pieces land apart): back at (0, 0), front at (10, 10).
        back->GetNode().rect().anchoredPosition = {0, 0};
        front->GetNode().rect().anchoredPosition = {10, 10};
        Step();
    }
    engine::Vec2 DeletePoint() { return ScreenCentre(*panel->DeleteIcon.get()); }
    RoomMoveItem* back = nullptr;
    RoomMoveItem* front = nullptr;
};

TEST_F(DragWorld, PressBringsAnItemToTheFront) {
    // A point the back item's picture covers and the front one's rect does not.
    engine::Vec2 p;
    ASSERT_TRUE(FindPoint(back, [&](engine::Vec2 q) { return Shows(back, q) && !InRect(front, q); }, p));
    Tap(p);
    EXPECT_EQ(Placed().back(), back);
}

TEST_F(DragWorld, DropOnTheDeleteZoneRemovesTheItem) {
    EXPECT_TRUE(GroupHidden(panel->DeleteIcon.get()));
    engine::Vec2 from = ScreenCentre(front->GetNode());
    Press(from);
    MoveTo(from + engine::Vec2{0, 60});
    EXPECT_TRUE(GroupShown(panel->DeleteIcon.get())) << "shown while dragging";
    EXPECT_TRUE(GroupHidden(panel->screenBtn.get()));
    EXPECT_EQ(front->GetNode().Parent(), panel->Temp.get());
    MoveTo(DeletePoint());
    Release(DeletePoint());
    EXPECT_EQ(Placed(), std::vector<RoomMoveItem*>{back});
    EXPECT_TRUE(GroupHidden(panel->DeleteIcon.get()));
    EXPECT_TRUE(GroupShown(panel->screenBtn.get()));
}

TEST_F(DragWorld, TheDeleteZoneLightsExactlyWhileADropWouldDelete) {
    auto* zone = panel->DeleteIcon->GetComponent<engine::Image>();
    const std::string idle = zone->SpriteName();
    engine::Vec2 from = ScreenCentre(front->GetNode()), aside = from + engine::Vec2{0, 60};
    Press(from);
    struct Stage {
        const char* name;
        engine::Vec2 to;
        bool lit;
    } stages[] = {{"dragged off the zone", aside, false},
                 {"over the zone", DeletePoint(), true},
                 {"moved off again", aside, false},
                 {"back over it", DeletePoint(), true}};
    for (const auto& s : stages) {
        SCOPED_TRACE(s.name);
        MoveTo(s.to);
        EXPECT_EQ(panel->DeleteZoneLit(), s.lit);
        EXPECT_EQ(zone->SpriteName() != idle, s.lit);
        const engine::Vec3 scale = s.lit ? engine::Vec3{1.12f, 1.12f, 1} : engine::Vec3{1, 1, 1};
        EXPECT_EQ(panel->DeleteIcon->rect().localScale, scale);
    }
    Release(DeletePoint());
    EXPECT_EQ(Placed(), std::vector<RoomMoveItem*>{back});
    EXPECT_FALSE(panel->DeleteZoneLit()) << "the next drag starts with an unlit zone";
    EXPECT_EQ(zone->SpriteName(), idle);
    EXPECT_EQ(panel->DeleteIcon->rect().localScale, (engine::Vec3{1, 1, 1}));

    // Collapsed, the zone is hidden and takes no drop: it never lights.
    engine::Vec2 hidden = DeletePoint();
    panel->Flex();
    Step(30);
    Press(ScreenCentre(back->GetNode()));
    MoveTo(ScreenCentre(back->GetNode()) + engine::Vec2{0, 60});
    MoveTo(hidden);
    EXPECT_FALSE(panel->DeleteZoneLit());
    Release(hidden);
}

// The menu's bin looks like the place to drop a piece, so it is one: it lights with the zone
// while a drop would delete, and a drop on it removes the piece without asking to clear the room.
TEST_F(DragWorld, DropOnTheMenusBinRemovesTheItem) {
    auto* bin = panel->TrashButton.get();
    ASSERT_TRUE(bin);
    const engine::Vec2 onBin = ScreenCentre(*bin), from = ScreenCentre(front->GetNode());
    Press(from);
    MoveTo(from + engine::Vec2{0, 60});
    EXPECT_FALSE(panel->DeleteZoneLit());
    MoveTo(onBin);
    EXPECT_TRUE(panel->DeleteZoneLit());
    EXPECT_EQ(bin->rect().localScale, (engine::Vec3{1.12f, 1.12f, 1}));
    Release(onBin);
    Step();
    EXPECT_EQ(Placed(), std::vector<RoomMoveItem*>{back});
    EXPECT_EQ(bin->rect().localScale, (engine::Vec3{1, 1, 1}));
    EXPECT_TRUE(GroupHidden(panel->DeleteCanvas->node())) << "the drop pressed the bin's clear-room button";
}

// Until the player has deleted a piece, a drag shows where to drop it; once one is gone the
// hint is done with, also in a later run of the game.
TEST_F(DragWorld, DragsShowWhereToDropUntilAPieceWasDeleted) {
    auto hintShownWhileDragging = [&](RoomMoveItem* item, engine::Vec2 to) {
        const engine::Vec2 from = ScreenCentre(item->GetNode());
        Press(from);
        MoveTo(from + engine::Vec2{0, 60});
        const bool shown = GroupShown(panel->DropHint->node());
        MoveTo(to);
        Release(to);
        Step();
        return shown;
    };
    EXPECT_TRUE(GroupHidden(panel->DropHint->node())) << "shown before any drag";
    EXPECT_TRUE(hintShownWhileDragging(front, ScreenCentre(front->GetNode()) + engine::Vec2{0, 200}));
    EXPECT_TRUE(GroupHidden(panel->DropHint->node())) << "left up after the drop";
    EXPECT_TRUE(hintShownWhileDragging(front, DeletePoint())) << "a drop elsewhere is no delete";
    EXPECT_FALSE(hintShownWhileDragging(back, ScreenCentre(back->GetNode()) + engine::Vec2{0, 200}));

    panel->DeleteAll();
    Step();
    CloseRoom();
    Restart();
    OpenRoom();
    RoomData::Instance().RoomAllGridItem.at(30001)->OnClickItem();
    Step();
    EXPECT_FALSE(hintShownWhileDragging(Placed().at(0), ScreenCentre(Placed().at(0)->GetNode()) + engine::Vec2{0, 200}))
        << "a new run forgot the delete";
}

TEST_F(DragWorld, DropElsewhereReturnsTheItemInItsNewPlaceKeepingTheGrabPoint) {
    // Off centre on purpose, on the picture itself.
    engine::Vec2 centre = ScreenCentre(front->GetNode()), grab;
    ASSERT_TRUE(FindPoint(front, [&](engine::Vec2 q) {
        return Shows(front, q) && std::abs(q.x - centre.x) > 30 && std::abs(q.y - centre.y) > 30;
    }, grab));
    Drag(grab, grab + engine::Vec2{-120, -300});
    EXPECT_EQ(Placed(), (std::vector<RoomMoveItem*>{back, front}));
    EXPECT_EQ(front->GetNode().Parent(), panel->Content.get());
    engine::Vec2 pos = AnchoredOf(front);
    EXPECT_NEAR(pos.x, 10 - 120, 0.5);
    EXPECT_NEAR(pos.y, 10 + 300, 0.5);
    EXPECT_TRUE(front->image->raycastTarget);
}

TEST_F(DragWorld, DropOnTheHiddenZoneOfACollapsedMenuKeepsTheItem) {
    engine::Vec2 zone = DeletePoint();
    panel->Flex();
    Step(30);
    EXPECT_TRUE(panel->flexState);
    Drag(ScreenCentre(front->GetNode()), zone);
    EXPECT_EQ(Placed().size(), 2u);
    panel->Flex();
    Step(30);
    EXPECT_FALSE(panel->flexState);
    Drag(ScreenCentre(back->GetNode()), zone);
    EXPECT_EQ(Placed(), std::vector<RoomMoveItem*>{front}) << "expanded again, the zone takes drops";
}

TEST_F(RoomWorld, TheFirstTapAfterDraggingABubbleDoesNotStartEditing) {
    OpenRoom();
    RoomData::Instance().RoomAllGridItem.at(40001)->OnClickItem();
    Step();
    auto* bubble = Placed().at(0);
    auto* field = bubble->Text();
    ASSERT_TRUE(field);
    Drag(ScreenCentre(bubble->GetNode()), ScreenCentre(bubble->GetNode()) + engine::Vec2{0, -200});
    Tap(ScreenCentre(bubble->GetNode()));
    EXPECT_FALSE(field->IsFocused());
    Tap(ScreenCentre(bubble->GetNode()));
    EXPECT_TRUE(field->IsFocused());
    world->events().Focused()->OnTextInput("hi");
    EXPECT_EQ(field->GetText(), "hi");
}

// The front item's transparent corner over the back item: the press goes to the back item.
TEST_F(DragWorld, PressOnATransparentCornerReachesTheItemBehind) {
    engine::Vec2 spot;
    ASSERT_TRUE(FindPoint(front, [&](engine::Vec2 q) { return !Shows(front, q) && Shows(back, q); }, spot))
        << "the pictures overlap with no see-through spot";
    Tap(spot);
    EXPECT_EQ(Placed().back(), back) << "the front item took a press on its transparent pixels";
    // The same spot with hit-testing on the whole rect would pick the front item.
    front->GetNode().SetAsLastSibling();
    front->image->alphaHitThreshold = 0;
    Tap(spot);
    EXPECT_EQ(Placed().back(), front);
}

// A placed character takes presses on its pictures only: its frame is see-through, so a
// press beside the doll reaches what stands behind it.
TEST_F(RoomWorld, APlacedCharacterTakesPressesOnItsPicturesOnly) {
    SaveCharacter(3, "Mia");
    OpenRoom();
    RoomData::Instance().RoomAllGridItem.at(30001)->OnClickItem();  // behind
    panel->CreateBodyGridTransform->Find("RoomGridBodyItem")->GetComponent<engine::Button>()->Click();
    Step();
    ASSERT_EQ(Placed().size(), 2u);
    RoomMoveItem* piece = Placed()[0];
    RoomMoveItem* doll = Placed()[1];
    // Both at (0, 0): the doll's frame over the piece (a new doll lands beside it).
    piece->GetNode().rect().anchoredPosition = doll->GetNode().rect().anchoredPosition = {0, 0};
    Step();
    engine::Vec2 beside, onDoll;
    ASSERT_TRUE(FindPoint(piece, [&](engine::Vec2 q) { return Shows(piece, q) && InRect(doll, q) && !LayerShows(doll, q); }, beside))
        << "no point of the piece lies in the doll's frame but off its pictures";
    ASSERT_TRUE(FindPoint(doll, [&](engine::Vec2 q) { return InRect(doll, q) && LayerShows(doll, q); }, onDoll));
    Tap(beside);
    EXPECT_EQ(Placed().back(), piece) << "the doll's see-through frame took the press";
    Tap(onDoll);
    EXPECT_EQ(Placed().back(), doll) << "a press on the doll's picture did not reach it";
}

// Every kind of placed item dropped on the delete zone is gone: not on the room, not left on
// the drag layer, not saved. The doll is grabbed by its picture, which must not hide the zone.
TEST_F(RoomWorld, EveryKindOfItemDroppedOnTheDeleteZoneIsGone) {
    SaveCharacter(3, "Mia");
    OpenRoom();
    auto& all = RoomData::Instance().RoomAllGridItem;
    struct Kind {
        const char* name;
        std::function<void()> place;
    } kinds[] = {
        {"piece", [&] { all.at(30001)->OnClickItem(); }},
        {"bubble", [&] { all.at(40001)->OnClickItem(); }},
        {"word", [&] { all.at(50001)->OnClickItem(); }},
        {"character", [&] { panel->CreateBodyGridTransform->Find("RoomGridBodyItem")->GetComponent<engine::Button>()->Click(); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        kind.place();
        Step();
        ASSERT_EQ(Placed().size(), 1u);
        RoomMoveItem* item = Placed()[0];
        const bool doll = item->moveType == RoomMoveType::Body;
        engine::Vec2 grab;
        // A point the press reaches the item at (no control covers it), on its picture.
        auto reaches = [&](engine::Vec2 q) {
            for (auto* n = world->events().RaycastTop(q); n; n = n->Parent())
                if (n == &item->GetNode()) return doll ? LayerShows(item, q) : Shows(item, q);
            return false;
        };
        ASSERT_TRUE(FindPoint(item, reaches, grab));
        const engine::Vec2 zone = ScreenCentre(*panel->DeleteIcon.get());
        Press(grab);
        for (int i = 1; i <= 6; ++i) MoveTo(grab + (zone - grab) * (i / 6.f));
        EXPECT_TRUE(panel->DeleteZoneLit());
        Release(zone);
        Step();
        EXPECT_TRUE(Placed().empty());
        size_t onDragLayer = 0;
        for (auto& child : panel->Temp->Children()) onDragLayer += !child->IsDestroyed();
        EXPECT_EQ(onDragLayer, 0u) << "still shown on the drag layer";
        ASSERT_TRUE(panel->Save());
        EXPECT_TRUE(LocalDataManager::Instance().ReadData<LocalRoomData>("RoomSave_0.data")->localRoomDataItems.empty());
    }
}

// A piece put in the room, from the catalogue or by a drop, is drawn settling into place;
// where it lies and its own scale (both saved) are never touched by it.
TEST_F(DragWorld, APlacedOrDroppedPieceSettlesWithoutMoving) {
    struct Case {
        const char* name;
        std::function<RoomMoveItem*()> place;
    } cases[] = {
        {"placed from the catalogue",
         [&] {
             RoomData::Instance().RoomAllGridItem.at(30003)->OnClickItem();
             Step();
             return Placed().back();
         }},
        {"dropped after a drag",
         [&] {
             RoomMoveItem* top = Placed().back();
             engine::Vec2 from = ScreenCentre(top->GetNode());
             Drag(from, from + engine::Vec2{-120, -300});
             return top;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomMoveItem* piece = c.place();
        engine::Node& n = piece->GetNode();
        const engine::Vec2 at = AnchoredOf(piece);
        EXPECT_GT(n.DrawScale(), 1.f) << "drawn settling";
        Step(int(engine::kSettleSeconds * 60) + 2);
        EXPECT_EQ(n.DrawScale(), 1.f);
        EXPECT_EQ(AnchoredOf(piece), at);
        EXPECT_EQ(n.rect().localScale, (engine::Vec3{1, 1, 1}));
    }
}
