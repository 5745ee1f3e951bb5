// Pictures of the game: PNG encoding of a full frame (libpng's defaults against the game's
// fast settings, same frame, same binary), and the frame that takes a room picture.
#include <benchmark/benchmark.h>

#include "bench_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <zlib.h>

#include "engine/assets/SpriteLibrary.h"
#include "engine/picture/PictureWriter.h"
#include "engine/picture/PngWriter.h"
#include "engine/render/PictureCapture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"

namespace {

using namespace engine;

std::string TempDir() {
    static bench::TempDir dir;
    return dir.path();
}

// A room: the background over the whole screen and `pieces` furniture pictures on it.
Node* BuildRoom(World& world, int pieces) {
    Node* canvas = world.CreateNode("Canvas").get();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    Node* room = canvas->CreateChild("Room").get();
    room->rect().anchorMin = {0, 0};
    room->rect().anchorMax = {1, 1};
    room->rect().sizeDelta = {0, 0};
    room->AddComponent<Image>()->sprite = world.sprites().Get("item/20002", "20002");
    const char* ids[] = {"30001", "30004", "40002", "101"};
    for (int i = 0; i < pieces; ++i) {
        Node* n = room->CreateChild("Piece").get();
        auto* img = n->AddComponent<Image>();
        img->sprite = world.sprites().Get(std::string("item/") + ids[i % 4], ids[i % 4]);
        img->SetNativeSize();
        n->rect().anchoredPosition = {float(i % 29) * 30 - 420, float(i % 47) * 35 - 800};
    }
    return room;
}

// The frame a player sees, as pixels.
SDL_Surface* RoomFrame() {
    static SDL_Surface* frame = [] {
        World world(bench::Options(1));
        BuildRoom(world, 12);
        auto r = Renderer::CreateHeadless(1080, 1920);
        world.Step(1.f / 60, [&] { r->Render(world); });
        return r->ReadPixels();
    }();
    return frame;
}

void EncodeFrame(benchmark::State& state, PngSpeed speed, bool alpha = false) {
    SDL_Surface* frame = RoomFrame();
    std::string path = TempDir() + "/frame.png";
    for (auto _ : state)
        if (!WritePng(path, frame, alpha, speed)) state.SkipWithError("write failed");
    state.counters["bytes"] = double(std::filesystem::file_size(path));
}
void BM_PngLibpngDefaults(benchmark::State& state) { EncodeFrame(state, PngSpeed::LibpngDefaults); }
void BM_PngFast(benchmark::State& state) { EncodeFrame(state, PngSpeed::Fast); }
// With alpha, as the script's shots are written.
void BM_PngFastAlpha(benchmark::State& state) { EncodeFrame(state, PngSpeed::Fast, true); }
BENCHMARK(BM_PngFastAlpha)->Unit(benchmark::kMillisecond);
// The floor the script's shot is measured against: zlib at level 6 over the raw frame's
// bytes, in memory, nothing written.
void BM_Zlib6RawFrame(benchmark::State& state) {
    SDL_Surface* frame = RoomFrame();
    const uLong raw = uLong(frame->pitch) * uLong(frame->h);
    std::vector<Bytef> out(compressBound(raw));
    uLongf n = 0;
    for (auto _ : state) {
        n = uLongf(out.size());
        if (compress2(out.data(), &n, static_cast<const Bytef*>(frame->pixels), raw, 6) != Z_OK) state.SkipWithError("zlib failed");
    }
    state.counters["bytes"] = double(n);
}
BENCHMARK(BM_Zlib6RawFrame)->Unit(benchmark::kMillisecond);

// What the script's `shot` does: a headless renderer made for the shot, the room frame
// drawn, written as PNG, the renderer let go.
void BM_Shot(benchmark::State& state) {
    World world(bench::Options(1));
    BuildRoom(world, 12);
    world.Step(1.f / 60);
    std::string path = TempDir() + "/shot.png";
    for (auto _ : state) {
        // As the script's shot does: the textures go before the frame is encoded.
        auto r = Renderer::CreateHeadless(1080, 1920);
        r->Render(world);
        SDL_Surface* frame = Renderer::TakePixels(std::move(r));
        if (!frame || !WritePng(path, frame, true)) state.SkipWithError("write failed");
        SDL_FreeSurface(frame);
    }
    state.counters["bytes"] = double(std::filesystem::file_size(path));
}
BENCHMARK(BM_Shot)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PngLibpngDefaults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngFast)->Unit(benchmark::kMillisecond);

