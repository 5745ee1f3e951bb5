// The room's links as the game wires them, in the running game.
#include <gtest/gtest.h>

#include <memory>

#include "ads/AdScenarioManager.h"
#include "book_world.h"
#include "room/RoomLinks.h"
#include "support/FakeAdMediation.h"

namespace {

class RoomLinksInTheGame : public BookWorld {};

// A paid room entry's reward: the box window opens on the room's picture table.
TEST_F(RoomLinksInTheGame, ARoomRewardOpensTheBoxWindow) {
    Launch();
    ASSERT_EQ(Find("CanvasRoot/CanvasWindows/AdsCongratulaWindow"), nullptr);
    Links().openReward(RoomMoveType::Bg, 20006);
    Wait(0.5f);
    EXPECT_NE(Find("CanvasRoot/CanvasWindows/AdsCongratulaWindow/BG/Box"), nullptr);
}

// The room's opening tells the ad service which interstitial scene the player entered.
TEST_F(RoomLinksInTheGame, TheRoomsInterstitialSceneReachesTheAdService) {
    Launch();
    auto sdk = std::make_shared<platform::FakeAdMediation>();
    AdScenarioManager::Instance().Bind(sdk, "REWARDED", "INTER");
    Links().reportInterstitialScene("DIYPanel");
    EXPECT_EQ(sdk->interstitialScenarios, std::vector<std::string>{"DIYPanel"});
}

}  // namespace
