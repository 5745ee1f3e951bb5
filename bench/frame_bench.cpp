// One whole frame (update, layout, headless drawing) of a busy screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <SDL.h>

#include "engine/Canvas.h"
#include "engine/Graphic.h"
#include "engine/Renderer.h"
#include "engine/World.h"

namespace {

using namespace engine;

// The build's assets folder sits beside bench/; ATELIER_ASSETS overrides it.
std::string AssetsDir() {
    if (const char* env = std::getenv("ATELIER_ASSETS")) return env;
    char* base = SDL_GetBasePath();
    std::string dir = base ? std::string(base) + "../assets" : "assets";
    SDL_free(base);
    return dir;
}

SpritePtr Checker(int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < size; y += 8)
        for (int x = 0; x < size; x += 8) {
            SDL_Rect r{x, y, 8, 8};
            bool dark = ((x + y) / 8) % 2;
            SDL_FillRect(s, &r, SDL_MapRGBA(s->format, dark ? 90 : 230, 120, dark ? 200 : 160, 255));
        }
    return std::make_shared<Sprite>("checker", s);
}

// 100 cards of 20 nodes each: a panel, pictures (some rotated, some tiled), plain rects and
// labels, like a scrolled catalogue grid.
void BuildScene(World& world) {
    Node* canvas = world.CreateNode("Canvas").get();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    SpritePtr pic = Checker(64);
    for (int card = 0; card < 100; ++card) {
        Node* panel = canvas->CreateChild("Card").get();
        auto& rt = panel->rect();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = {float(card % 10) * 108, float(card / 10) * 192};
        rt.sizeDelta = {100, 180};
        panel->AddComponent<Image>()->color = Color::Bytes(250, 240, 230);
        for (int i = 0; i < 19; ++i) {
            Node* n = panel->CreateChild("Item").get();
            n->rect().sizeDelta = {40, 40};
            n->rect().anchoredPosition = {float(i % 3) * 30 - 30, float(i / 3) * 25 - 70};
            if (i % 10 == 9) {
                Text* t = n->AddComponent<Text>();
                t->text = card % 2 ? "Sweet 甜心" : "Party!";
                t->fontSize = 18;
                t->color = Color::Black();
            } else {
                Image* img = n->AddComponent<Image>();
                if (i % 2) img->sprite = pic;
                if (i % 7 == 3) img->type = Image::Type::Tiled;
                if (i % 5 == 1) n->rect().localEulerAngles.z = 15;
                img->color = Color(1, 1, 1, 0.9f);
            }
        }
    }
}

void BM_Frame2000Nodes(benchmark::State& state) {
    World world({{1080, 1920}, AssetsDir(), 1});
    BuildScene(world);
    auto renderer = Renderer::CreateHeadless(1080, 1920);
    if (!renderer) {
        state.SkipWithError("no headless renderer");
        return;
    }
    world.Step(1.f / 60, [&] { renderer->Render(world); });  // warm the texture caches
    for (auto _ : state) world.Step(1.f / 60, [&] { renderer->Render(world); });
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Frame2000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
