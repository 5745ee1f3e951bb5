// Software compositing with pixman: fills, upright copies (scaled nearest) and turned copies.
#include "engine/render/Compose.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef ATELIER_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace engine::drawing {

namespace {
// c / 255 rounded down, for c up to 255 * 255.
inline uint32_t Div255(uint32_t c) { return (c + 1 + (c >> 8)) >> 8; }
}  // namespace

// Both loops take row y at y * pitch bytes, so padding is left alone and the two pitches may
// differ. The SSE2 loop does groups of four and the scalar loop the rest, with the same rounding,
// so a pixel's result does not depend on its column.
void Compositor::Premultiply(const void* in, int inPitch, void* out, int outPitch, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(in) + ptrdiff_t(y) * inPitch);
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + ptrdiff_t(y) * outPitch);
        int x = 0;
#ifdef __SSE2__
        // Four pixels at a time in 16-bit lanes; alpha is multiplied by 255 and so kept.
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
        // Lanes run blue, green, red, alpha: `colours` blanks the alpha lane of the multiplier and
        // `full` puts 255 there.
        const __m128i colours = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0), full = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
        // Two widened pixels at once, each lane times its pixel's own alpha. The largest product,
        // 255 * 255 = 65025, fits 16 unsigned bits, and so does the rounding sum, 65025 + 1 + 254
        // = 65280, which shifts down to 255. Wider inputs would wrap.
        auto times = [&](__m128i p) {
            __m128i a = _mm_or_si128(_mm_and_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xFF), 0xFF), colours), full);
            __m128i c = _mm_mullo_epi16(p, a);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(c, one), _mm_srli_epi16(c, 8)), 8);
        };
        for (; x + 4 <= w; x += 4) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
            __m128i lo = times(_mm_unpacklo_epi8(p, zero)), hi = times(_mm_unpackhi_epi8(p, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(lo, hi));
        }
#endif
        // With a width of 7 the vector loop leaves x at 4 and this one does the last three;
        // without SSE2 it does the whole row.
        for (; x < w; ++x) {
            uint32_t p = from[x], a = p >> 24;
            // For example 0x80FF4000 has alpha 128: red 255 * 128 / 255 = 128, green 64 * 128 /
            // 255 = 32, giving 0x80802000.
            to[x] = a << 24 | Div255(((p >> 16) & 255) * a) << 16 | Div255(((p >> 8) & 255) * a) << 8 | Div255((p & 255) * a);
        }
    }
}

#ifdef ATELIER_HAVE_PIXMAN

struct Compositor::Picture {
    pixman_image_t* image = nullptr;
    // Bytes rather than pixels, since `CopyTurned` steps through them by `pitch`. They are
    // borrowed, and `Release` leaves them alone.
    uint8_t* pixels = nullptr;
    int w = 0, h = 0, pitch = 0;
};

// The fields beside `image` are the key by which `SetTarget` knows a surface it already wraps.
struct Compositor::Target {
    pixman_image_t* image = nullptr;
    void* pixels = nullptr;
    int w = 0, h = 0, pitch = 0;
    Uint32 format = 0;
};

namespace {

// Whatever is not ARGB8888 is taken as having no alpha, so `CanTarget` must have accepted the
// format first.
pixman_format_code_t FormatOf(Uint32 sdl) {
    return sdl == SDL_PIXELFORMAT_ARGB8888 ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8;
}

// False when nothing is left, and callers then draw nothing. Otherwise `out` lies inside the
// target as well as the clip.
bool Cut(SDL_Rect box, const SDL_Rect& clip, int w, int h, SDL_Rect& out) {
    SDL_Rect all{0, 0, w, h}, inClip;
    return SDL_IntersectRect(&box, &clip, &inClip) && SDL_IntersectRect(&inClip, &all, &out);
}

// 8 bits to 16 by repeating the byte: 255 * 257 = 65535 and 128 * 257 = 0x8080, so full stays
// full.
pixman_color_t Wide(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return {uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), uint16_t(a * 257)};
}

}  // namespace

bool Compositor::Available() { return true; }

