// Pictures decoded while the player goes from the dress screen to the room and back: every
// decode is counted by where it came from, and a decode of a picture decoded before in the
// run is a repeat (the cache let it go and it had to be decoded again).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/assets/Sprite.h"
#include "bench_fixture.h"
#include "support/headless_game.h"

namespace {

struct Tally {
    std::set<std::string, std::less<>> seen;
    size_t decodes = 0, repeats = 0, bytes = 0, repeatBytes = 0;
    void Note(std::string_view source, size_t n) {
        ++decodes;
        bytes += n;
        if (seen.emplace(source).second) return;
        ++repeats;
        repeatBytes += n;
        if (std::getenv("BENCH_VERBOSE")) std::fprintf(stderr, "decoded again: %.*s (%zu bytes)\n", int(source.size()), source.data(), n);
    }
};

void BM_DressRoomCycles(benchmark::State& state) {
    const int cycles = int(state.range(0));
    const size_t budget = size_t(state.range(1)) << 20;  // 0: the game's own
    for (auto _ : state) {
        state.PauseTiming();
        Tally tally;
        engine::Sprite::ObserveDecodes([&](std::string_view source, size_t n) { tally.Note(source, n); });
        std::string error;
        {
            headless_game::Game game(bench::AssetsDir(), budget);
            bool ok = game.Play(headless_game::kToDress, error) && game.Play(headless_game::kToRoom, error) && game.Play("ads nofill", error);
            const size_t setupDecodes = tally.decodes;
            game.TakeSlowestFrame();
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; ok && i < cycles; ++i) ok = game.Play(headless_game::kRoomToDressAndBack, error);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
            if (!ok) {
                engine::Sprite::ObserveDecodes(nullptr);
                state.SkipWithError(error.c_str());
                return;
            }
            state.counters["setup_decodes"] = double(setupDecodes);
            state.counters["decodes"] = double(tally.decodes - setupDecodes);
            state.counters["repeats"] = double(tally.repeats);
            state.counters["repeat_MB"] = double(tally.repeatBytes) / (1 << 20);
            state.counters["decoded_MB"] = double(tally.bytes) / (1 << 20);
            state.counters["cycles_ms"] = ms;
            // The frames that open the screens: headless, nothing drawn, so decoding shows.
            state.counters["slowest_frame_ms"] = game.TakeSlowestFrame();
        }
        engine::Sprite::ObserveDecodes(nullptr);
        state.ResumeTiming();
    }
}
// Second argument: the cache's budget in MB (0: the game's); 128 holds both screens.
BENCHMARK(BM_DressRoomCycles)->Args({20, 0})->Args({20, 128})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
