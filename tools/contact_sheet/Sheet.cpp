/*
 * Lays pictures out on a grid and saves the result as one PNG. The constructor allocates the
 * surface and paints the white cells, Draw then fits one picture into the cell its index selects,
 * and Save writes what has been drawn so far. Draw repeats the constructor's cell arithmetic, so
 * the 4 pixel margin has to change in both.
 */
#include "Sheet.h"

#include <SDL_image.h>

#include <algorithm>

#include <spdlog/spdlog.h>

namespace sheet {

Sheet::Sheet(int count, int columns, int cellW, int cellH) : columns_(columns), cellW_(cellW), cellH_(cellH) {
    // Rounds up to whole rows: 13 pictures in 6 columns give 18 / 6 = 3. An empty set still gets
    // one row, so the surface has a height.
    const int rows = std::max(1, (count + columns - 1) / columns);
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, columns * cellW, rows * cellH, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(surface_.get(), nullptr, SDL_MapRGBA(surface_->format, 0xfb, 0xf3, 0xf8, 0xff));
    for (int i = 0; i < rows * columns; ++i) {
        SDL_Rect cell{(i % columns) * cellW + 4, (i / columns) * cellH + 4, cellW - 8, cellH - 8};
        SDL_FillRect(surface_.get(), &cell, SDL_MapRGBA(surface_->format, 0xff, 0xff, 0xff, 0xff));
    }
}

void Sheet::Draw(int index, SDL_Surface* picture) {
    if (!picture) return;
    // The smaller ratio wins so that both sides fit: a 540x960 picture in a 270x480 cell is
    // limited by 262 / 540, which makes it 465 high and puts it 7 pixels below the cell's top.
    const double scale = std::min(static_cast<double>(cellW_ - 8) / picture->w,
                                  static_cast<double>(cellH_ - 8) / picture->h);
    const int w = static_cast<int>(picture->w * scale), h = static_cast<int>(picture->h * scale);
    SDL_Rect dst{(index % columns_) * cellW_ + (cellW_ - w) / 2, (index / columns_) * cellH_ + (cellH_ - h) / 2, w, h};
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_BlitScaled(picture, nullptr, surface_.get(), &dst);
}

bool Sheet::Save(const std::filesystem::path& file) const {
    if (IMG_SavePNG(surface_.get(), file.c_str()) != 0) {
        spdlog::error("{}: {}", file.string(), IMG_GetError());
        return false;
    }
    return true;
}

SDL_Color ParseColour(const std::string& hex) {
    SDL_Color c{0x99, 0x99, 0x99, 0xff};
    // Checking length and digits first means stoul cannot throw; a leading '#' also ends in grey.
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return c;
    const auto v = std::stoul(hex, nullptr, 16);
    // The casts keep the low byte: "c98b5a" gives c9, then 8b out of c98b, then 5a.
    c.r = static_cast<Uint8>(v >> 16);
    c.g = static_cast<Uint8>(v >> 8);
    c.b = static_cast<Uint8>(v);
    return c;
}

}  // namespace sheet
