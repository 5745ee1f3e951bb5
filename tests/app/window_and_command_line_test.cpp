// The command line's exits and messages, the window's opening size, and key presses as chords.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AppOptions.h"
#include "app/Drivers.h"

namespace {

// Drives the app's start-up and input helpers with small tables of inputs and expected results.
// For the command line, Parse runs one call with both output streams captured and hands back the
// result flag, exit code and texts together, so a test can check them side by side. The window,
// key and mouse tests build plain values or SDL structs by hand and need no open window. The asset
// folder test builds a throwaway directory tree and adds to it between lookups, so its steps
// depend on their order.
struct Parsed {
    bool ok;
    int exitCode;
    std::string out, err;
};

// Takes the arguments by value because argv points into these very strings. The program name has
// to go in before the pointers are collected, since inserting into the vector afterwards would
// leave them dangling.
Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "atelier");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    app::AppOptions o;
    // Neither 0 nor 2, so a parser that leaves the exit code alone cannot pass for one that set
    // it.
    int code = -1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool ok = app::ParseCommandLine(int(argv.size()), argv.data(), o, code);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    return {ok, code, out, err};
}

TEST(CommandLine, EveryMistakeExitsTwoWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    for (const Case& c : {Case{{"--ads", "maybe"}, "--ads"}, Case{{"--bogus"}, "--bogus"},
                          Case{{"--fps", "0"}, "--fps"}, Case{{"--seed", "many"}, "--seed"},
                          Case{{"--window", "12"}, "--window"}, Case{{"--lang"}, "--lang"},
                          Case{{"extra"}, "extra"}}) {
        SCOPED_TRACE(c.args[0]);
        Parsed p = Parse(c.args);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.exitCode, 2);
        // Counting newlines checks both that the message ends its line and that no usage text
        // follows it.
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
        EXPECT_NE(p.err.find(c.mentions), std::string::npos) << p.err;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(p.err.rfind("atelier: ", 0), 0u) << p.err;
    }
}

TEST(CommandLine, VersionAndHelpExitZeroOnStdout) {
    Parsed v = Parse({"--version"});
    // False here means that the game should not start, not that something failed; the exit code
    // tells the two apart.
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.out, std::string("atelier ") + ATELIER_TEST_VERSION + "\n");
    Parsed h = Parse({"--help"});
    EXPECT_EQ(h.exitCode, 0);
    EXPECT_NE(h.out.find("--fullscreen"), std::string::npos);
    Parsed ok = Parse({"--lang", "xx", "--fullscreen", "--window", "800x600"});
    EXPECT_TRUE(ok.ok) << "an unknown language is not a command-line error: the game says what it uses";
}

TEST(WindowSize, OpensInsideTheScreenKeepingItsShape) {
    struct Case {
        app::WindowSize want, usable, opens;
    };
    // The margins decide the scale and the other side follows: 95% of 1280 is 1216, and 1216 *
    // 1080 / 1920 = 684; 92% of 1050 is 966, and 966 * 1080 / 1920 = 543.4, cut to 543. The first
    // case fits by a hair, 960 against that same 966. On the tiny screen the square shape is given
    // up.
    for (Case c : {Case{{540, 960}, {1920, 1050}, {540, 960}},      // fits as asked
                   Case{{1920, 1080}, {1280, 994}, {1216, 684}},    // too wide: 95% of the width
                   Case{{1080, 1920}, {1920, 1050}, {543, 966}},    // too tall: 92% of the height
                   Case{{400, 400}, {300, 200}, {300, 200}},        // a tiny screen: all of it
                   Case{{540, 960}, {0, 0}, {540, 960}}}) {         // no screen known
        app::WindowSize got = app::FitWindowToScreen(c.want, c.usable);
        EXPECT_EQ(got.w, c.opens.w) << c.want.w << "x" << c.want.h << " on " << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(got.h, c.opens.h) << c.want.w << "x" << c.want.h << " on " << c.usable.w << "x" << c.usable.h;
    }
}

