#pragma once
// The part of a picture that shows something: the smallest box around its pixels with any
// alpha, for pictures of one figure on a transparent background (stickers).
#include <SDL.h>

namespace engine {

// The box around every pixel of `picture` whose alpha is not zero; empty (w = h = 0) when
// nothing shows. Any 32-bit format with an alpha channel.
SDL_Rect VisibleBox(SDL_Surface* picture);
// A new RGBA32 surface holding the visible box of `picture` (the caller frees it); nullptr
// when nothing shows or a surface cannot be made.
SDL_Surface* CropToVisible(SDL_Surface* picture);

}  // namespace engine
