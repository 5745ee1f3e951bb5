#include "engine/picture/PngWriter.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include <png.h>
#include <SDL.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {

struct Rows {
    png_bytep* rows;
    int w, h;
    bool bgr;        // bytes in memory are B, G, R, A
    bool withAlpha;  // false: the fourth byte of each pixel is dropped
};

// libpng reports errors by longjmp, so this part keeps to plain C data only.
bool EncodeRows(FILE* file, const Rows& in, PngSpeed speed, const char** error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) { *error = "out of memory"; return false; }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = "encoder failed (disk full?)";
        return false;
    }
    png_init_io(png, file);
    if (speed == PngSpeed::Fast) {
        // Level 1 with the one UP filter encodes a full frame about 3.7x faster than
        // libpng's defaults, for files a fifth to a third larger.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(in.w), static_cast<png_uint_32>(in.h), 8,
                 in.withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows stay 4 bytes a pixel: libpng drops the filler and swaps the order itself, which
    // spares a converted copy of the whole frame.
    if (!in.withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    if (in.bgr) png_set_bgr(png);
    png_write_image(png, in.rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, SDL_Surface* surface, bool withAlpha, PngSpeed speed) {
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        spdlog::error("png {}: nothing to write", path);
        return false;
    }
    // RGBA and BGRA bytes are written as they are; anything else is converted first.
    Uint32 format = surface->format->format;
    bool bgr = format == SDL_PIXELFORMAT_BGRA32;
    SDL_Surface* converted = nullptr;
    if (format != SDL_PIXELFORMAT_RGBA32 && !bgr) {
        converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        if (!converted) {
            spdlog::error("png {}: cannot convert pixels: {}", path, SDL_GetError());
            return false;
        }
    }
    SDL_Surface* pixels = converted ? converted : surface;
    std::vector<png_bytep> rows(static_cast<size_t>(pixels->h));
    for (int y = 0; y < pixels->h; ++y)
        rows[static_cast<size_t>(y)] = static_cast<png_bytep>(pixels->pixels) + static_cast<ptrdiff_t>(y) * pixels->pitch;

    std::string temp = path + ".part";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        spdlog::error("png {}: cannot create file", path);
        SDL_FreeSurface(converted);
        return false;
    }
    const char* error = nullptr;
    bool ok = EncodeRows(file, {rows.data(), pixels->w, pixels->h, bgr, withAlpha}, speed, &error);
    SDL_FreeSurface(converted);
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
