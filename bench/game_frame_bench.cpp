// Game frames without drawing: the dress screen and the room of a first game, stepped as
// the headless driver steps them (update, routines, tweens, layout; no picture).
#include <benchmark/benchmark.h>

#include "bench_fixture.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include <SDL.h>

#include "support/headless_game.h"

#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "room/RoomPanel.h"

namespace {

using headless_game::kToDress;
using headless_game::kToRoom;

// A fresh first game (headless, seed 7, English, configuration server on a dead port).
class Game : public headless_game::Game {
public:
    Game() : headless_game::Game(bench::AssetsDir()) {}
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
