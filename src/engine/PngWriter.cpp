/*
 * Converts a surface to 8-bit RGB or RGBA rows and streams them through libpng into a side file
 * that takes the final name on success. WritePng owns the converted copy, the FILE and the side
 * file, while EncodeRows owns just the libpng structs and hands back a fixed message on failure.
 * The caller's surface is neither changed nor freed.
 */
#include "engine/PngWriter.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include <png.h>
#include <SDL.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {

// libpng reports errors by longjmp, so this part keeps to plain C data only.
bool EncodeRows(FILE* file, png_bytep* rows, int w, int h, bool withAlpha, const char** error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) { *error = "out of memory"; return false; }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *error = "out of memory";
        return false;
    }
    // An error in the libpng calls below returns here with a nonzero value, so the structs are
    // freed here; the file stays open for WritePng to close.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = "encoder failed (disk full?)";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, SDL_Surface* surface, bool withAlpha) {
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        spdlog::error("png {}: nothing to write", path);
        return false;
    }
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(surface, withAlpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0);
    if (!pixels) {
        spdlog::error("png {}: cannot convert pixels: {}", path, SDL_GetError());
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(pixels->h));
    // Rows are reached by pitch, as SDL may pad them: 5 RGB pixels take 15 bytes, yet the next row
    // can start at 16.
    for (int y = 0; y < pixels->h; ++y)
        rows[static_cast<size_t>(y)] = static_cast<png_bytep>(pixels->pixels) + static_cast<ptrdiff_t>(y) * pixels->pitch;

    std::string temp = path + ".part";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        spdlog::error("png {}: cannot create file", path);
        SDL_FreeSurface(pixels);
        return false;
    }
    const char* error = nullptr;
    bool ok = EncodeRows(file, rows.data(), pixels->w, pixels->h, withAlpha, &error);
    SDL_FreeSurface(pixels);
    // Closing flushes buffered bytes, so a full disk may show up as late as this. fclose stands
    // first in the test so that it also runs after a failed encode, whose own message is then
    // kept.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = "cannot finish writing";
    }
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        if (ec) {
            ok = false;
            error = "cannot move the finished file into place";
        }
    }
    if (!ok) {
        std::filesystem::remove(temp, ec);
        spdlog::error("png {}: {}", path, error ? error : "unknown error");
    }
    return ok;
}

}  // namespace engine
