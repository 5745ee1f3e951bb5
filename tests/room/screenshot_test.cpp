// Screenshot mode: the picture's name and clash rule, what it shows, and failed writes.
#include "support/scene_input.h"
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/ui/Button.h"
#include "engine/ui/SceneDump.h"
#include "engine/views/WideLayout.h"
#include "room/RoomAssets.h"
#include "room/RoomPicture.h"
#include "support/test_world.h"

// The name uses a 12-hour clock without an AM or PM mark: hour 13 is written 01, hour 23 is 11,
// and both 0 and 12 are written 12. Pictures taken twelve hours apart can therefore get the same
// name, which is why UniquePicturePath has to settle clashes.
TEST(PictureFileName, TwelveHourClockWithFourteenDigits) {
    struct { int hour; const char* name; } cases[] = {
        {13, "20240309010509.jpg"}, {0, "20240309120509.jpg"}, {12, "20240309120509.jpg"}, {9, "20240309090509.jpg"}, {23, "20240309110509.jpg"}};
    for (auto c : cases) {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0, so 124 and 2 give the leading 202403.
        t.tm_year = 124;
        t.tm_mon = 2;
        t.tm_mday = 9;
        t.tm_hour = c.hour;
        t.tm_min = 5;
        t.tm_sec = 9;
        EXPECT_EQ(PictureFileName(t), c.name) << c.hour;
    }
}

// The suffix depends on which files already exist in the folder, so each path has to be written to
// disk before the next one is asked for. The count goes before the extension: plain name, then _1,
// then _2.
TEST(UniquePicturePath, ALaterPictureOfTheSameNameGetsASuffix) {
    TempDir dir;
    std::string first = UniquePicturePath(dir.path(), "20240309010509.jpg");
    EXPECT_EQ(first, dir.path() + "/20240309010509.jpg");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next lookup.
    std::ofstream(first) << "x";
    std::string second = UniquePicturePath(dir.path(), "20240309010509.jpg");
    EXPECT_EQ(second, dir.path() + "/20240309010509_1.jpg");
    std::ofstream(second) << "y";
    EXPECT_EQ(UniquePicturePath(dir.path(), "20240309010509.jpg"), dir.path() + "/20240309010509_2.jpg");
}

class ScreenshotWorld : public RoomWorld {
protected:
    // Runs one whole shot: 30 frames for the mode to slide in, the click, then four frames for the
    // picture to be taken and reported. Counting frames works while the world waits for pictures;
    // the real-time test turns that off and polls for the toast instead. The mode is left open, so
    // a caller taking a second picture closes it first.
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
    // Replaces the share link before the capture starts, because the call arrives during Capture's
    // own steps.
    Links().share = [&](const std::string& path, const std::string&, const std::string&) { shared = path; };
    std::vector<bool> touchSwitches;  // off for the capture, back on after it
    // Besides recording the switches, the lambda must keep touchEffect up to date, since it
    // replaces the handler and the test reads that flag afterwards.
    Links().setTouchEffect = [&](bool on) { touchSwitches.push_back(on); touchEffect = on; };
    Capture("ScreenPanel/UI/Share");

    // An empty path means that no picture was saved. Stopping here keeps the checks below from
    // loading a file that does not exist.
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
    // Fourteen digits and the four characters of ".jpg" make 18, so substr(14) is the extension.
    EXPECT_EQ(name.size(), 18u);
    EXPECT_EQ(name.substr(14), ".jpg");

