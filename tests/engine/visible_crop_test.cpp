// Stickers are cut to what shows: the box is tight and the transparent pixels stay so.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/picture/VisibleCrop.h"

namespace {

// Gives a 32-bit surface with every byte zero, so each pixel starts fully transparent and a test
// lights only the ones it names. The caller owns the surface and frees it.
SDL_Surface* Blank(int w, int h, Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    SDL_FillRect(s, nullptr, 0);
    return s;
}

void Put(SDL_Surface* s, int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    // The pitch counts bytes, so the row is found through a byte pointer first; x then steps in
    // whole 32-bit pixels.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    row[x] = SDL_MapRGBA(s->format, r, g, b, a);
}

Uint8 AlphaAt(SDL_Surface* s, int x, int y) {
    Uint8 r, g, b, a;
    SDL_GetRGBA(reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x], s->format, &r, &g, &b, &a);
    return a;
}

}  // namespace

TEST(VisibleCrop, TheBoxHoldsEveryPixelThatShowsAndNoMore) {
    struct Case {
        const char* what;
        std::vector<SDL_Point> lit;
        SDL_Rect want;
    };
    // Width and height count both end pixels: the diagonal spans x 3 to 8 and y 2 to 9, so 6 by 8.
    const Case cases[] = {
        {"one pixel", {{5, 7}}, {5, 7, 1, 1}},
        {"corners of the picture", {{0, 0}, {19, 11}}, {0, 0, 20, 12}},
        {"a diagonal", {{3, 2}, {8, 9}, {6, 4}}, {3, 2, 6, 8}},
        {"nothing", {}, {0, 0, 0, 0}},
    };
    for (Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SDL_Surface* s = Blank(20, 12, format);
            for (auto p : c.lit) Put(s, p.x, p.y, 200, 10, 10, 1);  // the faintest alpha still shows
            SDL_Rect box = engine::VisibleBox(s);
            EXPECT_EQ(box.x, c.want.x);
            EXPECT_EQ(box.y, c.want.y);
            EXPECT_EQ(box.w, c.want.w);
            EXPECT_EQ(box.h, c.want.h);
            SDL_FreeSurface(s);
        }
    }
}

TEST(VisibleCrop, TheCropKeepsPixelsAndTransparencyExactly) {
    SDL_Surface* s = Blank(30, 30, SDL_PIXELFORMAT_ARGB8888);
    Put(s, 10, 10, 255, 0, 0, 255);
    Put(s, 14, 16, 0, 0, 255, 128);  // a half-transparent edge: copied, not blended
    SDL_Surface* out = engine::CropToVisible(s);
    ASSERT_TRUE(out);
    // The lit pixels span x 10 to 14 and y 10 to 16, so 5 by 7, and the source's (14, 16) lands on
    // (4, 6).
    EXPECT_EQ(out->w, 5);
    EXPECT_EQ(out->h, 7);
    EXPECT_EQ(AlphaAt(out, 0, 0), 255);
    EXPECT_EQ(AlphaAt(out, 4, 6), 128);
    Uint8 r, g, b, a;
    // The alpha alone would not tell a copy from a blend: blended over clear pixels it is still
    // 128, but the blue would drop from 255 to about 128.
    SDL_GetRGBA(reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + 6 * out->pitch)[4], out->format, &r, &g, &b, &a);
    EXPECT_EQ(b, 255);
    for (int y = 0; y < out->h; ++y)
        for (int x = 0; x < out->w; ++x)
            if (!(x == 0 && y == 0) && !(x == 4 && y == 6)) {
                EXPECT_EQ(AlphaAt(out, x, y), 0) << x << "," << y;
            }
    SDL_FreeSurface(out);
    SDL_FreeSurface(s);
    // With no pixel showing there is no crop to own, so only the source is freed.
    SDL_Surface* empty = Blank(4, 4, SDL_PIXELFORMAT_RGBA32);
    EXPECT_EQ(engine::CropToVisible(empty), nullptr);
    SDL_FreeSurface(empty);
}