// The game frame that takes a room picture of N pieces: capture and queue. The encoding
// and writing on the worker are waited for outside the timing; max_ms is the slowest frame.
void BM_RoomPictureFrame(benchmark::State& state) {
    World world(bench::Options(1));
    world.SetWaitForPictures(false);
    Node* room = BuildRoom(world, int(state.range(0)));
    world.Step(1.f / 60);
    double worst = 0;
    int shot = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        world.Step(1.f / 60);
        SDL_Surface* pixels = CapturePicture(world, room, {0, 0}, 1080, 1920);
        if (!pixels) {
            state.SkipWithError("no capture");
            break;
        }
        world.pictures().Write(TempDir() + "/room" + std::to_string(shot++ % 4) + ".png", pixels, false);
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        world.pictures().WaitIdle();
        state.ResumeTiming();
    }
    state.counters["max_ms"] = worst;
}
BENCHMARK(BM_RoomPictureFrame)->Arg(4)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// The frames of a real-time game while a room picture of N pieces is taken the way the game
// takes it: the room is taken in one frame and drawn over the next ones within a budget,
// then written by the worker. max_ms is the slowest frame of all pictures, first_ms the
// slowest of the first picture (it makes the capture textures), later_max_ms of the others;
// frames: how many frames one picture is drawn over.
// Takes one picture per iteration and times every frame until it is drawn; `drawFrame`
// runs inside each frame after the capture (the window's own drawing, or nothing).
template <typename DrawFrame>
void TimePicturesOverFrames(benchmark::State& state, World& world, Node* room, const std::string& name,
                            DrawFrame drawFrame) {
    double worst = 0, first = 0, later = 0;
    int shot = 0, frames = 0;
    for (auto _ : state) {
        PictureWriter::JobPtr job;
        int n = 0;
        do {
            auto start = std::chrono::steady_clock::now();
            world.Step(1.f / 60, [&] {
                if (!job) job = world.captures().Take(room, {0, 0}, 1080, 1920, TempDir() + "/" + name + std::to_string(shot % 4) + ".png");
                drawFrame();
            });
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, ms);
            if (shot == 0) first = std::max(first, ms);
            else later = std::max(later, ms);
            ++n;
        } while (world.captures().Pending());
        frames = n;
        ++shot;
        state.PauseTiming();
        world.pictures().WaitIdle();
        if (!job->Ok()) state.SkipWithError("picture not written");
        state.ResumeTiming();
    }
    state.counters["max_ms"] = worst;
    state.counters["first_ms"] = first;
    state.counters["later_max_ms"] = later;
    state.counters["frames"] = frames;
}

void BM_RoomPictureSpread(benchmark::State& state) {
    World world(bench::Options(1));
    world.SetWaitForPictures(false);
    Node* room = BuildRoom(world, int(state.range(0)));
    world.Step(1.f / 60);
    TimePicturesOverFrames(state, world, room, "spread", [] {});
}
BENCHMARK(BM_RoomPictureSpread)->Arg(4)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RoomPictureSpreadSdlBlits(benchmark::State& state) {
    Renderer::SetCompositingDefault(false);
    BM_RoomPictureSpread(state);
    Renderer::SetCompositingDefault(true);
}
BENCHMARK(BM_RoomPictureSpreadSdlBlits)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// A phone-sized window, or nullptr with the benchmark skipped when there is no display
// (run under xvfb-run -s "-screen 0 1200x2000x24").
std::unique_ptr<Renderer> PhoneWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return nullptr;
    }
    auto window = Renderer::CreateWindow("bench", 1080, 1920, false);
    if (!window || window->OutputSize() != Vec2{1080, 1920}) {
        state.SkipWithError("no 1080x1920 window");
        return nullptr;
    }
    return window;
}

// The same in a window (Mesa llvmpipe under Xvfb): each frame also draws the window, which
// skips unchanged frames as the game does. Needs a display (xvfb-run -s "-screen 0 1200x2000x24").
void BM_RoomPictureSpreadWindow(benchmark::State& state) {
    auto window = PhoneWindow(state);
    if (!window) return;
    World world(bench::Options(1));
    world.SetWaitForPictures(false);
    Node* room = BuildRoom(world, int(state.range(0)));
    world.Step(1.f / 60, [&] { window->Render(world, true); });
    TimePicturesOverFrames(state, world, room, "spreadw", [&] { window->Render(world, true); });
}
BENCHMARK(BM_RoomPictureSpreadWindow)->Arg(4)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same with SDL's own blitters in the window and the capture (the way before pixman).
void BM_RoomPictureSpreadWindowSdlBlits(benchmark::State& state) {
    Renderer::SetCompositingDefault(false);
    BM_RoomPictureSpreadWindow(state);
    Renderer::SetCompositingDefault(true);
}
BENCHMARK(BM_RoomPictureSpreadWindowSdlBlits)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same frame in a window: the room is drawn by the window's renderer with the textures
// it already has and read back. Needs a display (xvfb-run -s "-screen 0 1200x2000x24").
void BM_RoomPictureFrameWindow(benchmark::State& state) {
    auto window = PhoneWindow(state);
    if (!window) return;
    World world(bench::Options(1));
    world.SetWaitForPictures(false);
    world.SetScreenRenderer(window.get());
    Node* room = BuildRoom(world, int(state.range(0)));
    world.Step(1.f / 60, [&] { window->Render(world); });
    double worst = 0;
    int shot = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        SDL_Surface* pixels = nullptr;
        world.Step(1.f / 60, [&] {
            pixels = CapturePicture(world, room, {0, 0}, 1080, 1920);
            window->Render(world);
        });
        if (!pixels) {
            state.SkipWithError("no capture");
            break;
        }
        world.pictures().Write(TempDir() + "/window" + std::to_string(shot++ % 4) + ".png", pixels, false);
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        world.pictures().WaitIdle();
        state.ResumeTiming();
    }
    state.counters["max_ms"] = worst;
    world.SetScreenRenderer(nullptr);
}
BENCHMARK(BM_RoomPictureFrameWindow)->Arg(4)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// The whole picture, for comparison: capture, encode and write on the main loop.
void BM_RoomPictureWhole(benchmark::State& state) {
    World world(bench::Options(1));
    Node* room = BuildRoom(world, int(state.range(0)));
    world.Step(1.f / 60);
    for (auto _ : state) {
        SDL_Surface* pixels = CapturePicture(world, room, {0, 0}, 1080, 1920);
        WritePng(TempDir() + "/whole.png", pixels, false);
        SDL_FreeSurface(pixels);
    }
}
BENCHMARK(BM_RoomPictureWhole)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
