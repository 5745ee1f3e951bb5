// Random outfits in the real dress panel: the slowest frame of each (the frame is drawn, as
// a window draws it) and the process's resident memory before and after 13 of them.
#include <benchmark/benchmark.h>

#include "bench_fixture.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>

#include "support/reset_singletons.h"

#include "ads/AdsController.h"
#include "ads/IAds.h"
#include "core/MainScene.h"
#include "core/PanelController.h"
#include "data/LocalPrefs.h"
#include "dressup/DressPanel.h"
#include "dressup/DressRole.h"
#include "dressup/DressSetup.h"
#include "engine/motion/Routine.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace {

// CPU time of this thread in ms: on a busy machine a frame's wall time also holds the time
// the thread waited for a core.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Resident memory of this process in MB.
double ResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Videos that pay out at once, so the fourth outfit on does not wait for a player.
class PayingAds : public IAds {
public:
    void InitAds() override {}
    bool PlayStimulateAds(std::function<void()> callBack, const std::string&) override {
        if (callBack) callBack();
        return true;
    }
    void PlayInsertAds(std::function<void()>, const std::string&, const std::string&) override {}
    void ShowBanner(int) override {}
    void HideBanner() override {}
};

void BM_RandomOutfits(benchmark::State& state) {
    bench::TempDir tmp;
    const std::string& dir = tmp.path();
    for (auto _ : state) {
        ResetAllSingletons();
        auto world = std::make_unique<engine::World>(bench::Options());
        world->SetRealTime(true);
        auto renderer = engine::Renderer::CreateHeadless(1080, 1920);
        GameSettings settings;
        settings.dataDir = dir;
        settings.headless = true;
        settings.language = 10;
        InstallDressUp();
        if (!BuildMainScene(*world, settings)) {
            state.SkipWithError("no main scene");
            break;
        }
        // The frame's own work and its drawing, timed apart: the drawing is the software
        // renderer's (frame_bench's subject), the rest is what an outfit costs.
        double drawMs = 0, worstDraw = 0, cpuMs = 0, worstCpu = 0;
        bool draw = !std::getenv("BENCH_NO_DRAW");
        auto frame = [&] {
            auto start = std::chrono::steady_clock::now();
            double cpuStart = ThreadCpuMs(), drawCpu = 0;
            world->Step(1.f / 60, [&] {
                auto drawStart = std::chrono::steady_clock::now();
                double drawCpuStart = ThreadCpuMs();
                if (draw) renderer->Render(*world, true);
                drawCpu = ThreadCpuMs() - drawCpuStart;
                drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawStart).count();
            });
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            worstDraw = std::max(worstDraw, drawMs);
            cpuMs = ThreadCpuMs() - cpuStart - drawCpu;
            return ms - drawMs;
        };
        auto seconds = [&](float s) {
            double worst = 0;
            for (float t = 0; t < s; t += 1.f / 60) worst = std::max(worst, frame());
            return worst;
        };
        seconds(1);
        AdsController::Instance().AdsInstance = std::make_unique<PayingAds>();
        PanelController::Instance().Open<DressPanel>({DressOpenType::Create});
        seconds(3);
        double before = ResidentMb();
        // Preference changes the outfits made and the transactions that took them to the file
        // (each change was a synced transaction of its own before frames were collected).
        const uint64_t changesBefore = LocalPrefs::Instance().Changes();
        const uint64_t commitsBefore = LocalPrefs::Instance().Commits();
        const uint64_t syncedBefore = LocalPrefs::Instance().SyncedCommits();
        int slowFrames = 0;
        double worst = 0, worstOutfitCpu = 0;
        worstDraw = 0;
        int outfits = 0;
        for (int tries = 0; outfits < 13 && tries < 40; ++tries) {
            std::vector<int> was = DressRole::_instance ? DressRole::_instance->WornIds() : std::vector<int>{};
            world->routines().Start(&AdsController::Instance(), DressPanel::RandomDress());
            worstCpu = 0;
            double w = 0;
            for (float t = 0; t < 0.5f; t += 1.f / 60) {
                const double ms = frame();
                slowFrames += ms > 1000.0 / 60;
                w = std::max(w, ms);
                worstCpu = std::max(worstCpu, cpuMs);
            }
            if (DressRole::_instance && DressRole::_instance->WornIds() != was) {
                ++outfits;
                worst = std::max(worst, w);
                worstOutfitCpu = std::max(worstOutfitCpu, worstCpu);
                if (std::getenv("BENCH_VERBOSE"))
                    std::fprintf(stderr, "outfit %d: slowest frame %.1f ms, %.1f ms CPU (without drawing)\n", outfits, w, worstCpu);
            }
        }
        double after = ResidentMb();
        state.counters["outfits"] = outfits;
        state.counters["frames_over_16_7ms"] = slowFrames;
        state.counters["prefs_changes"] = double(LocalPrefs::Instance().Changes() - changesBefore);
        state.counters["prefs_commits"] = double(LocalPrefs::Instance().Commits() - commitsBefore);
        state.counters["prefs_synced"] = double(LocalPrefs::Instance().SyncedCommits() - syncedBefore);
        state.counters["max_frame_ms"] = worst;
        state.counters["max_frame_cpu_ms"] = worstOutfitCpu;
        state.counters["max_draw_ms"] = worstDraw;
        state.counters["rss_before_mb"] = before;
        state.counters["rss_after_mb"] = after;
        state.counters["rss_ratio"] = before > 0 ? after / before : 0;
        if (DressPanel::Instance) PanelController::Instance().Close(DressPanel::kName);
        seconds(0.2f);
        world.reset();
        ResetAllSingletons();
    }
}
BENCHMARK(BM_RandomOutfits)->Iterations(1)->Unit(benchmark::kMillisecond);