bool Compositor::CanTarget(Uint32 f) { return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888; }

// The filter set here is what makes the scaled copies in `Copy` sample nearest. The result goes
// back through `Release`; it is null if pixman makes no image.
Compositor::Picture* Compositor::Wrap(void* pixels, int w, int h, int pitch) {
    pixman_image_t* image =
        pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, w, h, static_cast<uint32_t*>(pixels), pitch);
    if (!image) return nullptr;
    pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    return new Picture{image, static_cast<uint8_t*>(pixels), w, h, pitch};
}

void Compositor::Release(Picture* p) {
    if (!p) return;
    pixman_image_unref(p->image);
    delete p;
}

Compositor::~Compositor() { Drop(); }

// Clearing the pointer lets this run twice and makes the public drawing calls return early until a
// target is set.
void Compositor::Drop() {
    if (target_ && target_->image) pixman_image_unref(target_->image);
    delete target_;
    target_ = nullptr;
}

bool Compositor::SetTarget(SDL_Surface* s) {
    // A surface that needs locking has no steady pixel pointer to keep between calls, so it is
    // refused and the old target is let go.
    if (!s || !CanTarget(s->format->format) || SDL_MUSTLOCK(s)) {
        Drop();
        return false;
    }
    // Setting the same pixels again keeps the image. Every field is compared, as a new surface may
    // reuse the address with another size or layout.
    if (target_ && target_->pixels == s->pixels && target_->w == s->w && target_->h == s->h && target_->pitch == s->pitch &&
        target_->format == s->format->format)
        return true;
    // Dropped before the new image is made, so a failure leaves no target rather than the old one.
    Drop();
    pixman_image_t* image =
        pixman_image_create_bits_no_clear(FormatOf(s->format->format), s->w, s->h, static_cast<uint32_t*>(s->pixels), s->pitch);
    if (!image) return false;
    target_ = new Target{image, s->pixels, s->w, s->h, s->pitch, s->format->format};
    return true;
}

void Compositor::Fill(const SDL_Rect& box, const SDL_Rect& clip, SDL_Color c, bool replace) {
    SDL_Rect b;
    if (!target_ || !Cut(box, clip, target_->w, target_->h, b)) return;
    // pixman boxes hold two corners, the second one exclusive, where SDL holds a size.
    pixman_box32_t at{b.x, b.y, b.x + b.w, b.y + b.h};
    // Replacing writes the colour as it is; blending takes it premultiplied.
    pixman_color_t color = replace ? Wide(c.r, c.g, c.b, c.a) : Wide(c.r * c.a / 255u, c.g * c.a / 255u, c.b * c.a / 255u, c.a);
    pixman_image_fill_boxes(replace ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, target_->image, &color, 1, &at);
}

// Callers have checked `target_` and cut `box` to it. `srcX` and `srcY` are the place of the box's
// first pixel before the picture's transform is applied.
void Compositor::Composite(Picture* p, const SDL_Rect& box, SDL_Color mod, bool replace, int srcX, int srcY) {
    pixman_op_t op = replace ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    pixman_image_t* dst = target_->image;
    if (mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255) {
        pixman_image_composite32(op, p->image, nullptr, dst, srcX, srcY, 0, 0, box.x, box.y, box.w, box.h);
        return;
    }
    bool coloured = mod.r != 255 || mod.g != 255 || mod.b != 255;
    // Per channel, the mask is the tint times its alpha: a premultiplied tinted source.
    pixman_color_t m = Wide(mod.r * mod.a / 255u, mod.g * mod.a / 255u, mod.b * mod.a / 255u, mod.a);
    pixman_image_t* mask = pixman_image_create_solid_fill(&m);
    if (!mask) return;
    // With only an alpha mod, the mask's alpha scales all channels alike. When replacing, a
    // per-channel mask can write the product straight to the target, as nothing below shows
    // through.
    if (!coloured || replace) {
        pixman_image_set_component_alpha(mask, coloured);
        pixman_image_composite32(op, p->image, mask, dst, srcX, srcY, 0, 0, box.x, box.y, box.w, box.h);
        pixman_image_unref(mask);
        return;
    }
    // A colour tint blended over: the tinted pixels are made first, then blended by their
    // own alpha (a component-alpha blend would darken what is below by the tint's colour).
    scratch_.resize(size_t(box.w) * size_t(box.h));
    // The buffer is reused between calls and may hold old pixels; the SRC pass below overwrites
    // all of them before they are read.
    pixman_image_t* tinted = pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, box.w, box.h, scratch_.data(), box.w * 4);
    if (tinted) {
        pixman_image_set_component_alpha(mask, true);
        pixman_image_composite32(PIXMAN_OP_SRC, p->image, mask, tinted, srcX, srcY, 0, 0, 0, 0, box.w, box.h);
        pixman_image_composite32(PIXMAN_OP_OVER, tinted, nullptr, dst, 0, 0, 0, 0, box.x, box.y, box.w, box.h);
        pixman_image_unref(tinted);
    }
    pixman_image_unref(mask);
}