TEST(KeyPresses, BecomeTheChordsScriptsUse) {
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        const char* chord;
    };
    // Left and right modifiers give the same chord, and keypad Enter counts as Return. A plain or
    // shifted letter gives an empty chord, while named keys such as Space and F11 need no
    // modifier.
    for (Case c : {Case{SDLK_TAB, KMOD_LSHIFT, "shift+Tab"}, Case{SDLK_z, KMOD_LCTRL, "ctrl+z"},
                   Case{SDLK_y, KMOD_RCTRL, "ctrl+y"}, Case{SDLK_a, KMOD_NONE, ""}, Case{SDLK_a, KMOD_LSHIFT, ""},
                   Case{SDLK_KP_ENTER, KMOD_NONE, "Return"}, Case{SDLK_F11, KMOD_NONE, "F11"},
                   Case{SDLK_LEFT, KMOD_LSHIFT, "shift+Left"}, Case{SDLK_SPACE, KMOD_NONE, "Space"}}) {
        SDL_Keysym k{};
        k.sym = c.sym;
        k.mod = c.mod;
        EXPECT_EQ(app::KeyChordOf(k), c.chord) << SDL_GetKeyName(c.sym);
    }
}

TEST(MouseEvents, LandInDrawablePixelsWheelTurnsToo) {
    using Kind = engine::InputEvent::Kind;
    // Here `which` is the mouse button, not the device; the motion helper below sets the device id
    // instead, because SDL marks mouse events made from touches with SDL_TOUCH_MOUSEID.
    auto button = [](Uint32 type, Uint8 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    auto motion = [](Uint32 touch, Uint32 state, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = touch;
        e.motion.state = state;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    };
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.x = 1;
    wheel.wheel.y = -2;
    wheel.wheel.mouseX = 30;
    wheel.wheel.mouseY = 40;
    struct Case {
        const char* name;
        SDL_Event event;
        bool taken;
        Kind kind;
        engine::Vec2 position, steps;
    } cases[] = {
        {"left press", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), true, Kind::PointerDown, {20, 60}, {}},
        {"left release", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 1), true, Kind::PointerUp, {10, 3}, {}},
        {"right press", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20), false, {}, {}, {}},
        {"hover", motion(0, 0, 7, 8), true, Kind::PointerMove, {14, 24}, {}},
        {"finger drag", motion(SDL_TOUCH_MOUSEID, SDL_BUTTON_LMASK, 7, 8), true, Kind::PointerMove, {14, 24}, {}},
        {"finger hover", motion(SDL_TOUCH_MOUSEID, 0, 7, 8), false, {}, {}, {}},
        {"wheel", wheel, true, Kind::Wheel, {60, 120}, {1, -2}},
    };
    // The scale differs per axis, so swapped axes would show: (10, 20) becomes (20, 60). Wheel
    // steps stay unscaled while the wheel's position is scaled. A mouse may move with no button
    // held, but a touch-made move counts only with the left button down.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::InputEvent in;
        ASSERT_EQ(app::PointerInputOf(c.event, {2, 3}, in), c.taken);
        // For a refused event only the return value is promised, so the output is not looked at.
        if (!c.taken) continue;
        EXPECT_EQ(in.kind, c.kind);
        EXPECT_FLOAT_EQ(in.position.x, c.position.x);
        EXPECT_FLOAT_EQ(in.position.y, c.position.y);
        EXPECT_FLOAT_EQ(in.wheel.x, c.steps.x);
        EXPECT_FLOAT_EQ(in.wheel.y, c.steps.y);
    }
}

}  // namespace

namespace {

// The lookup is tried with and without a trailing slash on the program's folder. When neither
// place exists, the answer is still the path beside the program.
TEST(AssetsDir, BesideTheProgramOrUnderShareWhenInstalled) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("atelier_assets_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/atelier/assets/views");
    fs::create_directories(root / "build/assets/views");
    EXPECT_EQ(app::FindAssetsDir((root / "usr/bin/").string()), (root / "usr/share/atelier/assets").string());
    EXPECT_EQ(app::FindAssetsDir((root / "build").string()), (root / "build/assets").string());
    fs::create_directories(root / "usr/bin/assets/views");  // a build folder wins over an install
    EXPECT_EQ(app::FindAssetsDir((root / "usr/bin/").string()), (root / "usr/bin/assets").string());
    EXPECT_EQ(app::FindAssetsDir((root / "none/").string()), (root / "none/assets").string());
    fs::remove_all(root);
}

}  // namespace
