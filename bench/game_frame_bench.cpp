// Game frames without drawing: the dress screen and the room of a first game, stepped as
// the headless driver steps them (update, routines, tweens, layout; no picture).
#include <benchmark/benchmark.h>

#include "bench_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <SDL.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "support/reset_singletons.h"

#include "app/AppOptions.h"
#include "app/Drivers.h"
#include "app/GameScene.h"
#include "app/ScriptRunner.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "room/RoomPanel.h"

namespace {

namespace fs = std::filesystem;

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

// A fresh first game in a temporary data dir, headless at seed 7, English, with the
// configuration server moved to a dead local port (as the end-to-end runs do).
class Game {
public:
    Game() {
        spdlog::set_level(spdlog::level::warn);
        ResetAllSingletons();
        app::AppOptions o;
        o.assetsDir = bench::AssetsDir();
        o.dataDir = dir_ + "/data";
        o.picturesDir = dir_ + "/pictures";
        o.headless = true;
        o.seed = 7;
        o.lang = "en";
        fs::create_directories(o.dataDir);
        std::ifstream in(o.assetsDir + "/config/build.json");
        nlohmann::json build = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        build["remoteConfig"]["server"] = "http://127.0.0.1:9";
        o.configFile = dir_ + "/build.json";
        std::ofstream(o.configFile) << build.dump();
        world_ = std::make_unique<engine::World>(bench::Options(o.seed));
        ok_ = app::BuildGameScene(*world_, o);
        host_ = std::make_unique<app::HeadlessHost>(*world_, o);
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

private:
    bench::TempDir tmp_;
    std::string dir_ = tmp_.path();
    bool ok_ = false;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<app::HeadlessHost> host_;
};

void StepFrames(benchmark::State& state, engine::World& world) {
    for (auto _ : state) world.Step(1.f / 60);
}

void BM_GameFrameDress(benchmark::State& state) {
    Game game;
    std::string error;
    if (!game.Play(kToDress, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    StepFrames(state, game.World());
}
BENCHMARK(BM_GameFrameDress)->Unit(benchmark::kMicrosecond);

void BM_GameFrameRoom(benchmark::State& state) {
    Game game;
    std::string error;
    if (!game.Play(kToDress, error) || !game.Play(kToRoom, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    StepFrames(state, game.World());
}
BENCHMARK(BM_GameFrameRoom)->Unit(benchmark::kMicrosecond);

// The screen mode opened and closed over the room of a first game with range(2) more pieces,
// its bars sliding in and out (0.3 s each way, 20 frames), every frame stepped and drawn
// headless at the screen's size: range(0) 1 keeps the room as a layer, 0 draws it every
// frame; range(1) 1 draws only the changed part of a frame, as a window does.
void BM_ScreenModeSlide(benchmark::State& state) {
    Game game;
    std::string error;
    if (!game.Play(kToDress, error) || !game.Play(kToRoom, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    RoomPanel* room = RoomPanel::_instance;
    engine::World& world = game.World();
    const int ids[] = {30001, 30004, 40002};
    for (int i = 0; room && i < state.range(2); ++i) room->CreateDecoration(RoomMoveType::Decorate, ids[i % 3]);
    world.Step(1.f / 60);
    engine::Vec2 size = world.ScreenSize();
    auto renderer = engine::Renderer::CreateHeadless(int(size.x), int(size.y));
    if (!room || !renderer) {
        state.SkipWithError("no room or no renderer");
        return;
    }
    const bool layers = state.range(0) != 0, partial = state.range(1) != 0;
    renderer->SetKeptLayers(layers);
    renderer->SetPartialRedraw(partial);
    for (int warm = 0; warm < 2; ++warm) {  // a layer's picture is made on its second frame
        world.Step(1.f / 60);
        renderer->Render(world, partial);
    }
    int frame = 0;
    bool open = false;
    double worst = 0, drawn = 0, drawing = 0;
    uint64_t layerPixels = 0;
    for (auto _ : state) {
        if (frame++ % 20 == 0) {
            open = !open;
            if (open)
                room->OpenScreen();
            else
                room->CloseScreen();
        }
        auto start = std::chrono::steady_clock::now();
        world.Step(1.f / 60);
        auto stepped = std::chrono::steady_clock::now();
        renderer->Render(world, partial);
        auto end = std::chrono::steady_clock::now();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(end - start).count());
        drawing += std::chrono::duration<double, std::milli>(end - stepped).count();
        SDL_Rect area = renderer->LastDrawnArea();
        drawn += double(area.w) * area.h;
        layerPixels += renderer->LayerPixelsDrawn();
    }
    state.counters["max_ms"] = worst;
    state.counters["draw_ms"] = benchmark::Counter(drawing, benchmark::Counter::kAvgIterations);
    state.counters["kept_layers"] = double(renderer->KeptLayers());
    state.counters["layer_px_per_frame"] = benchmark::Counter(double(layerPixels), benchmark::Counter::kAvgIterations);
    state.counters["screen_px_per_frame"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScreenModeSlide)->ArgsProduct({{0, 1}, {0, 1}, {0, 300}})->ArgNames({"layers", "partial", "pieces"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
