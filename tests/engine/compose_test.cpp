// Software compositing with pixman against SDL's own blitters: the same scenes, drawn both
// ways headless, give the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr int kW = 120, kH = 90;

// Every pixel its own colour, so a copy sampled from the wrong source pixel shows.
SpritePtr Pattern(int w, int h, bool alpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = uint8_t((x * 7 + y * 13) * 5);
            p[3] = alpha ? uint8_t(30 + (x + y) * 225 / (w + h - 2)) : 255;
        }
    return std::make_shared<Sprite>(alpha ? "soft" : "solid", s);
}

enum class What { Fill, Solid, Soft, Large, Label };

struct Piece {
    Rect at;  // screen units from the bottom left
    Color color = Color::White();
    What what = What::Fill;
    float angle = 0;
    bool mirrored = false;
    Rect mask{0, 0, 0, 0};  // with a width: drawn inside a mask of this rect
};

struct Scene {
    const char* name;
    Vec2 screen;
    std::vector<Piece> pieces;
};

void Build(World& world, const std::vector<Piece>& pieces) {
    Node* canvas = world.CreateNode("Canvas").get();
    canvas->AddComponent<Canvas>();
    SpritePtr solid = Pattern(23, 17, false), soft = Pattern(23, 17, true), large = Pattern(46, 34, false);
    for (const Piece& p : pieces) {
        Node* parent = canvas;
        Vec2 origin{0, 0};
        if (p.mask.w > 0) {
            parent = canvas->CreateChild("Mask").get();
            auto& rt = parent->rect();
            rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
            rt.anchoredPosition = {p.mask.x, p.mask.y};
            rt.sizeDelta = {p.mask.w, p.mask.h};
            parent->AddComponent<RectMask>();
            origin = {p.mask.x, p.mask.y};
        }
        Node* n = parent->CreateChild("Piece").get();
        auto& rt = n->rect();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0.5f, 0.5f};
        rt.anchoredPosition = {p.at.x - origin.x + p.at.w / 2, p.at.y - origin.y + p.at.h / 2};
        rt.sizeDelta = {p.at.w, p.at.h};
        rt.localEulerAngles.z = p.angle;
        if (p.mirrored) rt.localScale = {-1, 1, 1};
        if (p.what == What::Label) {
            Text* t = n->AddComponent<Text>();
            t->text = "Ag 甜心";
            t->fontSize = 14;
            t->color = p.color;
            continue;
        }
        Image* img = n->AddComponent<Image>();
        img->color = p.color;
        if (p.what == What::Solid) img->sprite = solid;
        if (p.what == What::Soft) img->sprite = soft;
        if (p.what == What::Large) img->sprite = large;
    }
}

// The scene drawn on a headless frame of kW x kH, RGBA32 (the caller frees it).
SDL_Surface* Drawn(const Scene& scene, bool pixman, bool tintCopies = true) {
    World world({scene.screen, ATELIER_TEST_ASSETS, 1});
    Build(world, scene.pieces);
    auto r = Renderer::CreateHeadless(kW, kH);
    r->SetCompositing(pixman);
    r->SetTintCopies(tintCopies);
    EXPECT_EQ(r->Composites(), pixman);
    world.Step(0);
    r->Render(world);
    return r->ReadPixels();
}

struct Difference {
    int most = 0;
    long pixels = 0;  // pixels with any colour channel apart
};

// The colour channels: over an opaque frame SDL lets alpha sink to 253 where it blends.
Difference Compare(SDL_Surface* a, SDL_Surface* b) {
    Difference d;
    for (int y = 0; y < a->h; ++y) {
        auto* pa = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
        auto* pb = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w; ++x) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(pa[x * 4 + c]) - int(pb[x * 4 + c])));
            d.most = std::max(d.most, worst);
            d.pixels += worst > 0;
        }
    }
    return d;
}

const Vec2 kScreen{float(kW), float(kH)};

bool Opaque(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3] != 255) return false;
    return true;
}

