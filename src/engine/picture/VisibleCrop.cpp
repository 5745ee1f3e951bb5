/*
 * Finds the bounds of the pixels with any alpha by scanning row by row, then copies that box into
 * a new surface. CropToVisible relies on the empty box from VisibleBox to turn away null and
 * unsupported pictures before touching them.
 */
#include "engine/picture/VisibleCrop.h"

#include <algorithm>

namespace engine {

SDL_Rect VisibleBox(SDL_Surface* picture) {
    SDL_Rect box{0, 0, 0, 0};
    if (!picture || picture->format->BytesPerPixel != 4 || !picture->format->Amask) return box;
    const Uint32 amask = picture->format->Amask;
    // Starts inside out so the first visible pixel replaces all four; right stays -1 when none is
    // found.
    int left = picture->w, right = -1, top = picture->h, bottom = -1;
    if (SDL_MUSTLOCK(picture)) SDL_LockSurface(picture);
    for (int y = 0; y < picture->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) + ptrdiff_t(y) * picture->pitch);
        int first = -1, last = -1;
        for (int x = 0; x < picture->w; ++x)
            if (row[x] & amask) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
    if (right < 0) return box;
    // Both ends are inclusive, hence the + 1: visible columns 3 to 7 give a width of 5.
    return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

SDL_Surface* CropToVisible(SDL_Surface* picture) {
    const SDL_Rect box = VisibleBox(picture);
    if (box.w <= 0 || box.h <= 0) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    // A plain copy: blending onto the empty surface would change the edge pixels.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    // The blend mode belongs to the caller's surface, so it is saved here and put back even when
    // the blit fails.
    SDL_GetSurfaceBlendMode(picture, &mode);
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_Rect src = box;
    const int failed = SDL_BlitSurface(picture, &src, out, nullptr);
    SDL_SetSurfaceBlendMode(picture, mode);
    if (failed != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

}  // namespace engine
