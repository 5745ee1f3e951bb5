// One whole frame (update, layout, headless drawing) of a busy screen.
#include <benchmark/benchmark.h>

#include "bench_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

#include <SDL.h>
#include <emmintrin.h>

#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"

namespace {

using namespace engine;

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
    World world(bench::Options(1));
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

// The drawing alone, without the frame's update and layout.
void BM_Draw2000Nodes(benchmark::State& state) {
    World world(bench::Options(1));
    BuildScene(world);
    auto renderer = Renderer::CreateHeadless(1080, 1920);
    world.Step(1.f / 60, [&] { renderer->Render(world); });
    for (auto _ : state) renderer->Render(world);
}
BENCHMARK(BM_Draw2000Nodes)->Unit(benchmark::kMillisecond);

// The same drawing with SDL's own blitters instead of pixman (the browser build's way).
void BM_Draw2000NodesSdlBlits(benchmark::State& state) {
    World world(bench::Options(1));
    BuildScene(world);
    auto renderer = Renderer::CreateHeadless(1080, 1920);
    renderer->SetCompositing(false);
    world.Step(1.f / 60, [&] { renderer->Render(world); });
    for (auto _ : state) renderer->Render(world);
}
BENCHMARK(BM_Draw2000NodesSdlBlits)->Unit(benchmark::kMillisecond);

// The frame's update and layout alone, without drawing.
void BM_Step2000Nodes(benchmark::State& state) {
    World world(bench::Options(1));
    BuildScene(world);
    world.Step(1.f / 60);
    for (auto _ : state) world.Step(1.f / 60);
}
BENCHMARK(BM_Step2000Nodes)->Unit(benchmark::kMicrosecond);

// One kind of drawing at a time, 500 pieces of a 64 x 64 picture (some with alpha) over the
// frame: arg 0 the kind (0 blended fills, 1 pictures at their size, 2 scaled, 3 turned 15°,
// 4 colour-tinted, as a capture draws them), arg 1 pixman (1) or SDL's blitters (0).
void BM_DrawKind(benchmark::State& state) {
    const int kind = int(state.range(0));
    Renderer::SetCompositingDefault(state.range(1) != 0);
    World world(bench::Options(1));
    Node* canvas = world.CreateNode("Canvas").get();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    SpritePtr pic = Checker(64);
    SDL_Surface* px = pic->Surface();
    for (int y = 0; y < px->h; ++y)  // a soft edge, so blending does real work
        for (int x = 0; x < 8; ++x) static_cast<Uint8*>(px->pixels)[y * px->pitch + x * 4 + 3] = Uint8(x * 32);
    for (int i = 0; i < 500; ++i) {
        Node* n = canvas->CreateChild("Piece").get();
        n->rect().anchorMin = n->rect().anchorMax = n->rect().pivot = {0, 0};
        n->rect().anchoredPosition = {float(i % 20) * 52, float(i / 20) * 76};
        n->rect().sizeDelta = kind == 2 ? Vec2{97, 101} : Vec2{64, 64};
        if (kind == 3) n->rect().localEulerAngles.z = 15;
        Image* img = n->AddComponent<Image>();
        if (kind != 0) img->sprite = pic;
        img->color = kind == 0 ? Color(0.8f, 0.3f, 0.5f, 0.6f) : kind == 4 ? Color(1, 0.6f, 0.4f, 0.8f) : Color::White();
    }
    auto renderer = Renderer::CreateHeadless(1080, 1920);
    renderer->SetTintCopies(kind != 4);
    Renderer::SetCompositingDefault(true);
    world.Step(1.f / 60, [&] { renderer->Render(world); });
    for (auto _ : state) renderer->Render(world);
}
BENCHMARK(BM_DrawKind)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond);

// ---- floors, over the same scene and the same pixels ----

// What the frame's pictures and rects cover: each drawn node's screen box, clipped to the
// screen, with its colour and picture.
struct Area {
    SDL_Rect box;
    Uint32 argb;           // tint, premultiplied into the blend below
    SDL_Surface* picture;  // nullptr: a plain rect
};

std::vector<Area> Areas(World& world) {
    std::vector<Area> out;
    SDL_Rect screen{0, 0, 1080, 1920};
    std::vector<Node*> stack{&world.Root()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (size_t i = n->ChildCount(); i-- > 0;) stack.push_back(n->Child(i));
        const Graphic* g = n->GetComponent<Image>();
        if (!g) g = n->GetComponent<Text>();
        if (!g) continue;
        Rect r = n->ScreenRect();
        SDL_Rect box{int(r.x), int(r.y), int(r.w), int(r.h)}, clipped;
        if (!SDL_IntersectRect(&box, &screen, &clipped)) continue;
        auto* img = dynamic_cast<const Image*>(g);
        Color c = g->color;
        Uint32 argb = Uint32(c.a * 255) << 24 | Uint32(c.r * 255) << 16 | Uint32(c.g * 255) << 8 | Uint32(c.b * 255);
        out.push_back({clipped, argb, img && img->sprite ? img->sprite->Surface() : nullptr});
    }
    return out;
}

