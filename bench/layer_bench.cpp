// A still room kept as a layer under a bar that moves every frame, drawn headless at
// 1080 x 1920: the same frames with the layer kept (1) and drawn again each frame (0).
#include <benchmark/benchmark.h>

#include "bench_fixture.h"

#include <cstring>
#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"

namespace {

using namespace engine;

// Only the disc of diameter `size` is opaque; the corners keep their colour but have alpha 0, so
// drawing a piece involves transparency.
SpritePtr Piece(int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Rows are stepped by pitch, not size * 4, because SDL may pad them.
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            int dx = x - size / 2, dy = y - size / 2;
            bool in = dx * dx + dy * dy < size * size / 4;
            // Uint8 wraps, so at size 96 the ramp restarts at x = 64 (64 * 4 = 256, stored as 0).
            p[0] = Uint8(x * 4), p[1] = Uint8(y * 4), p[2] = 160, p[3] = in ? 255 : 0;
        }
    return std::make_shared<Sprite>("piece", s);
}

// Both anchors and the pivot sit at one corner, so r.x and r.y are plain offsets from the parent's
// corner and sizeDelta is the whole size.
Node* Box(Node* parent, Rect r) {
    Node* n = parent->CreateChild("Box").get();
    auto& rt = n->rect();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    rt.anchoredPosition = {r.x, r.y};
    rt.sizeDelta = {r.w, r.h};
    n->AddComponent<Image>();
    return n;
}

// range(0): the room kept as a layer; range(1): its pieces.
void BM_StillRoomUnderAMovingBar(benchmark::State& state) {
    World world(bench::Options(1));
    Node* canvas = world.CreateNode("Canvas").get();
    canvas->AddComponent<Canvas>();
    Node* room = Box(canvas, {0, 0, 1080, 1920});
    room->GetComponent<Image>()->color = Color::Bytes(200, 190, 180);
    room->SetKeptLayer(true);
    SpritePtr pic = Piece(96);
    for (int i = 0; i < state.range(1); ++i) {
        // 11 and 19 share no factor, so places repeat only after 209 pieces: piece 209 lands on
        // piece 0, and 300 pieces leave 91 overlaps.
        Node* n = Box(room, {float(i % 11) * 90, float(i % 19) * 95, 120, 120});
        n->GetComponent<Image>()->sprite = pic;
        if (i % 4 == 1) n->rect().localEulerAngles.z = 15;
    }
    Node* bar = Box(canvas, {0, 0, 180, 1920});
    bar->GetComponent<Image>()->color = Color(0.1f, 0.1f, 0.1f, 0.6f);
    auto renderer = Renderer::CreateHeadless(1080, 1920);
    renderer->SetKeptLayers(state.range(0) != 0);
    for (int warm = 0; warm < 2; ++warm) world.Step(1.f / 60, [&] { renderer->Render(world); });  // the picture is made
    int frame = 0;
    for (auto _ : state) {
        // Runs from 0 to -171 and jumps back, so the 180-wide bar changes every frame yet keeps at
        // least 9 units on screen.
        bar->rect().anchoredPosition = {float(frame++ % 20) * -9, 0};
        world.Step(1.f / 60, [&] { renderer->Render(world); });
    }
    state.counters["kept_layers"] = double(renderer->KeptLayers());
}
BENCHMARK(BM_StillRoomUnderAMovingBar)->ArgsProduct({{0, 1}, {0, 300}})->ArgNames({"layers", "pieces"})->Unit(benchmark::kMillisecond);

// One full-frame copy: the floor of any frame.
void BM_FrameMemcpy(benchmark::State& state) {
    // Filling both buffers here touches their memory before timing starts; each holds 8,294,400
    // bytes.
    std::vector<Uint32> a(1080 * 1920, 1), b(1080 * 1920);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        // Without this the compiler could drop the copy, as nothing reads b.
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
