// The room with many pieces: rebuilding it from its save file and writing it again.
#include <benchmark/benchmark.h>

#include "bench_fixture.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <spdlog/spdlog.h>

#include "support/reset_singletons.h"

#include "data/CommonData.h"
#include "data/LocalDataManager.h"
#include "data/LocalPrefs.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "platform/LineFileSink.h"
#include "platform/desktop/DesktopAnalyticsPlugin.h"
#include "room/RoomLinks.h"
#include "room/RoomPanel.h"
#include "services/AnalyticsController.h"
#include "services/AndroidSDK.h"
#include "services/NEXA_SDK.h"

namespace {

// CPU time of this thread in ms: on a busy machine a frame's wall time also holds waits for a core.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A data dir holding a room of `pieces` decorations, the world and the room panel's host.
// With `analytics` the game's analytics stack is installed as a run installs it (the
// desktop plug-in writing JSON lines, the game log in the data dir, both written out at
// the end of each frame), so a save sends its "item_use" per piece as in play.
class RoomFixture {
public:
    explicit RoomFixture(int pieces, bool analytics = false, int dolls = 0) {
        ResetAllSingletons();
        previousLogger_ = spdlog::default_logger();
        if (analytics) {
            auto logger = std::make_shared<spdlog::logger>(
                "room-bench-" + std::to_string(pieces), std::make_shared<platform::LineFileSink>(dir_ + "/atelier.log"));
            logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
            logger->flush_on(spdlog::level::warn);
            spdlog::set_default_logger(logger);
        } else {
            spdlog::set_level(spdlog::level::warn);
        }
        Links() = RoomLinks{};
        Links().picturesDir = dir_ + "/pictures";
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dir_));
        LocalDataManager::SetInstance(std::make_unique<LocalDataManager>(dir_));
        world_ = std::make_unique<engine::World>(bench::Options());
        world_->SetRealTime(true);
        CommonData::Instance().Init(bench::AssetsDir());
        if (analytics) {
            AndroidSDK::Install(std::make_shared<platform::DesktopAnalyticsPlugin>(dir_), "bench");
            AnalyticsController::Instance().InitAnalytics(std::make_unique<NEXA_SDK>());
        }
        auto root = world_->CreateNode("CanvasRoot");
        root->AddComponent<engine::Canvas>();
        root->AddComponent<engine::CanvasScaler>();
        host_ = root.get();
        layer_ = root->CreateChild("Canvas").get();
        layer_->rect().anchorMin = {0, 0};
        layer_->rect().anchorMax = {1, 1};
        LocalRoomData room;
        room.BGID = 20002;
        const int ids[] = {30001, 30004, 40002, 50003};
        for (int i = 0; i < pieces; ++i) {
            LocalRoomDataItem item;
            item.type = ids[i % 4] == 50003 ? RoomMoveType::Chat : RoomMoveType::Decorate;
            item.ID = ids[i % 4];
            item.posX = float(i % 37) * 20 - 360;
            item.posY = float(i % 53) * 30 - 800;
            if (item.type == RoomMoveType::Chat) item.Text = "hello " + std::to_string(i);
            room.localRoomDataItems.push_back(item);
        }
        LocalDataManager::Instance().SaveData(room, "RoomSave_");
        LocalDataManager::Instance().EnsureFolder("//BodyDir");
        for (int n = 1; n <= dolls; ++n) {
            LocalRoleData doll;
            doll.SaveNameID = n;
            doll.BodyColor = 1;
            doll.HairColor = "5A3D5C";
            doll.NickName = "Doll " + std::to_string(n);
            doll.roleData = {101, 301};
            LocalDataManager::Instance().SaveData(doll, "//BodyDir/BodySave_", WriteSync::System);
        }
    }
    ~RoomFixture() {
        world_.reset();
        ResetAllSingletons();
        AndroidSDK::Reset();
        if (spdlog::default_logger() != previousLogger_) {
            spdlog::drop(spdlog::default_logger()->name());
            spdlog::set_default_logger(previousLogger_);
        }
        spdlog::set_level(spdlog::level::info);
        Links() = RoomLinks{};
    }
    // Opens the room and runs frames until it shows (at most `maxFrames`); `frames` gets
    // how many it took.
    // `frameMs` and `frameCpuMs`, when given, get each frame's wall time and this thread's CPU time.
    RoomPanel* Open(int maxFrames = 120, int* frames = nullptr, std::vector<double>* frameMs = nullptr,
                    std::vector<double>* frameCpuMs = nullptr) {
        panel_ = RoomPanel::OpenOn(*host_, *layer_);
        int i = 0;
        for (; i < maxFrames && !(panel_->canvasGroup && panel_->canvasGroup->alpha == 1); ++i) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ThreadCpuMs();
            Step();
            if (frameMs)
                frameMs->push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (frameCpuMs) frameCpuMs->push_back(ThreadCpuMs() - cpuStart);
        }
        if (frames) *frames = i;
        return panel_;
    }
    void Close() {
        panel_->Destroy(panel_, RoomPanel::kName);
        Step();
    }
    void Step() { world_->Step(1.f / 60.f); }
    engine::World& World() { return *world_; }