// A plain C++ source-over blend of every area into an ARGB frame (pictures sampled nearest,
// as SDL's copies are): the floor the renderer is measured against.
void BlendAreas(const std::vector<Area>& areas, Uint32* frame) {
    std::vector<int> columns;
    for (const Area& a : areas) {
        const Uint32 tr = (a.argb >> 16) & 255, tg = (a.argb >> 8) & 255, tb = a.argb & 255, ta = a.argb >> 24;
        if (a.picture) {  // nearest source column of every target column
            columns.resize(size_t(a.box.w));
            for (int x = 0; x < a.box.w; ++x) columns[size_t(x)] = x * a.picture->w / a.box.w * 4;
        }
        for (int y = a.box.y; y < a.box.y + a.box.h; ++y) {
            Uint32* row = frame + size_t(y) * 1080 + a.box.x;
            const Uint8* src = a.picture ? static_cast<const Uint8*>(a.picture->pixels) +
                                               size_t((y - a.box.y) * a.picture->h / a.box.h) * a.picture->pitch
                                         : nullptr;
            for (int x = 0; x < a.box.w; ++x) {
                Uint32 sr = tr, sg = tg, sb = tb, sa = ta;
                if (src) {
                    const Uint8* p = src + columns[size_t(x)];  // RGBA bytes
                    sr = sr * p[0] / 255;
                    sg = sg * p[1] / 255;
                    sb = sb * p[2] / 255;
                    sa = sa * p[3] / 255;
                }
                Uint32 d = row[x], inv = 255 - sa;
                Uint32 r = (sr * sa + ((d >> 16) & 255) * inv) / 255;
                Uint32 g = (sg * sa + ((d >> 8) & 255) * inv) / 255;
                Uint32 b = (sb * sa + (d & 255) * inv) / 255;
                row[x] = 0xff000000u | r << 16 | g << 8 | b;
            }
        }
    }
}

// x / 255 rounded down, exactly, for every 16-bit x.
inline __m128i Div255(__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7); }

// Two ARGB pixels widened to 16 bits: the tinted source over the target, as BlendAreas.
inline __m128i Blend2(__m128i s, __m128i d, __m128i tint) {
    s = Div255(_mm_mullo_epi16(s, tint));
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return Div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, inv)));
}

// The same blend with SSE2, four pixels at a time (the nearest source pixels gathered into
// a row first): the same pixels as BlendAreas, the floor a SIMD compositor is held to.
void BlendAreasSse2(const std::vector<Area>& areas, Uint32* frame) {
    std::vector<int> columns;
    std::vector<Uint32> row;
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(int(0xff000000u));
    for (const Area& a : areas) {
        const short tr = short((a.argb >> 16) & 255), tg = short((a.argb >> 8) & 255), tb = short(a.argb & 255),
                    ta = short(a.argb >> 24);
        const __m128i tint = _mm_setr_epi16(tb, tg, tr, ta, tb, tg, tr, ta);
        const int w = a.box.w;
        row.assign(size_t(w), 0xffffffffu);  // a plain rect: white, tinted
        if (a.picture) {
            columns.resize(size_t(w));
            for (int x = 0; x < w; ++x) columns[size_t(x)] = x * a.picture->w / w * 4;
        }
        for (int y = a.box.y; y < a.box.y + a.box.h; ++y) {
            Uint32* dst = frame + size_t(y) * 1080 + a.box.x;
            if (a.picture) {
                const Uint8* src = static_cast<const Uint8*>(a.picture->pixels) +
                                   size_t((y - a.box.y) * a.picture->h / a.box.h) * a.picture->pitch;
                for (int x = 0; x < w; ++x) {  // RGBA bytes to ARGB
                    Uint32 p;
                    std::memcpy(&p, src + columns[size_t(x)], 4);
                    row[size_t(x)] = (p & 0xff00ff00u) | (p & 255) << 16 | ((p >> 16) & 255);
                }
            }
            int x = 0;
            for (; x + 4 <= w; x += 4) {
                __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.data() + x));
                __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
                __m128i lo = Blend2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), tint);
                __m128i hi = Blend2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), tint);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
            }
            for (; x < w; ++x) {
                __m128i s = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(row[size_t(x)])), zero);
                __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(dst[x])), zero);
                dst[x] = Uint32(_mm_cvtsi128_si32(_mm_packus_epi16(Blend2(s, d, tint), zero))) | 0xff000000u;
            }
        }
    }
}

void BM_PlainBlendSamePixels(benchmark::State& state) {
    World world(bench::Options(1));
    BuildScene(world);
    world.Step(1.f / 60);
    std::vector<Area> areas = Areas(world);
    std::vector<Uint32> frame(1080 * 1920, 0xff202024u);
    double pixels = 0;
    for (const Area& a : areas) pixels += double(a.box.w) * a.box.h;
    for (auto _ : state) {
        std::fill(frame.begin(), frame.end(), 0xff202024u);
        BlendAreas(areas, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["pixels"] = pixels;
}
BENCHMARK(BM_PlainBlendSamePixels)->Unit(benchmark::kMillisecond);

void BM_Sse2BlendSamePixels(benchmark::State& state) {
    World world(bench::Options(1));
    BuildScene(world);
    world.Step(1.f / 60);
    std::vector<Area> areas = Areas(world);
    std::vector<Uint32> frame(1080 * 1920, 0xff202024u), plain(frame);
    BlendAreas(areas, plain.data());
    BlendAreasSse2(areas, frame.data());
    if (frame != plain) {
        state.SkipWithError("the SSE2 blend's pixels differ from the plain blend's");
        return;
    }
    for (auto _ : state) {
        std::fill(frame.begin(), frame.end(), 0xff202024u);
        BlendAreasSse2(areas, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_Sse2BlendSamePixels)->Unit(benchmark::kMillisecond);

// One full-frame copy: the floor of any frame.
void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<Uint32> a(1080 * 1920, 1), b(1080 * 1920);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
