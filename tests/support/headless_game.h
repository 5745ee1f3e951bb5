#pragma once
// A whole game for tests and benchmarks: a fresh first game in a temporary data dir,
// headless, driven by script lines as the headless driver runs them.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "support/reset_singletons.h"
#include "support/temp_dir.h"

#include "app/AppOptions.h"
#include "app/Drivers.h"
#include "app/GameScene.h"
#include "app/ScriptRunner.h"
#include "engine/scene/World.h"

namespace headless_game {

// The way to the dress screen of a first game, and on to the room with the saved doll.
constexpr const char* kToDress = R"(
wait 2
tap CanvasRoot/Canvas/StartPanel/BG/Start
wait 3.5
tap CanvasRoot/CanvasWindows/BookPanel/BG/Close
wait 1
)";
constexpr const char* kToRoom = R"(
tap CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Save
wait 3
tap CanvasRoot/CanvasEffect/RatePanel/Google/Google/Close
wait 1
tap CanvasRoot/Canvas/RoomPanel/UI/Scroll/Vertical/RoomBodyVerticalItem/Viewport/Content/RoomGridBodyItem
wait 1
tap CanvasRoot/Canvas/RoomPanel/UI/Scroll/Horizontal/Viewport/mask2d/Content/RoomHorizontalItem[2]
wait 1
tap CanvasRoot/Canvas/RoomPanel/UI/Scroll/Vertical/RoomVerticalItem[1]/Viewport/Content/RoomGridItem[0]
wait 1
)";

// From the room (after kToRoom) to the dress screen through the doll's edit button, and back by saving it.
constexpr const char* kRoomToDressAndBack = R"(
tap CanvasRoot/Canvas/RoomPanel/UI/Scroll/Horizontal/Viewport/mask2d/Content/RoomHorizontalItem[0]
wait 1
tap CanvasRoot/Canvas/RoomPanel/UI/Scroll/Vertical/RoomBodyVerticalItem/Viewport/Content/RoomGridBodyItem/Edit
wait 2
expect CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Save
tap CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Save
wait 2
expect CanvasRoot/Canvas/RoomPanel/UI/Scroll/Vertical/RoomBodyVerticalItem/Viewport/Content/RoomGridBodyItem/Edit
)";

// A fresh first game in a temporary data dir, headless at seed 7, English, with the
// configuration server moved to a dead local port (as the end-to-end runs do).
// The headless host, timing each frame (a headless frame is the game's step: update, layout,
// what screens load; nothing is drawn).
class TimedHost : public app::HeadlessHost {
public:
    using app::HeadlessHost::HeadlessHost;
    void StepFrame() override {
        const auto start = std::chrono::steady_clock::now();
        app::HeadlessHost::StepFrame();
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    double slowest = 0;  // ms
};

class Game {
public:
    // `pictureBudget`: the picture cache's (0: the game's own).
    explicit Game(const std::string& assetsDir, size_t pictureBudget = 0) {
        spdlog::set_level(spdlog::level::warn);
        ResetAllSingletons();
        app::AppOptions o;
        o.assetsDir = assetsDir;
        o.dataDir = dir_ + "/data";
        o.picturesDir = dir_ + "/pictures";
        o.headless = true;
        o.seed = 7;
        o.lang = "en";
        std::filesystem::create_directories(o.dataDir);
        std::ifstream in(o.assetsDir + "/config/build.json");
        nlohmann::json build = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        build["remoteConfig"]["server"] = "http://127.0.0.1:9";
        o.configFile = dir_ + "/build.json";
        std::ofstream(o.configFile) << build.dump();
        world_ = std::make_unique<engine::World>(engine::WorldOptions{{1080, 1920}, assetsDir, o.seed, true, pictureBudget});
        ok_ = app::BuildGameScene(*world_, o);
        host_ = std::make_unique<TimedHost>(*world_, o);
    }
    ~Game() {
        host_.reset();
        world_.reset();
        ResetAllSingletons();
    }
    // Plays script lines; false (with the reason in `error`) when one fails.
    bool Play(const char* script, std::string& error) {
        if (!ok_) {
            error = "the game scene could not be built";
            return false;
        }
        app::ScriptRunner runner(*host_);
        if (runner.Run(app::ParseScript(script))) return true;
        error = runner.Error();
        return false;
    }
    engine::World& World() { return *world_; }
    // The slowest frame since the last call, in ms.
    double TakeSlowestFrame() { return std::exchange(host_->slowest, 0.0); }

private:
    TempDir tmp_;
    std::string dir_ = tmp_.path();
    bool ok_ = false;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<TimedHost> host_;
};

}  // namespace headless_game