    // IMG_Load recognises the format from the file's bytes, so the extension in the name does not
    // decide how it is read.
    SDL_Surface* picture = IMG_Load(panel->scrPathName.c_str());
    ASSERT_TRUE(picture) << IMG_GetError();
    EXPECT_EQ(picture->w, 1080);
    EXPECT_EQ(picture->h, 1920);
    EXPECT_EQ(picture->format->BytesPerPixel, 3) << "RGB without alpha";
    // Top-left corner: the menu's book button sits there on screen, the picture shows the room.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    // The pitch is in bytes and may include padding, so it is divided by the 4 bytes of an RGBA32
    // pixel to get the row length in pixels. The saved picture has 3 bytes per pixel and could not
    // be read this way without the conversion.
    auto pixel = [&](int x, int y) { return static_cast<uint32_t*>(rgba->pixels)[y * rgba->pitch / 4 + x]; };
    auto* bg = ItemSprite("20002")->Surface();
    // Both surfaces are brought to the same format so that whole 32-bit pixels can be compared.
    SDL_Surface* bgRgba = SDL_ConvertSurfaceFormat(bg, SDL_PIXELFORMAT_RGBA32, 0);
    auto bgPixel = [&](int x, int y) { return static_cast<uint32_t*>(bgRgba->pixels)[y * bgRgba->pitch / 4 + x]; };
    engine::Rect music = panel->panelTransform->Find("UI/MenuPanel/Music")->ScreenRect();
    int mx = static_cast<int>(music.Center().x), my = static_cast<int>(music.Center().y);
    // Maps the screen point onto the background art. With art 540 wide, x = 900 becomes 900 * 540
    // / 1080 = 450. The multiplication must come first: in integers 900 / 1080 is already 0.
    EXPECT_EQ(pixel(mx, my), bgPixel(mx * bg->w / 1080, my * bg->h / 1920)) << "no music button in the picture";
    SDL_FreeSurface(bgRgba);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(picture);
}

// The window turned wide after the room opened: the canvas fits the height (as the start-up
// component asks on such a shape). The room is a stage: its background whole, between the
// menu and the catalogue, and its picture is that stage with every piece on it.
class WideRoomWorld : public ScreenshotWorld {
protected:
    // Does by hand what a window resize needs: the new size, the matching canvas fit (1 follows
    // the height, 0 the width), then two frames for the layout to settle before anything is
    // measured.
    void Turn(engine::Vec2 screen) {
        world->SetScreenSize(screen);
        host->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight = engine::IsWideScreen(screen) ? 1.f : 0.f;
        Step(2);
    }
    void TurnWide() { Turn({1920, 1080}); }
};

