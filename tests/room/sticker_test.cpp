// A doll's sticker: the doll alone, on transparency, cut tight, named after the room's pictures.
#include "support/scene_input.h"
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "room/DollSticker.h"
#include "room/RoomGridBodyItem.h"
#include "support/test_world.h"

TEST(StickerFileName, TheRoomPictureNameWithItsOwnSuffix) {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 9;
    t.tm_hour = 13;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(StickerFileName(t), "20240309010509_sticker.png");
}

class StickerWorld : public RoomWorld {};

TEST_F(StickerWorld, TheDollAloneOnTransparencyCutToItsPixels) {
    OpenRoom();
    panel->SetBGID(20002);
    LocalRoleData doll;
    doll.SaveNameID = 1;
    doll.HairColor = "5A3D5C";
    doll.roleData = {101, 211, 302, 403, 1103, 1302};
    std::string shared;
    Links().share = [&](const std::string& path, const std::string&, const std::string&) { shared = path; };
    panel->StartCoroutine(panel->StickerClick(doll));
    for (int i = 0; i < 120 && shared.empty(); ++i) Step();
    ASSERT_FALSE(shared.empty()) << "the sticker was never shared";
    EXPECT_EQ(std::filesystem::path(shared).parent_path(), std::filesystem::path(Links().picturesDir));
    EXPECT_EQ(toasts, std::vector<int>{14007});
    EXPECT_EQ(scanned, std::vector<std::string>{shared});

    SDL_Surface* loaded = IMG_Load(shared.c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    SDL_Surface* sticker = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(sticker);
    auto alpha = [&](int x, int y) {
        return static_cast<Uint8*>(sticker->pixels)[y * sticker->pitch + x * 4 + 3];
    };
    // Smaller than the screen: the room and its background are not in it.
    EXPECT_LT(sticker->w, 1080);
    EXPECT_LT(sticker->h, 1920);
    EXPECT_GT(sticker->h, sticker->w) << "a standing doll";
    // Tight: every edge touches the doll.
    auto rowShows = [&](int y) { for (int x = 0; x < sticker->w; ++x) if (alpha(x, y)) return true; return false; };
    auto columnShows = [&](int x) { for (int y = 0; y < sticker->h; ++y) if (alpha(x, y)) return true; return false; };
    EXPECT_TRUE(rowShows(0));
    EXPECT_TRUE(rowShows(sticker->h - 1));
    EXPECT_TRUE(columnShows(0));
    EXPECT_TRUE(columnShows(sticker->w - 1));
    // Transparent around her: the corners beside the head and feet show nothing.
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(sticker->w - 1, 0), 0);
    EXPECT_EQ(alpha(0, sticker->h - 1), 0);
    EXPECT_EQ(alpha(sticker->w - 1, sticker->h - 1), 0);
    SDL_FreeSurface(sticker);
    // Nothing of the sticker's stage is left in the room.
    Step();
    EXPECT_EQ(panel->panelTransform->Find("StickerStage"), nullptr);
}