// SDL blends through approximations of its own (a shift by 8 for a division by 255, each
// step rounded down; its own paths disagree by 2), so where pictures overlap its colours
// drift up to 3 steps from pixman's, which stay within one of the exact blend (below).
TEST(Compositing, DrawsWhatSdlDraws) {
    const Color kTint{1, 0.5f, 0.2f, 1}, kFadedTint{0.3f, 1, 0.6f, 0.7f}, kHalf{1, 1, 1, 0.5f};
    const Scene scenes[] = {
        {"fills", kScreen,
         {{{3.6f, 2.2f, 40.7f, 30.9f}, {1, 0, 0, 1}},
          {{20.3f, 10.8f, 50, 40}, {0, 0.5f, 1, 0.6f}},
          {{70.2f, 5, 0.6f, 50}, {0, 1, 0, 0.8f}},
          {{-4.5f, 60.5f, 30, 40}, {0.9f, 0.8f, 0.1f, 0.35f}}}},
        {"pictures at their own size", kScreen,
         {{{5, 5, 23, 17}, Color::White(), What::Solid},
          {{40.5f, 30.7f, 23, 17}, Color::White(), What::Soft},
          {{50.2f, 35.1f, 23, 17}, Color::White(), What::Soft}}},
        {"scaled pictures", kScreen,
         {{{2.2f, 3.3f, 61.7f, 40.1f}, Color::White(), What::Solid},
          {{60.1f, 50.9f, 11.5f, 9.5f}, Color::White(), What::Soft},
          {{30, 40, 97.3f, 20.4f}, Color::White(), What::Soft},  // past the right edge
          {{70.4f, 4.6f, 46.0f, 34.0f}, Color::White(), What::Soft},
          {{90.2f, 60.3f, 23, 17}, Color::White(), What::Large},  // every target pixel on a source edge
          {{2.5f, 70.5f, 15.3f, 11.3f}, Color::White(), What::Large},
          {{110.2f, 30, 1.5f, 20}, Color::White(), What::Solid}}},  // one pixel wide
        {"tinted and faded", kScreen,
         {{{10, 10, 50, 40}, kTint, What::Soft},
          {{50, 30, 40, 30}, kFadedTint, What::Solid},
          {{5.5f, 50.3f, 23, 17}, kHalf, What::Soft},
          {{80, 60, 23, 17}, kFadedTint, What::Soft},
          {{70, 10, 30, 20}, kHalf, What::Solid}}},
        {"off the edges", kScreen,
         {{{-10.6f, -5.2f, 40, 30}, Color::White(), What::Solid},
          {{-7.5f, 60, 23, 17}, Color::White(), What::Soft},
          {{100.5f, 80.5f, 23, 17}, kTint, What::Soft}}},
        {"labels", kScreen,
         {{{5, 50, 100, 30}, {0.2f, 0.1f, 0.6f, 1}, What::Label},
          {{10, 10, 100, 30}, {1, 1, 1, 0.6f}, What::Label}}},
        {"quarter turns and mirrors", kScreen,
         {{{10, 10, 23, 17}, Color::White(), What::Soft, 90},
          {{50, 10, 23, 17}, Color::White(), What::Solid, 180},
          {{10, 50, 23, 17}, Color::White(), What::Soft, 0, true},
          {{50, 50, 23, 17}, kHalf, What::Solid, 270}}},
        {"a larger world scaled to the frame", {180, 135},
         {{{3.6f, 2.2f, 40.7f, 30.9f}, {1, 0, 0, 1}},
          {{20.3f, 10.8f, 50, 40}, Color::White(), What::Soft},
          {{90, 60, 23, 17}, kTint, What::Solid}}},
    };
    for (const Scene& scene : scenes)
        for (bool tintCopies : {true, false}) {
            SCOPED_TRACE(std::string(scene.name) + (tintCopies ? ", tinted copies" : ", tints modulated"));
            SDL_Surface* sdl = Drawn(scene, false, tintCopies);
            SDL_Surface* pixman = Drawn(scene, true, tintCopies);
            ASSERT_TRUE(sdl && pixman);
            Difference d = Compare(sdl, pixman);
            EXPECT_LE(d.most, 3) << d.pixels << " pixels differ";
            EXPECT_TRUE(Opaque(pixman)) << "blending over an opaque frame keeps it opaque";
            SDL_FreeSurface(sdl);
            SDL_FreeSurface(pixman);
        }
}

// Over the opaque background, a picture at its own size lands as the exact blend of its
// straight-alpha pixels, to the nearest step.
TEST(Compositing, APictureBlendsAsItsStraightAlphaSays) {
    SDL_Surface* frame = Drawn({"soft", kScreen, {{{10, 10, 23, 17}, Color::White(), What::Soft}}}, true);
    ASSERT_NE(frame, nullptr);
    SpritePtr soft = Pattern(23, 17, true);
    const double background[3] = {32, 32, 36};  // the frame's clear colour
    int worst = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) {
            auto* s = static_cast<const uint8_t*>(soft->Surface()->pixels) + y * soft->Surface()->pitch + x * 4;
            auto* d = static_cast<const uint8_t*>(frame->pixels) + (kH - 10 - 17 + y) * frame->pitch + (10 + x) * 4;
            double a = s[3] / 255.0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(d[c]) - int(std::lround(s[c] * a + background[c] * (1 - a)))));
        }
    EXPECT_LE(worst, 1);
    SDL_FreeSurface(frame);
}

// SDL's software renderer cuts a scaled copy's source with rounding, so a masked picture
// was a pixel off the same picture whole; pixman samples each pixel the same either way.
TEST(Compositing, AScaledPictureCutByAMaskKeepsThePixelsItHasWhole) {
    const Piece whole{{7.3f, 5.6f, 75.7f, 61.2f}, Color::White(), What::Solid};
    for (Rect mask : {Rect{21.5f, 17.2f, 40.3f, 33.9f}, Rect{0, 40.5f, 60.2f, 30}, Rect{50.5f, 0, 50, 50}}) {
        Piece cut = whole;
        cut.mask = mask;
        SDL_Surface* a = Drawn({"whole", kScreen, {whole}}, true);
        SDL_Surface* b = Drawn({"cut", kScreen, {cut}}, true);
        ASSERT_TRUE(a && b);
        // The mask's inside, a pixel in from its edges, in rows from the top.
        int x0 = int(mask.x) + 1, x1 = int(mask.x + mask.w) - 1;
        int y0 = kH - int(mask.y + mask.h) + 1, y1 = kH - int(mask.y) - 1;
        long differ = 0;
        for (int y = y0; y < y1; ++y)
            differ += std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch + x0 * 4,
                                  static_cast<uint8_t*>(b->pixels) + y * b->pitch + x0 * 4, size_t(x1 - x0) * 4) != 0;
        EXPECT_EQ(differ, 0) << "rows inside the mask at " << mask.x << ", " << mask.y;
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
}

}  // namespace
}  // namespace engine
