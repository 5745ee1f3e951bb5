// Where new pieces land: in the part of the room the player sees, clear of the menu column,
// the catalogue and the banner, and off the dolls.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/views/WideLayout.h"
#include "support/test_world.h"

namespace {
float Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}
engine::Rect Around(engine::Vec2 c, engine::Vec2 size) { return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y}; }
}  // namespace

TEST(LandingSpot, PicksTheLeastCoveredSpotDollsFirst) {
    const engine::Rect free{-200, -800, 400, 1600};  // a tall free column
    const engine::Vec2 piece{200, 200};
    const engine::Rect dollInMiddle{-100, -270, 200, 540};
    const engine::Rect pieceLow{-200, -800, 400, 700}, dollHigh{-200, 100, 400, 700};
    struct Case {
        const char* name;
        engine::Rect free;
        std::vector<engine::Rect> dolls, pieces;
        int cascade;
        float dollsCovered, piecesCovered;  // the most the landed piece may cover
    } cases[] = {
        {"an empty room: the middle", free, {}, {}, 0, 0, 0},
        {"a doll in the middle: beside her", free, {dollInMiddle}, {}, 0, 0, 0},
        {"a doll above, a piece below: on the piece, not on her", free, {dollHigh}, {pieceLow}, 0, 0, 200 * 200},
        {"the cascade elsewhere, still off the doll", free, {dollInMiddle}, {}, 30, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Vec2 at = RoomPanel::LandingSpot(c.free, piece, c.dolls, c.pieces, c.cascade);
        const engine::Rect r = Around(at, piece);
        EXPECT_GE(r.x, c.free.x - 0.01f);
        EXPECT_LE(r.x + r.w, c.free.x + c.free.w + 0.01f);
        EXPECT_GE(r.y, c.free.y - 0.01f);
        EXPECT_LE(r.y + r.h, c.free.y + c.free.h + 0.01f);
        float dolls = 0, pieces = 0;
        for (const auto& d : c.dolls) dolls += Overlap(r, d);
        for (const auto& p : c.pieces) pieces += Overlap(r, p);
        EXPECT_LE(dolls, c.dollsCovered);
        EXPECT_LE(pieces, c.piecesCovered);
    }
    EXPECT_EQ(RoomPanel::LandingSpot(free, piece, {}, {}, 0), free.Center()) << "the first piece of an empty room";
    // Successive cascade steps spread pieces that find the room empty.
    const engine::Vec2 a = RoomPanel::LandingSpot(free, piece, {}, {}, 0);
    const engine::Vec2 b = RoomPanel::LandingSpot(free, piece, {}, {}, 10);
    EXPECT_GT(std::abs(a.y - b.y), 100);
    // Larger than the free part: centred on it, wherever the dolls are.
    EXPECT_EQ(RoomPanel::LandingSpot({-200, -300, 400, 600}, {600, 900}, {dollInMiddle}, {}, 20),
              (engine::Vec2{0, 0}));
}

// The window shapes a player meets: a phone and two wide desktops. A doll first, then pieces of
// three sizes: each piece lies between the menu column and the catalogue and below the banner
// (a piece wider than that gap reaches under the menu column), and none lands on the doll.
class LandingWorld : public RoomWorld {
protected:
    void Turn(engine::Vec2 screen) {
        world->SetScreenSize(screen);
        host->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight = engine::IsWideScreen(screen) ? 1.f : 0.f;
        Step(2);
    }
};

TEST_F(LandingWorld, NewPiecesLandInTheSeenFreePartOffTheDollOnEveryShape) {
    SaveCharacter(3, "Mia");
    for (engine::Vec2 screen : {engine::Vec2{1080, 1920}, {1920, 1080}, {1280, 800}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        OpenRoom();
        Turn(screen);
        Step(2);
        panel->CreateBodyGridTransform->Find("RoomGridBodyItem")->GetComponent<engine::Button>()->Click();
        auto& all = RoomData::Instance().RoomAllGridItem;
        for (int id : {30001, 40001, 50001}) all.at(id)->OnClickItem();
        Step();
        auto placed = Placed();
        ASSERT_EQ(placed.size(), 4u);
        const float unit = world->CanvasScale(*panel->Content.get());
        const engine::Rect menu = panel->menuPanel->ScreenRect(), lists = panel->scroll->ScreenRect();
        const engine::Rect doll = placed[0]->GetNode().ScreenRect();
        const float left = menu.x + menu.w, right = std::min(lists.x, screen.x);
        const float top = RoomPanel::kBannerHeight * unit, bottom = screen.y;
        for (size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(i));
            const engine::Rect r = placed[i]->GetNode().ScreenRect();
            if (r.w <= right - left) {
                EXPECT_GE(r.x, left - 1);
                EXPECT_LE(r.x + r.w, right + 1);
            } else if (r.w <= right - menu.x) {
                // Wider than the gap: under the see-through menu column, not the catalogue.
                EXPECT_GE(r.x, menu.x - 1);
                EXPECT_LE(r.x + r.w, right + 1);
            } else {
                EXPECT_NEAR(r.Center().x, (menu.x + right) / 2, 1) << "wider still: centred";
            }
            EXPECT_GE(r.y, top - 1);
            EXPECT_LE(r.y + r.h, bottom + 1);
            if (i > 0 && i < 3) {
                EXPECT_EQ(Overlap(r, doll), 0) << "landed on the doll";
            }
        }
        // The next shape opens an empty room again.
        panel->DeleteAll();
        Step();
        CloseRoom();
    }
}