// The source is cut to the picture but `dst` is not shrunk with it, so what remains is stretched
// over the whole of `dst`.
void Compositor::Copy(Picture* p, const SDL_Rect& srcIn, const SDL_Rect& dst, const SDL_Rect& clip, SDL_Color mod,
                      bool replace) {
    SDL_Rect src, whole{0, 0, p ? p->w : 0, p ? p->h : 0}, box;
    if (!target_ || !p || !SDL_IntersectRect(&srcIn, &whole, &src) || dst.w <= 0 || dst.h <= 0 ||
        !Cut(dst, clip, target_->w, target_->h, box))
        return;
    // Same size: no transform, only an offset that skips what the clip cut off. With src.x 3,
    // dst.x 10 and box.x 15, reading starts at column 3 + 15 - 10 = 8.
    if (src.w == dst.w && src.h == dst.h) {
        pixman_image_set_transform(p->image, nullptr);
        Composite(p, box, mod, replace, src.x + box.x - dst.x, src.y + box.y - dst.y);
        return;
    }
    // SDL's stretch takes source column (x * step + step / 2) >> 16 for target column x,
    // with step = (source width << 16) / target width. pixman samples the pixel below
    // (x + 1/2) * step, less one unit: the offset makes the two the same.
    if (src.w > 32767 || src.h > 32767 || dst.w > 32767 || dst.h > 32767) return;
    // 16.16 fixed point. Three columns onto two give a step of 98304 (1.5), which takes columns
    // 49152 >> 16 = 0 and 147456 >> 16 = 2. The size limit above keeps the largest step, 32767 <<
    // 16, within int32_t.
    const int32_t stepX = int32_t((uint32_t(src.w) << 16) / uint32_t(dst.w));
    const int32_t stepY = int32_t((uint32_t(src.h) << 16) / uint32_t(dst.h));
    pixman_transform_t t{};
    t.matrix[0][0] = stepX;
    // The added unit is 1 for an even step and 0 for an odd one, whose half is rounded up already.
    t.matrix[0][2] = pixman_int_to_fixed(src.x) + 1 - (stepX & 1);
    t.matrix[1][1] = stepY;
    t.matrix[1][2] = pixman_int_to_fixed(src.y) + 1 - (stepY & 1);
    t.matrix[2][2] = pixman_fixed_1;
    pixman_image_set_transform(p->image, &t);
    // Counted from `dst`, not from the clipped box, so a clip never shifts the sampling; src.x and
    // src.y are already in the transform.
    Composite(p, box, mod, replace, box.x - dst.x, box.y - dst.y);
    pixman_image_set_transform(p->image, nullptr);
}

