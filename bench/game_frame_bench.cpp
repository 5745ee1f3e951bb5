// Game frames without drawing: the dress screen and the room of a first game, stepped as
// the headless driver steps them (update, routines, tweens, layout; no picture).
#include <benchmark/benchmark.h>

#include "bench_fixture.h"
#include "support/headless_game.h"

namespace {

using headless_game::kToDress;
using headless_game::kToRoom;

struct Game : headless_game::Game {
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

}  // namespace

BENCHMARK_MAIN();
