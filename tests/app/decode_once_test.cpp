// Pictures are decoded once: going from the room to the dress screen and back again decodes
// little the first visit decoded. Not nothing: the room shows seven full-screen backgrounds
// (8 MB each), more than the cache's budget beside the dress screen's pictures, and they
// push the least recently used thumbnails out. Closing a screen used to drop every picture.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/assets/Sprite.h"
#include "support/headless_game.h"

namespace {

TEST(DecodeOnce, ReturnVisitsToTheRoomAndTheDressScreenDecodeLittleAgain) {
    std::map<std::string, int, std::less<>> decodes;
    engine::Sprite::ObserveDecodes([&](std::string_view source, size_t) { ++decodes[std::string(source)]; });
    std::string error;
    {
        headless_game::Game game(ATELIER_TEST_ASSETS);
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
    // Three return visits, each showing these pictures again: a tenth at most decoded again.
    EXPECT_LT(repeats * 10, 3 * int(decodes.size())) << "decoded again: " << some;
}

}  // namespace
