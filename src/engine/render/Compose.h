#pragma once
// Software compositing with pixman (render/ only): the scene drawer's fills and copies drawn
// straight into the target's own pixels with pixman's SIMD paths instead of SDL's per-pixel
// blitters. Pictures are kept premultiplied, as pixman reads them. A build without pixman
// (the browser build) has none of this: `Available` is false and the drawer uses SDL.
#include <cstdint>
#include <vector>

#include <SDL.h>

namespace engine::drawing {

class Compositor {
public:
    // A picture's premultiplied ARGB8888 pixels, as the compositor reads them.
    struct Picture;

    static bool Available();
    // Whether pixels of this format can be drawn into (ARGB8888, XRGB8888).
    static bool CanTarget(Uint32 sdlFormat);
    // Wraps pixels owned elsewhere; they must outlive the picture.
    static Picture* Wrap(void* pixels, int w, int h, int pitch);
    static void Release(Picture* p);
    // Straight-alpha ARGB8888 rows into premultiplied ones (`in` may equal `out`). Colours
    // round down, as SDL's blenders premultiply.
    static void Premultiply(const void* in, int inPitch, void* out, int outPitch, int w, int h);

    Compositor() = default;
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // The pixels drawn into from now on; false (and nothing drawn) for a format it cannot.
    bool SetTarget(SDL_Surface* s);
    // `box` filled with `c` (straight alpha): over what is there, or replacing it.
    void Fill(const SDL_Rect& box, const SDL_Rect& clip, SDL_Color c, bool replace);
    // The part `src` of `p` upright into the whole pixels `dst`, sampled nearest where SDL's
    // stretch samples (the same source pixel for every target pixel, whatever the clip);
    // `mod` multiplies it as SDL's colour and alpha mods do.
    void Copy(Picture* p, const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& clip, SDL_Color mod, bool replace);
    // The part `src` of `p` onto a parallelogram, turned or mirrored: the part's top-left,
    // top-right and bottom-left corners land on the given target points (sampled nearest).
    void CopyTurned(Picture* p, const SDL_Rect& src, SDL_FPoint topLeft, SDL_FPoint topRight, SDL_FPoint bottomLeft,
                    const SDL_Rect& clip, SDL_Color mod);

private:
    void Drop();
    // Composites `p` (with its transform set) over the target in `box`, `mod` applied.
    void Composite(Picture* p, const SDL_Rect& box, SDL_Color mod, bool replace, int srcX, int srcY);

    struct Target;
    Target* target_ = nullptr;
    std::vector<uint32_t> scratch_;  // a colour-tinted copy is made here before it is blended
};

}  // namespace engine::drawing
