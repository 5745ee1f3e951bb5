// The real program, started as a player's desktop starts it, then ended by a signal: a
// closed terminal or a kill saves the room like a closed window, and a crash while the
// game is still starting leaves its record.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/file_text.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kRoom = "CanvasRoot/Canvas/RoomPanel";
const std::string kDollEntry = std::string(kRoom) + "/UI/Scroll/Vertical/RoomBodyVerticalItem/Viewport/Content/RoomGridBodyItem";

// A first game up to a doll placed in the room, then a long wait: nothing saves the room
// unless the game ends well.
const std::string kFirstGameThenWait =
    "wait-for 120 CanvasRoot/Canvas/StartPanel/BG/Start\n"
    "wait 1.5\n"  // the button answers after the start panel's first second
    "tap CanvasRoot/Canvas/StartPanel/BG/Start\n"
    "wait-for 120 CanvasRoot/CanvasWindows/BookPanel/BG/Close\n"
    "wait 1\n"  // a window's close answers once it has finished opening
    "tap CanvasRoot/CanvasWindows/BookPanel/BG/Close\n"
    "wait 0.5\n"
    "tap CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Save\n"
    "wait-for 120 CanvasRoot/CanvasEffect/RatePanel/Google/Google/Close\n"
    "wait 1\n"
    "tap CanvasRoot/CanvasEffect/RatePanel/Google/Google/Close\n"
    "wait-for 120 " + kDollEntry + "\n"
    "tap " + kDollEntry + "\n"
    "frames 2\n"
    "dump placed.json\n"
    "wait 3600\n";

class GameProcess : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir() / "data");
        std::ofstream(dir() / "script.txt") << kFirstGameThenWait;
    }
    void TearDown() override {
        for (pid_t* p : {&pid_, &xvfb_})
            if (*p > 0) {
                ::kill(*p, SIGKILL);
                ::waitpid(*p, nullptr, 0);
            }
    }
    // A virtual X display of its own; empty when there is no Xvfb.
    std::string StartXvfb() {
        if (!fs::exists("/usr/bin/Xvfb")) return {};
        const int n = 200 + ::getpid() % 700;
        const std::string display = ":" + std::to_string(n);
        xvfb_ = ::fork();
        if (xvfb_ == 0) {
            ::freopen("/dev/null", "w", stderr);
            ::execl("/usr/bin/Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(n);
        for (int i = 0; i < 1000 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(socket) ? display : std::string();
    }
    fs::path dir() const { return tmp_.path(); }
    // Headless, or in a window on the X display `display` (":N").
    void Start(const std::string& display = "") {
        pid_ = ::fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            if (::chdir(dir().c_str()) != 0) ::_exit(126);
            if (display.empty()) {
                ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            } else {
                ::unsetenv("SDL_VIDEODRIVER");
                ::unsetenv("WAYLAND_DISPLAY");
                ::setenv("DISPLAY", display.c_str(), 1);
            }
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
            // The test runner's own handlers and masks must not reach the game.
            for (int sig : {SIGHUP, SIGTERM, SIGINT}) ::signal(sig, SIG_DFL);
            const std::string data = (dir() / "data").string(), script = (dir() / "script.txt").string();
            ::freopen((dir() / "stderr.txt").c_str(), "w", stderr);
            ::freopen("/dev/null", "w", stdout);
            if (display.empty())
                ::execl(ATELIER_TEST_BINARY, ATELIER_TEST_BINARY, "--headless", "--data-dir", data.c_str(), "--seed", "7",
                        "--lang", "en", "--script", script.c_str(), static_cast<char*>(nullptr));
            else
                ::execl(ATELIER_TEST_BINARY, ATELIER_TEST_BINARY, "--window", "540x960", "--data-dir", data.c_str(),
                        "--seed", "7", "--lang", "en", "--script", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    // Waits until `file` exists or the game ended; false when it never came.
    bool WaitFor(const fs::path& file, std::chrono::seconds limit = std::chrono::seconds(240)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!fs::exists(file)) {
            if (std::chrono::steady_clock::now() > end) return false;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The game's wait status, once it has ended (-1 when it did not within the limit).
    int WaitForExit(std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    std::string Stderr() const { return ReadAll(dir() / "stderr.txt").substr(0, 4000); }

    TempDir tmp_;
    pid_t pid_ = -1;
    pid_t xvfb_ = -1;
};

// A closed terminal (SIGHUP) or a plain kill (SIGTERM) ends the game as a closed window
// does: the doll just placed is in the room file.
TEST_F(GameProcess, HangupAndTerminateSaveTheRoomLikeAClosedWindow) {
    for (int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        fs::remove_all(dir() / "data");
        fs::remove(dir() / "placed.json");
        fs::create_directories(dir() / "data");
        Start();
        ASSERT_TRUE(WaitFor(dir() / "placed.json")) << "the doll was never placed\n" << Stderr();
        ASSERT_FALSE(fs::exists(dir() / "data/RoomSave_0.data") &&
                     ReadAll(dir() / "data/RoomSave_0.data").find("\"type\":1") != std::string::npos)
            << "saved before the signal: the test would prove nothing";
        ASSERT_EQ(::kill(pid_, sig), 0);
        const int status = WaitForExit();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself\n" << Stderr();
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string room = ReadAll(dir() / "data/RoomSave_0.data");
        EXPECT_NE(room.find("\"type\":1"), std::string::npos) << "the placed doll is saved: " << room;
    }
}

// The same in a window, whose frames read SDL's events: a closed terminal still saves.
TEST_F(GameProcess, HangupInAWindowSavesTheRoom) {
    const std::string display = StartXvfb();
    if (display.empty()) GTEST_SKIP() << "no Xvfb";
    Start(display);
    ASSERT_TRUE(WaitFor(dir() / "placed.json")) << "the doll was never placed\n" << Stderr();
    ASSERT_EQ(Stderr().find("running headless"), std::string::npos) << "no window opened";
    ASSERT_EQ(::kill(pid_, SIGHUP), 0);
    const int status = WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself\n" << Stderr();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(ReadAll(dir() / "data/RoomSave_0.data").find("\"type\":1"), std::string::npos);
}

// The crash reporter is there before the game builds its world: a crash right after the
// program took its data dir is recorded, with the version and the build id.
TEST_F(GameProcess, ACrashWhileStartingLeavesARecord) {
    Start();
    // The lock is taken right after the reporter is installed, long before the first frame.
    ASSERT_TRUE(WaitFor(dir() / "data/atelier.lock")) << Stderr();
    ASSERT_EQ(::kill(pid_, SIGSEGV), 0);
    const int status = WaitForExit();
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string record = ReadAll(dir() / "data/crash.log");
    EXPECT_NE(record.find("=== crash: signal 11 (SIGSEGV)"), std::string::npos) << record << Stderr();
    EXPECT_NE(record.find("version " ATELIER_TEST_VERSION ", build id "), std::string::npos) << record;
    EXPECT_EQ(record.find("build id none"), std::string::npos) << "the program carries a build id";
}

}  // namespace