void Compositor::CopyTurned(Picture* p, const SDL_Rect& srcIn, SDL_FPoint tl, SDL_FPoint tr, SDL_FPoint bl,
                            const SDL_Rect& clip, SDL_Color mod) {
    SDL_Rect src, whole{0, 0, p ? p->w : 0, p ? p->h : 0};
    if (!target_ || !p || !SDL_IntersectRect(&srcIn, &whole, &src)) return;
    // The fourth corner follows from the other three, the shape being a parallelogram.
    SDL_FPoint br{tr.x + bl.x - tl.x, tr.y + bl.y - tl.y};
    float minX = std::min({tl.x, tr.x, bl.x, br.x}), maxX = std::max({tl.x, tr.x, bl.x, br.x});
    float minY = std::min({tl.y, tr.y, bl.y, br.y}), maxY = std::max({tl.y, tr.y, bl.y, br.y});
    SDL_Rect extent{int(std::floor(minX)), int(std::floor(minY)), 0, 0}, box;
    extent.w = int(std::ceil(maxX)) - extent.x;
    extent.h = int(std::ceil(maxY)) - extent.y;
    if (!Cut(extent, clip, target_->w, target_->h, box)) return;
    // Target point = corner + u * (one step along the part's rows) + v * (down its columns);
    // pixman wants the inverse, from target pixels to the part's pixels.
    pixman_f_transform forward{}, inverse{};
    // Dividing by the part's size makes u and v count source pixels. A 10 by 4 part turned a
    // quarter, with corners tl (4,0), tr (4,10) and bl (0,0), gets rows (0, -1, 4) and (1, 0, 0),
    // so its far corner (10,4) lands on (0,10).
    forward.m[0][0] = double(tr.x - tl.x) / src.w;
    forward.m[0][1] = double(bl.x - tl.x) / src.h;
    forward.m[0][2] = tl.x;
    forward.m[1][0] = double(tr.y - tl.y) / src.w;
    forward.m[1][1] = double(bl.y - tl.y) / src.h;
    forward.m[1][2] = tl.y;
    forward.m[2][2] = 1;
    pixman_transform_t t;
    // A parallelogram without area has no inverse, and one whose inverse does not fit fixed point
    // cannot be used either: nothing is drawn.
    if (!pixman_f_transform_invert(&inverse, &forward) || !pixman_transform_from_pixman_f_transform(&t, &inverse)) return;
    // The part alone, so nearest samples at its edges never reach pixels beside it.
    pixman_image_t* part = pixman_image_create_bits_no_clear(
        PIXMAN_a8r8g8b8, src.w, src.h, reinterpret_cast<uint32_t*>(p->pixels + ptrdiff_t(src.y) * p->pitch + src.x * 4),
        p->pitch);
    if (!part) return;
    pixman_image_set_filter(part, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_transform(part, &t);
    Picture view{part, p->pixels, src.w, src.h, p->pitch};
    // The transform takes target pixels, so the box's own position is the source position.
    // Blending matters here: box pixels outside the parallelogram sample as transparent and leave
    // the target as it was, where replacing would clear them.
    Composite(&view, box, mod, false, box.x, box.y);
    // `view` lives on the stack, so only its image is given back here; `Release` would delete it.
    pixman_image_unref(part);
}

#else  // no pixman: the drawer draws with SDL

// Empty bodies complete the types the header declares. `SetTarget` fails and `Wrap` gives null in
// this build, so `target_` stays null; `Premultiply` above works all the same.
struct Compositor::Picture {};
struct Compositor::Target {};
bool Compositor::Available() { return false; }
bool Compositor::CanTarget(Uint32) { return false; }
Compositor::Picture* Compositor::Wrap(void*, int, int, int) { return nullptr; }
void Compositor::Release(Picture*) {}
Compositor::~Compositor() = default;
void Compositor::Drop() {
    target_ = nullptr;
    scratch_.clear();
}
bool Compositor::SetTarget(SDL_Surface*) { return false; }
void Compositor::Fill(const SDL_Rect&, const SDL_Rect&, SDL_Color, bool) {}
void Compositor::Composite(Picture*, const SDL_Rect&, SDL_Color, bool, int, int) {}
void Compositor::Copy(Picture*, const SDL_Rect&, const SDL_Rect&, const SDL_Rect&, SDL_Color, bool) {}
void Compositor::CopyTurned(Picture*, const SDL_Rect&, SDL_FPoint, SDL_FPoint, SDL_FPoint, const SDL_Rect&, SDL_Color) {}

#endif

}  // namespace engine::drawing
