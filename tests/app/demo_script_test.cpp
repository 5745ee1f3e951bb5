// The automation script runner driven end to end over the engine's demo scene: every
// command acts on real controls, and what they did shows in the scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL_image.h>

#include <nlohmann/json.hpp>

#include "app/DemoScene.h"
#include "app/Drivers.h"
#include "app/ScriptRunner.h"
#include "engine/assets/SpriteLibrary.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace fs = std::filesystem;

namespace {

class DemoScript : public ::testing::Test {
protected:
    void SetUp() override {
        // The process ID and the test name together give each test a folder of its own, even when
        // several run at once.
        dir_ = fs::temp_directory_path() / ("atelier_demo_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_ = fs::current_path();
        // Scripts write their shots and dumps under relative names such as after_taps.json, so the
        // working folder is moved here. The old one is kept and restored before this folder is
        // deleted.
        fs::current_path(dir_);
        engine::WorldOptions wo;
        wo.assetsDir = ATELIER_TEST_ASSETS;
        wo.seed = 7;
        world_ = std::make_unique<engine::World>(wo);
        ASSERT_TRUE(app::BuildDemoScene(*world_));
        // Headless is set before the options are handed to the host on the next line.
        options_.headless = true;
        host_ = std::make_unique<app::HeadlessHost>(*world_, options_);
    }
    void TearDown() override {
        // The host was built on a reference to the world, so it has to go first.
        host_.reset();
        world_.reset();
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    // Each call gets a new runner, but the host and the world stay, so what one script did to the
    // scene is still there for the next. The error is copied out because the runner ends with this
    // function.
    bool Run(const std::string& source) {
        app::ScriptRunner runner(*host_);
        bool ok = runner.Run(app::ParseScript(source));
        error_ = runner.Error();
        return ok;
    }
    std::string TextAt(const char* path) {
        engine::Node* n = world_->Find(path);
        auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }

    fs::path dir_, old_;
    app::AppOptions options_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<app::HeadlessHost> host_;
    std::string error_;
};

TEST_F(DemoScript, EveryCommandActsOnTheScene) {
    std::ifstream in(std::string(ATELIER_SOURCE_DIR) + "/tests/app/demo_script.txt");
    std::stringstream script;
    script << in.rdbuf();
    // The script is found through the source folder, since the working folder is now the temporary
    // one. The checks below depend on the commands and file names in it.
    ASSERT_TRUE(Run(script.str())) << error_;

    EXPECT_EQ(TextAt("DemoScene/Counter"), "Picked row 6") << "two taps, then a row below the fold after scrolling";
    EXPECT_EQ(TextAt("DemoScene/Echo"), "Hello, Mia 小") << "typed text, one CJK character backspaced";
    EXPECT_EQ(TextAt("DemoScene/SliderValue"), "Volume 100%");
    // This dump was written in the middle of the script, so it still shows the click count that
    // the picked row later replaced in the counter.
    std::ifstream dump("after_taps.json");
    std::stringstream taps;
    taps << dump.rdbuf();
    EXPECT_NE(taps.str().find("Clicked 2 times"), std::string::npos);
    EXPECT_NE(taps.str().find("\"path\": \"DemoScene/TapButton\""), std::string::npos);
    // The hovered button is marked in a dump, and only while the mouse rests on it.
    auto hovered = [](const char* file) {
        std::ifstream in(file);
        std::vector<std::string> paths;
        for (const auto& node : nlohmann::json::parse(in))
            if (node.value("hovered", false)) paths.push_back(node["path"]);
        return paths;
    };
    EXPECT_EQ(hovered("after_taps.json"), std::vector<std::string>{}) << "taps alone never hover";
    EXPECT_EQ(hovered("after_hover.json"), std::vector<std::string>{"DemoScene/TapButton"});
    EXPECT_EQ(hovered("after_leave.json"), std::vector<std::string>{});

    for (const char* shot : {"demo_start.png", "demo_end.png"}) {
        SDL_Surface* png = IMG_Load(shot);
        // A null surface must stop the test here, because the size checks read through the
        // pointer.
        ASSERT_NE(png, nullptr) << shot;
        EXPECT_EQ(png->w, 1080);
        EXPECT_EQ(png->h, 1920);
        SDL_FreeSurface(png);
    }
}

// The demo played with the keyboard alone: Tab order, Return presses, a field edited at its caret,
// and a list row reached (and scrolled into view) backwards from the field. The slider, last
// in the order, comes before the field going backwards from the first button.
// A shot's frame and its copies of the pictures on screen are made room for by the idle
// pictures of the cache, so a shot never takes the game past the cache's worth of memory.
TEST_F(DemoScript, AShotMakesRoomForItsFrameAmongIdlePictures) {
    engine::SpriteCache& cache = world_->sprites().Cache();
    const size_t frame = 1080u * 1920u * 4u;
    int idle = 0;
    while (cache.Bytes() + (4u << 20) <= cache.Budget()) {
        const std::string name = "idle" + std::to_string(idle++);
        cache.Put(name, std::make_shared<engine::Sprite>(name, SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32)));
    }
    const size_t before = cache.Bytes();
    ASSERT_GT(before + cache.HeldBytes() + frame, cache.Budget()) << "the cache alone is within its budget, not with a shot";
    ASSERT_TRUE(Run("shot shot.png")) << error_;
    EXPECT_LT(cache.Bytes(), before) << "idle pictures went for the shot";
    EXPECT_LE(cache.Bytes() + cache.HeldBytes() + frame, cache.Budget());
    EXPECT_GT(cache.Count(), 0u);
}

TEST_F(DemoScript, KeyboardAloneDrivesButtonsFieldsAndLists) {
    ASSERT_TRUE(Run("key Tab\nkey Return\n"
                    "key shift+Tab\nexpect-focus DemoScene/Slider\n"
                    "key shift+Tab\nkey Return\ntype Mia\nkey Home\ntype Hi \nkey Return\n"
                    "key shift+Tab\nkey Return\nshot keys.png\n"))
        << error_;
    EXPECT_EQ(TextAt("DemoScene/Echo"), "Hello, Hi Mia");
    EXPECT_EQ(TextAt("DemoScene/Counter"), "Picked row 30") << "after the first press said Clicked 1 times";
    engine::Rect row = world_->Find("DemoScene/List/Viewport/Content/Row[29]")->ScreenRect();
    engine::Rect view = world_->Find("DemoScene/List/Viewport")->ScreenRect();
    EXPECT_LE(row.y + row.h, view.y + view.h + 0.5f) << "the last row was scrolled into view";
}

TEST_F(DemoScript, FailingLinesStopTheRunAndSayWhere) {
    struct Case {
        std::string script;
        const char* message;
    };
    const Case cases[] = {
        {"wait 0.1\nexpect DemoScene/Nope\n", "script line 2: expect DemoScene/Nope -> no such node"},
        {"expect-not DemoScene/Header/Title\n", "node is visible"},
        {"tap Nowhere/At/All\n", "no node at Nowhere/At/All"},
        {"key Banana\n", "expected one key"},
        {"key ctrl+\n", "expected one key"},
        {"drag 1 2 3\n", "expected X1 Y1 X2 Y2 [S]"},
        {"frobnicate\n", "unknown command 'frobnicate'"},
        {"wait-for 0.2 DemoScene/Nope\n", "script line 1: wait-for 0.2 DemoScene/Nope -> not visible after 0.2 s"},
        {"wait-for DemoScene/Header/Title\n", "expected S PATH"},
        {"wait-for 1e30 DemoScene/Header/Title\n", "expected S PATH (S at most 3600 seconds)"},
        // Bounds: a hostile or mistyped script fails instead of hanging or sending the
        // pointer to the far ends of the float range.
        {"wait 1e30\n", "at most 3600 seconds"},
        {"frames 1e12\n", "at most 216000 frames"},
        {"tap 2147483648 5\n", "point out of range"},
        {"tap 5 -1e20\n", "point out of range"},
        {"drag 0 0 1e9 0\n", "point or duration out of range"},
        {"drag 0 0 10 10 1e9\n", "point or duration out of range"},
        {"wait 0\ntype " + std::string(5000, 'a') + "\n", "script line 2: type aaa"},
        {"type " + std::string(5000, 'a') + "\n", "line longer than 4096 bytes"},
        {"type " + std::string(257, 'a') + "\n", "at most 256 bytes of text"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Run(c.script)) << c.script;
        EXPECT_NE(error_.find(c.message), std::string::npos) << error_;
    }
}

// wait-for takes no frame for a node already there and at most S seconds of frames otherwise.
TEST_F(DemoScript, WaitForEndsAtTheStateOrAtItsLimit) {
    ASSERT_TRUE(Run("wait-for 5 DemoScene/Header/Title\n")) << error_;
    EXPECT_EQ(world_->time().frameCount, 0u);
    EXPECT_FALSE(Run("wait-for 0.5 DemoScene/Nope\n"));
    EXPECT_EQ(world_->time().frameCount, 30u) << "0.5 s at 60 fps";
}

TEST_F(DemoScript, TypeTakesTextUpToItsBound) {
    // Exactly 256 bytes pass, while the case with 257 above fails, which fixes the bound from both
    // sides.
    EXPECT_TRUE(Run("type " + std::string(256, 'a') + "\n")) << error_;
}

TEST_F(DemoScript, CommentsBlankLinesAndQuitEndEarly) {
    // The last line would fail if it were reached, so a successful run proves that quit ended the
    // script. The indented line with a comment behind it must still be read as a plain wait.
    ASSERT_TRUE(Run("# a comment\n\n  wait 0.5 # half a second\nquit\nexpect DemoScene/Nope\n")) << error_;
    // The exact count also shows that comments, blank lines and quit use up no frames, and that
    // none ran before the script.
    EXPECT_EQ(world_->time().frameCount, 30u) << "wait 0.5 at 60 fps is 30 frames";
}

}  // namespace
