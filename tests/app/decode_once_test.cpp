// Pictures are decoded once: with a budget that holds what the room and the dress screen
// show, going from one to the other and back decodes nothing the first visit decoded.
// Closing a screen used to drop every picture. (The game's own budget is smaller, picked
// for its peak memory: there the full-screen backgrounds are decoded again.)
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/assets/Sprite.h"
#include "support/headless_game.h"

namespace {

TEST(DecodeOnce, ReturnVisitsToTheRoomAndTheDressScreenDecodeNothingAgainWithinTheBudget) {
    std::map<std::string, int, std::less<>> decodes;
    engine::Sprite::ObserveDecodes([&](std::string_view source, size_t) { ++decodes[std::string(source)]; });
    std::string error;
    {
        headless_game::Game game(ATELIER_TEST_ASSETS, size_t(160) << 20);
        ASSERT_TRUE(game.Play(headless_game::kToDress, error)) << error;
        ASSERT_TRUE(game.Play(headless_game::kToRoom, error)) << error;
        ASSERT_TRUE(game.Play("ads nofill", error)) << error;
        // The first round trip decodes what the edited doll's dress screen shows.
        ASSERT_TRUE(game.Play(headless_game::kRoomToDressAndBack, error)) << error;
        for (auto& [source, n] : decodes) n = 1;  // only return visits count
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(game.Play(headless_game::kRoomToDressAndBack, error)) << error;
    }
    engine::Sprite::ObserveDecodes(nullptr);
    int repeats = 0;
    std::string some;
    for (auto& [source, n] : decodes)
        if (n > 1) {
            repeats += n - 1;
            if (some.size() < 200) some += source + " ";
        }
    EXPECT_GT(decodes.size(), 100u) << "the screens' pictures were seen";
    EXPECT_EQ(repeats, 0) << "decoded again: " << some;
}

}  // namespace
