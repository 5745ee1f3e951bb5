// The ad reward window: the squash, the burst with the OK button, the open box with the
// item picture from the right path table.
#include "SceneWorld.h"

#include "ads/AdsCongratulaPanel.h"
#include "data/DressJsonObject.h"
#include "engine/scene/Graphic.h"

namespace {

const std::string kView = "CanvasRoot/CanvasWindows/AdsCongratulaWindow";

class RewardWindow : public SceneWorld {
protected:
    // Takes the panel's arguments in the order category, item ID and kind, where kind 0 is a dress
    // item and 1 a room item.
    void Open(PanelArgs args) {
        ASSERT_NE(PanelController::Instance().OpenByName("AdsCongratulaPanel", std::move(args)), nullptr);
        Frames(2);  // set-up, then shown
        ASSERT_TRUE(Visible(kView));
        opened = world->time().time;
    }
    std::string ItemPicture() {
        auto* image = Find(kView + "/BG/OpenBox/item")->GetComponent<engine::Image>();
        return image->SpriteName();
    }
    double opened = 0;
};

TEST_F(RewardWindow, OkButtonAppearsOnlyAfterTheSquashAndTheItemShowsAfterTheBurst) {
    StartGame();
    Open({BigEquipType(3), 302, 0});
    EXPECT_FALSE(Visible(kView + "/OkBtn"));
    EXPECT_TRUE(Visible(kView + "/BG/Box"));
    EXPECT_FALSE(Visible(kView + "/BG/OpenBox"));
    EXPECT_EQ(Find(kView + "/BG/Title/Text")->GetComponent<engine::Text>()->text, "Congratulations!");
    EXPECT_EQ(Find(kView + "/OkBtn/clickContinueText")->GetComponent<engine::Text>()->text, "Claim");

    // The waits add up from here. The button must appear between 1.3 and 1.45 s, and the box must
    // open between 1.45 and 1.8 s, so the button comes first.
    Wait(1.3f);
    EXPECT_FALSE(Visible(kView + "/OkBtn")) << "still squashing";
    Wait(0.15f);
    EXPECT_TRUE(Visible(kView + "/OkBtn"));
    EXPECT_FALSE(Visible(kView + "/BG/OpenBox"));
    Wait(0.35f);
    EXPECT_TRUE(Visible(kView + "/BG/OpenBox"));
    EXPECT_FALSE(Visible(kView + "/BG/Box"));

    ASSERT_TRUE(Tap(kView + "/OkBtn"));
    // Gives the window two frames to be taken down before its node is looked up.
    Frames(2);
    EXPECT_EQ(Find(kView), nullptr);
}

TEST_F(RewardWindow, SunsSpinBothWaysWithoutEnd) {
    StartGame();
    Open({1, 101, 0});
    float sun0 = Find(kView + "/BG/Sun")->rect().localEulerAngles.z;
    float sun10 = Find(kView + "/BG/Sun1")->rect().localEulerAngles.z;
    Wait(5.f);
    // 5 s at 90°/s and -60°/s, past any single loop.
    EXPECT_NEAR(Find(kView + "/BG/Sun")->rect().localEulerAngles.z - sun0, 450.f, 5.f);
    EXPECT_NEAR(Find(kView + "/BG/Sun1")->rect().localEulerAngles.z - sun10, -300.f, 5.f);
}

// A dress item takes its picture from the dress path table and a room item from the room
// table, even under the same category number.
struct PictureCase {
    const char* name;
    // The category may be passed as an enum or as a plain number; the table below has both forms
    // for each kind.
    PanelArgs args;
    const char* bundle;
    const char* picture;
};

class RewardPicture : public RewardWindow, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(RewardPicture, ComesFromThePathTableOfTheItemsKind) {
    StartGame();
    Open(GetParam().args);
    auto* image = Find(kView + "/BG/OpenBox/item")->GetComponent<engine::Image>();
    ASSERT_NE(image->sprite, nullptr);
    // Compares the sprite objects themselves, so the window and this lookup must get the same
    // object from the loader for one bundle and name.
    EXPECT_EQ(image->sprite, LoaderManager::Instance().loader->GetSpriteFromAB(GetParam().bundle, GetParam().picture));
}

// All rows use category 3, so only the last argument can decide between the dress and the room
// table.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RewardPicture,
    ::testing::Values(PictureCase{"DressEnum", {BigEquipType(3), 302, 0}, "dress_backhair", "302"},
                      PictureCase{"DressInt", {3, 304, 0}, "dress_backhair", "304"},
                      PictureCase{"RoomSameNumber", {RoomMoveType(3), 30002, 1}, "roomdecorate", "30002"},
                      PictureCase{"RoomInt", {3, 30005, 1}, "roomdecorate", "30005"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardWindow, UnknownCategoryStillCelebratesWithoutAPicture) {
    StartGame();
    // No picture belongs to category 99. The window must still run its animation through, since
    // the OK button is the player's way out.
    Open({99, 12345, 0});
    EXPECT_EQ(ItemPicture(), "");
    Wait(1.5f);
    EXPECT_TRUE(Visible(kView + "/OkBtn"));
}

}  // namespace