// A first game's dress screen opening, every frame from the opening for 3 s: the slowest
// frame's own work (each frame is drawn as a window draws it; the drawing is timed apart)
// and how many went over 16.7 ms. BENCH_VERBOSE=1 lists the slow ones.
void BM_FirstDressScreen(benchmark::State& state) {
    bench::TempDir tmp;
    std::vector<double> ms;
    double worstDraw = 0, worstCpu = 0;
    for (auto _ : state) {
        ResetAllSingletons();
        std::filesystem::remove_all(tmp.path());
        std::filesystem::create_directories(tmp.path());
        auto world = std::make_unique<engine::World>(bench::Options());
        world->SetRealTime(true);
        auto renderer = engine::Renderer::CreateHeadless(1080, 1920);
        GameSettings settings;
        settings.dataDir = tmp.path();
        settings.headless = true;
        settings.language = 10;
        InstallDressUp();
        if (!BuildMainScene(*world, settings)) {
            state.SkipWithError("no main scene");
            break;
        }
        auto frame = [&] {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ThreadCpuMs();
            double drawMs = 0, drawCpu = 0;
            world->Step(1.f / 60, [&] {
                const auto drawStart = std::chrono::steady_clock::now();
                const double drawCpuStart = ThreadCpuMs();
                renderer->Render(*world, true);
                drawCpu = ThreadCpuMs() - drawCpuStart;
                drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawStart).count();
            });
            worstDraw = std::max(worstDraw, drawMs);
            worstCpu = std::max(worstCpu, ThreadCpuMs() - cpuStart - drawCpu);
            const double own = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() - drawMs;
            return own;
        };
        for (int i = 0; i < 60; ++i) frame();
        ms.clear();
        worstDraw = worstCpu = 0;
        PanelController::Instance().Open<DressPanel>({DressOpenType::Create});
        for (int i = 0; i < 180; ++i) ms.push_back(frame());
        if (DressPanel::Instance) PanelController::Instance().Close(DressPanel::kName);
        for (int i = 0; i < 12; ++i) frame();
        world.reset();
        ResetAllSingletons();
    }
    int over = 0;
    for (size_t i = 0; i < ms.size(); ++i) {
        if (ms[i] <= 1000.0 / 60) continue;
        ++over;
        if (std::getenv("BENCH_VERBOSE")) std::fprintf(stderr, "frame %zu: %.1f ms\n", i, ms[i]);
    }
    state.counters["max_frame_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    state.counters["frames_over_16_7ms"] = over;
    state.counters["max_frame_cpu_ms"] = worstCpu;
    state.counters["max_draw_ms"] = worstDraw;
}
BENCHMARK(BM_FirstDressScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