// All shapes are tried in one room, one after another, so each layout must also be right when it
// follows a different one. The last turn goes back to portrait and proves that nothing of the wide
// layout stays behind.
TEST_F(WideRoomWorld, TheWholeBackgroundStandsBetweenTheMenuAndTheCatalogueOnEveryWideShape) {
    OpenRoom();
    for (engine::Vec2 screen : {engine::Vec2{1920, 1080}, {1280, 800}, {2560, 1080}, {1000, 1000}, {3840, 1600}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        Turn(screen);
        // Screen pixels per canvas unit when the canvas fits a height of 1920. On 1920x1080 this
        // is 0.5625, so the 1080-unit background should be 607.5 pixels wide.
        const float unit = screen.y / 1920;
        engine::Rect bg = panel->panelTransform->Find("BG")->ScreenRect();
        engine::Rect room = panel->Content->ScreenRect();
        engine::Rect menu = panel->panelTransform->Find("UI/MenuPanel/LeftBtn")->ScreenRect();
        engine::Rect lists = panel->panelTransform->Find("UI/Scroll")->ScreenRect();
        // The portrait frame, whole: no part of its art is cut by the window or hidden.
        EXPECT_NEAR(bg.w, 1080 * unit, 1);
        EXPECT_NEAR(bg.h, screen.y, 1);
        // The extra pixel here and below allows for rounding where the background meets its
        // neighbours.
        EXPECT_GE(bg.x + 1, menu.x + menu.w);
        EXPECT_LE(bg.x + bg.w, lists.x + 1);
        // Pieces keep their place on the art: the room sits 100 units left of its middle.
        EXPECT_NEAR(room.Center().x, bg.Center().x + RoomPanel::kNarrowRoomX * unit, 1);
        EXPECT_NEAR(room.Center().y, bg.Center().y, 1);
        EXPECT_TRUE(engine::IsVisible(*panel->panelTransform->Find("Backdrop"))) << "the sides show a dimmed copy";
    }
    Turn({1080, 1920});
    EXPECT_EQ(panel->Content->rect().anchoredPosition.x, RoomPanel::kNarrowRoomX) << "a phone's room";
    EXPECT_EQ(panel->panelTransform->Find("BG")->ScreenRect().w, 1080) << "the background fills a phone";
    EXPECT_FALSE(engine::IsVisible(*panel->panelTransform->Find("Backdrop")));
}

// The pieces are placed in portrait and the window is turned afterwards, so the test also covers
// pieces keeping their place through the change of layout.
TEST_F(WideRoomWorld, APictureTakenWideIsTheWholeStageWithEveryPiece) {
    OpenRoom();
    panel->SetBGID(20002);
    // Pieces pushed to the four corners of the room's free area (their middles stay inside it).
    std::vector<engine::Node*> pieces;
    // The corners lie far outside the room on purpose; ClampIntoRoom pulls each one back to the
    // limit of the allowed area.
    for (engine::Vec2 corner : {engine::Vec2{-5000, -5000}, {5000, -5000}, {-5000, 5000}, {5000, 5000}}) {
        RoomData::Instance().RoomAllGridItem.at(30001)->OnClickItem();
        Step();
        // Relies on the click adding the new piece as the last child of Content, once a frame has
        // passed. The pointer is borrowed; Content keeps the piece.
        engine::Node* piece = panel->Content->Children().back().get();
        piece->rect().anchoredPosition = RoomPanel::ClampIntoRoom(corner);
        pieces.push_back(piece);
    }
    TurnWide();
    Capture("ScreenPanel/UI/Screen");
    ASSERT_FALSE(panel->scrPathName.empty());
    SDL_Surface* picture = IMG_Load(panel->scrPathName.c_str());
    ASSERT_TRUE(picture) << IMG_GetError();
    engine::Rect stage = panel->panelTransform->Find("BG")->ScreenRect();
    // The stage can have a fractional width, 607.5 pixels at this size, while the picture has
    // whole pixels.
    EXPECT_NEAR(picture->w, stage.w, 1);
    EXPECT_EQ(picture->h, 1080);
    // Each piece is in the picture as far as it is in the room (its middle always is).
    for (engine::Node* piece : pieces) {
        engine::Vec2 c = piece->ScreenRect().Center();
        EXPECT_TRUE(stage.x <= c.x && c.x <= stage.x + stage.w && stage.y <= c.y && c.y <= stage.y + stage.h)
            << "a piece at " << c.x << "," << c.y << " is left out of the picture";
    }
    // The picture's edges are the art's edges: the background is whole, not cropped.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* bg = SDL_ConvertSurfaceFormat(ItemSprite("20002")->Surface(), SDL_PIXELFORMAT_RGBA32, 0);
    // The picture was saved without alpha, so the alpha bits, the top byte on a little-endian
    // machine, are forced on for both surfaces and the colours alone decide.
    auto at = [](SDL_Surface* s, int x, int y) { return static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] | 0xFF000000u; };
    // Points 2% in from each edge. In a picture 607 pixels wide, 0.02 lands on pixel 12, so a
    // cropped or shifted background would show different art there.
    for (engine::Vec2 f : {engine::Vec2{0.02f, 0.5f}, {0.98f, 0.5f}, {0.5f, 0.02f}, {0.5f, 0.98f}}) {
        SCOPED_TRACE(std::to_string(f.x) + ", " + std::to_string(f.y));
        int px = int(f.x * picture->w), py = int(f.y * picture->h);
        int bx = int(f.x * bg->w), by = int(f.y * bg->h);
        bool found = false;  // the nearest sampling may land a pixel or two off
        // Looks through a 5x5 patch of the art; the clamp keeps the reads inside the surface near
        // its borders.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                found = found || at(rgba, px, py) == at(bg, std::clamp(bx + dx, 0, bg->w - 1), std::clamp(by + dy, 0, bg->h - 1));
        EXPECT_TRUE(found);
    }
    SDL_FreeSurface(bg);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(picture);
}