private:
    bench::TempDir tmp_;
    std::string dir_ = tmp_.path();
    std::shared_ptr<spdlog::logger> previousLogger_;
    std::unique_ptr<engine::World> world_;
    engine::Node* host_ = nullptr;
    engine::Node* layer_ = nullptr;
    RoomPanel* panel_ = nullptr;
};

// Opening a saved room until it shows, then closing it (which saves it again).
void BM_RoomOpenAndClose(benchmark::State& state) {
    RoomFixture room(int(state.range(0)));
    for (auto _ : state) {
        room.Open();
        room.Close();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RoomOpenAndClose)->RangeMultiplier(4)->Range(1000, 40000)->Unit(benchmark::kMillisecond)->Complexity();

// Every frame of an opening, from the panel's creation until the room shows: the slowest
// one, how many went over 16.7 ms and how many there were (the loading screen is up meanwhile).
void BM_RoomOpeningFrames(benchmark::State& state) {
    RoomFixture room(int(state.range(0)));
    std::vector<double> ms, cpu;
    int frames = 0;
    for (auto _ : state) {
        ms.clear();
        cpu.clear();
        room.Open(100000, &frames, &ms, &cpu);
        state.PauseTiming();
        room.Close();
        state.ResumeTiming();
    }
    if (std::getenv("BENCH_VERBOSE"))
        for (size_t i = 0; i < ms.size(); ++i) std::fprintf(stderr, "%d pieces, frame %zu: %.1f ms\n", int(state.range(0)), i, ms[i]);
    state.counters["frames"] = frames;
    state.counters["max_frame_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    state.counters["frames_over_16_7ms"] = double(std::count_if(ms.begin(), ms.end(), [](double m) { return m > 1000.0 / 60; }));
    state.counters["max_frame_cpu_ms"] = cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end());
}
BENCHMARK(BM_RoomOpeningFrames)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: the same saved room rebuilt in one go (as undo rebuilds it) into an open room.
void BM_RoomRestoreInOneFrame(benchmark::State& state) {
    RoomFixture room(int(state.range(0)));
    RoomPanel* panel = room.Open();
    const LocalRoomData saved = panel->Snapshot();
    for (auto _ : state) {
        state.PauseTiming();
        panel->DeleteAll();
        room.Step();
        state.ResumeTiming();
        panel->CreateRoom(saved);
    }
    room.Close();
}
BENCHMARK(BM_RoomRestoreInOneFrame)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A player with many dolls: from the opening until the room shows. A window shows at most
// 60 frames a second, so "seconds_at_60fps" (frames / 60, or the time taken when longer) is
// what the player waits; the list fills after that.
void BM_RoomOpensWithDolls(benchmark::State& state) {
    RoomFixture room(25, false, int(state.range(0)));
    int frames = 0;
    double waited = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        room.Open(100000, &frames);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        waited = std::max(took, frames / 60.0);
        state.PauseTiming();
        room.Close();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["seconds_at_60fps"] = waited;
}
BENCHMARK(BM_RoomOpensWithDolls)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Writing an open room.
void BM_RoomSave(benchmark::State& state) {
    RoomFixture room(int(state.range(0)));
    RoomPanel* panel = room.Open();
    for (auto _ : state) panel->Save();
    state.SetComplexityN(state.range(0));
    room.Close();
}
BENCHMARK(BM_RoomSave)->RangeMultiplier(4)->Range(1000, 40000)->Unit(benchmark::kMillisecond)->Complexity();

// The same with analytics installed: every save also reports each piece.
void BM_RoomOpenAndCloseWithAnalytics(benchmark::State& state) {
    RoomFixture room(int(state.range(0)), true);
    for (auto _ : state) {
        room.Open();
        room.Close();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RoomOpenAndCloseWithAnalytics)
    ->RangeMultiplier(4)
    ->Range(1000, 40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_RoomSaveWithAnalytics(benchmark::State& state) {
    RoomFixture room(int(state.range(0)), true);
    RoomPanel* panel = room.Open();
    for (auto _ : state) panel->Save();
    state.SetComplexityN(state.range(0));
    room.Close();
}
BENCHMARK(BM_RoomSaveWithAnalytics)->RangeMultiplier(4)->Range(1000, 40000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
