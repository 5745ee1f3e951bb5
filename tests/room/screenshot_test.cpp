// Screenshot mode: the picture's name and clash rule, what it shows, and failed writes.
#include "support/scene_input.h"
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/Button.h"
#include "room/RoomAssets.h"
#include "room/RoomPicture.h"
#include "room_world.h"

TEST(PictureFileName, TwelveHourClockWithFourteenDigits) {
    struct { int hour; const char* name; } cases[] = {
        {13, "20240309010509.jpg"}, {0, "20240309120509.jpg"}, {12, "20240309120509.jpg"}, {9, "20240309090509.jpg"}, {23, "20240309110509.jpg"}};
    for (auto c : cases) {
        std::tm t{};
        t.tm_year = 124;
        t.tm_mon = 2;
        t.tm_mday = 9;
        t.tm_hour = c.hour;
        t.tm_min = 5;
        t.tm_sec = 9;
        EXPECT_EQ(PictureFileName(t), c.name) << c.hour;
    }
}

TEST(UniquePicturePath, ALaterPictureOfTheSameNameGetsASuffix) {
    RoomTempDir dir;
    std::string first = UniquePicturePath(dir.path(), "20240309010509.jpg");
    EXPECT_EQ(first, dir.path() + "/20240309010509.jpg");
    std::ofstream(first) << "x";
    std::string second = UniquePicturePath(dir.path(), "20240309010509.jpg");
    EXPECT_EQ(second, dir.path() + "/20240309010509_1.jpg");
    std::ofstream(second) << "y";
    EXPECT_EQ(UniquePicturePath(dir.path(), "20240309010509.jpg"), dir.path() + "/20240309010509_2.jpg");
}

class ScreenshotWorld : public RoomWorld {
protected:
    void Capture(const char* button) {
        panel->OpenScreen();
        Step(30);
        panel->panelTransform->Find(button)->GetComponent<engine::Button>()->Click();
        Step(4);
    }
    engine::Node* Bar() { return panel->scrUI.get(); }
};

TEST_F(ScreenshotWorld, SavesAnRgbPngOfTheScreenShowingTheRoomWithoutControls) {
    OpenRoom();
    panel->SetBGID(20002);
    RoomData::Instance().RoomAllGridItem.at(30001)->OnClickItem();
    Step();
    std::string shared;
    Links().share = [&](const std::string& path, const std::string&, const std::string&) { shared = path; };
    std::vector<bool> touchSwitches;  // off for the capture, back on after it
    Links().setTouchEffect = [&](bool on) { touchSwitches.push_back(on); touchEffect = on; };
    Capture("ScreenPanel/UI/Share");

    ASSERT_FALSE(panel->scrPathName.empty());
    EXPECT_EQ(touchSwitches, (std::vector<bool>{false, true}));
    EXPECT_TRUE(GroupHidden(panel->flash.get())) << "the flash goes once the picture is taken";
    EXPECT_EQ(shared, panel->scrPathName);
    EXPECT_EQ(scanned, std::vector<std::string>{panel->scrPathName});
    EXPECT_EQ(toasts, std::vector<int>{10035});
    EXPECT_TRUE(touchEffect);
    EXPECT_TRUE(GroupShown(Bar()));
    EXPECT_TRUE(panel->CloseBtn->enabled);
    std::string name = std::filesystem::path(panel->scrPathName).filename().string();
    EXPECT_EQ(name.size(), 18u);
    EXPECT_EQ(name.substr(14), ".jpg");

    SDL_Surface* picture = IMG_Load(panel->scrPathName.c_str());
    ASSERT_TRUE(picture) << IMG_GetError();
    EXPECT_EQ(picture->w, 1080);
    EXPECT_EQ(picture->h, 1920);
    EXPECT_EQ(picture->format->BytesPerPixel, 3) << "RGB without alpha";
    // Top-left corner: the menu's book button sits there on screen, the picture shows the room.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    auto pixel = [&](int x, int y) { return static_cast<uint32_t*>(rgba->pixels)[y * rgba->pitch / 4 + x]; };
    auto* bg = ItemSprite("20002")->Surface();
    SDL_Surface* bgRgba = SDL_ConvertSurfaceFormat(bg, SDL_PIXELFORMAT_RGBA32, 0);
    auto bgPixel = [&](int x, int y) { return static_cast<uint32_t*>(bgRgba->pixels)[y * bgRgba->pitch / 4 + x]; };
    engine::Rect music = panel->panelTransform->Find("UI/MenuPanel/Music")->ScreenRect();
    int mx = static_cast<int>(music.Center().x), my = static_cast<int>(music.Center().y);
    EXPECT_EQ(pixel(mx, my), bgPixel(mx * bg->w / 1080, my * bg->h / 1920)) << "no music button in the picture";
    SDL_FreeSurface(bgRgba);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(picture);
}

TEST_F(ScreenshotWorld, AFailedWriteBringsTheControlsBack) {
    OpenRoom();
    std::ofstream(data.path() + "/blocker") << "a file, not a folder";
    Links().picturesDir = data.path() + "/blocker/pictures";
    bool sharedAnything = false;
    Links().share = [&](const std::string&, const std::string&, const std::string&) { sharedAnything = true; };
    Capture("ScreenPanel/UI/Share");
    EXPECT_TRUE(panel->scrPathName.empty());
    EXPECT_TRUE(GroupShown(Bar()));
    EXPECT_TRUE(panel->CloseBtn->enabled);
    EXPECT_TRUE(touchEffect);
    EXPECT_FALSE(sharedAnything);
    EXPECT_TRUE(toasts.empty());
}

TEST_F(ScreenshotWorld, InRealTimeFramesGoOnWhileTheWorkerWritesAndTheFileIsWholeWhenRegistered) {
    OpenRoom();
    world->SetWaitForPictures(false);
    bool wholeWhenScanned = false;
    Links().scanFile = [&](const std::vector<std::string>& paths) {
        scanned = paths;
        SDL_Surface* back = paths.empty() ? nullptr : IMG_Load(paths[0].c_str());
        wholeWhenScanned = back && back->w == 1080 && back->h == 1920;
        SDL_FreeSurface(back);
    };
    panel->OpenScreen();
    Step(30);
    panel->panelTransform->Find("ScreenPanel/UI/Screen")->GetComponent<engine::Button>()->Click();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (toasts.empty() && std::chrono::steady_clock::now() < until) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(toasts, std::vector<int>{10035});
    EXPECT_TRUE(wholeWhenScanned);
    EXPECT_EQ(scanned, std::vector<std::string>{panel->scrPathName});
    EXPECT_TRUE(Bar()->ActiveSelf());
}

TEST_F(ScreenshotWorld, LeavingTheModeRestoresTheExpandedMenu) {
    OpenRoom();
    panel->OpenScreen();
    Step(30);
    EXPECT_TRUE(panel->flexState);
    EXPECT_EQ(panel->ScreenPanel->alpha, 1);
    panel->CloseScreen();
    Step(30);
    EXPECT_FALSE(panel->flexState);
    EXPECT_EQ(panel->ScreenPanel->alpha, 0);
    EXPECT_EQ(panel->menuPanel->rect().anchoredPosition.x, 0);
    EXPECT_EQ(panel->scroll->rect().anchoredPosition.x, -540);
}