TEST_F(ScreenshotWorld, EachPhotoStepClearsItsOwnFirstTimeFlagOnly) {
    OpenRoom();
    auto& flags = EventTempData::Instance();
    // Reads the flags afresh on each call, in the order camera button, save, share.
    auto state = [&] {
        return std::vector<bool>{flags.Event_IsFirstClickPhotoBtn(), flags.Event_IsFirstSavePhotoToLocal(),
                                 flags.Event_IsFirstSharePhotoToOther()};
    };
    ASSERT_EQ(state(), (std::vector<bool>{true, true, true}));
    panel->OpenScreen();
    EXPECT_EQ(state(), (std::vector<bool>{false, true, true})) << "the camera button";
    panel->CloseScreen();
    Capture("ScreenPanel/UI/Screen");
    EXPECT_EQ(state(), (std::vector<bool>{false, false, true})) << "a picture kept";
    // Capture opens the mode itself, so it is left before the next picture.
    panel->CloseScreen();
    Capture("ScreenPanel/UI/Share");
    EXPECT_EQ(state(), (std::vector<bool>{false, false, false})) << "a picture shared";
}

TEST_F(ScreenshotWorld, AFailedWriteBringsTheControlsBack) {
    OpenRoom();
    // A plain file stands where a folder is needed, so the pictures folder below it cannot be
    // created. This makes the write fail whatever permissions the test runs with.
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
    // From here a step does not wait for the picture, so the number of frames until it is done is
    // not fixed.
    world->SetWaitForPictures(false);
    bool wholeWhenScanned = false;
    // The file is loaded inside the callback because the moment matters: checked after the loop, a
    // file registered half-written could have been completed meanwhile. SDL_FreeSurface accepts
    // null, so a failed load needs no branch.
    Links().scanFile = [&](const std::vector<std::string>& paths) {
        scanned = paths;
        SDL_Surface* back = paths.empty() ? nullptr : IMG_Load(paths[0].c_str());
        wholeWhenScanned = back && back->w == 1080 && back->h == 1920;
        SDL_FreeSurface(back);
    };
    panel->OpenScreen();
    Step(30);
    panel->panelTransform->Find("ScreenPanel/UI/Screen")->GetComponent<engine::Button>()->Click();
    // The deadline turns a picture that never arrives into a failed toast check instead of an
    // endless loop.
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

// flexState is true while the menu is folded away. Besides the flag, the test checks the resting
// positions of the menu and the catalogue, so a slide that stops halfway fails too.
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

// The bar and the collapse button trade places: the bar rests at y -380 when hidden and 0 when
// shown, the button at x 0 and -180. The first 30 frames let the opening slide finish before the
// start values are read.
TEST_F(ScreenshotWorld, TheBarSlidesInWithTheModeAndOutAfterIt) {
    OpenRoom();
    Step(30);
    auto barY = [&] { return panel->shareScreenUI->rect().anchoredPosition.y; };
    auto flexX = [&] { return panel->FlexObj->rect().anchoredPosition.x; };
    EXPECT_EQ(barY(), -380) << "the opening slides the bar away";
    EXPECT_EQ(flexX(), 0);
    panel->OpenScreen();
    Step(30);
    EXPECT_EQ(barY(), 0);
    EXPECT_EQ(flexX(), -180) << "the collapse button makes way for the bar";
    panel->CloseScreen();
    Step(30);
    EXPECT_EQ(barY(), -380);
    EXPECT_EQ(flexX(), 0);
}

// The camera button under the catalogue opens the mode, the mode's close button leaves it.
TEST_F(ScreenshotWorld, TheCameraButtonOpensTheModeAndItsCloseButtonLeavesIt) {
    OpenRoom();
    Step(30);
    auto tap = [&](const char* path) { panel->panelTransform->Find(path)->GetComponent<engine::Button>()->Click(); };
    // The order of the rows matters: both taps happen in the same room, and the second leaves the
    // mode that the first one opened.
    struct { const char* button; bool inMode; } taps[] = {{"UI/Scroll/Screen", true}, {"ScreenPanel/Close", false}};
    for (auto t : taps) {
        SCOPED_TRACE(t.button);
        tap(t.button);
        Step(30);
        EXPECT_EQ(panel->ScreenPanel->alpha, t.inMode ? 1 : 0);
        EXPECT_EQ(panel->flexState, t.inMode) << "the menu folds away for the mode";
        EXPECT_EQ(panel->shareScreenUI->rect().anchoredPosition.y, t.inMode ? 0 : -380);
    }
}
