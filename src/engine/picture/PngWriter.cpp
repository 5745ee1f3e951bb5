#include "engine/picture/PngWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#if ATELIER_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif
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

// libpng: at its defaults for comparison in the benchmarks, or `fast` (level 1, UP) where
// there is no libdeflate (the browser build). libpng reports errors by longjmp, so this
// part keeps to plain C data only.
bool EncodeLibpng(FILE* file, const Rows& in, bool fast, const char** error) {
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
    if (fast) {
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

// Whether every pixel's fourth byte (alpha in RGBA and BGRA) is 255. Stops at the first
// that is not.
bool Opaque(const png_bytep* rows, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* px = rows[y];
        uint32_t all = 0xFFFFFFFFu;
        for (int x = 0; x < w; ++x, px += 4) all &= 0x00FFFFFFu | uint32_t(px[3]) << 24;
        if (all >> 24 != 0xFFu) return false;
    }
    return true;
}

#if ATELIER_HAVE_LIBDEFLATE
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.insert(out.end(), b, b + 4);
}

// One chunk: length, type, data, and the CRC of type and data.
bool WriteChunk(FILE* file, const char type[4], const uint8_t* data, size_t size) {
    std::vector<uint8_t> head;
    Put32(head, uint32_t(size));
    head.insert(head.end(), type, type + 4);
    uint32_t crc = libdeflate_crc32(0, type, 4);
    if (size) crc = libdeflate_crc32(crc, data, size);
    std::vector<uint8_t> tail;
    Put32(tail, crc);
    return std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
           (size == 0 || std::fwrite(data, 1, size, file) == size) &&
           std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
}

// The game's encoder: every row UP-filtered into one buffer, compressed in one call by
// libdeflate, and the few chunks of the file written here. On a room frame libdeflate's
// level 2 is faster than its level 1 (another match finder) and than zlib's level 1, for a
// file a tenth smaller; the cost is one filtered copy of the frame while it encodes.
bool EncodeDeflate(FILE* file, const Rows& in, const char** error) {
    const size_t w = size_t(in.w), h = size_t(in.h), bpp = in.withAlpha ? 4 : 3;
    const size_t stride = 1 + w * bpp;
    const size_t rawSize = stride * h;
    std::unique_ptr<uint8_t[]> raw(new uint8_t[rawSize]);  // every byte is written below
    const int r = in.bgr ? 2 : 0, b = in.bgr ? 0 : 2;  // where red and blue sit
    const std::vector<uint8_t> none(w * 4);  // above the first row
    for (size_t y = 0; y < h; ++y) {
        uint8_t* out = raw.get() + y * stride;
        *out++ = 2;  // UP: each byte less the one above it
        const uint8_t* px = in.rows[y];
        const uint8_t* up = y ? in.rows[y - 1] : none.data();
        if (bpp == 4) {
            // A pixel at a time as one word (the loop vectorises): bytes subtracted without
            // borrowing from their neighbours, red and blue swapped for BGRA rows.
            for (size_t x = 0; x < w; ++x, px += 4, up += 4, out += 4) {
                uint32_t a, u;
                std::memcpy(&a, px, 4);
                std::memcpy(&u, up, 4);
                if (in.bgr) {
                    a = (a & 0xFF00FF00u) | ((a >> 16) & 0xFFu) | ((a & 0xFFu) << 16);
                    u = (u & 0xFF00FF00u) | ((u >> 16) & 0xFFu) | ((u & 0xFFu) << 16);
                }
                const uint32_t d = ((a | 0x80808080u) - (u & 0x7F7F7F7Fu)) ^ ((a ^ ~u) & 0x80808080u);
                std::memcpy(out, &d, 4);
            }
        } else {
            for (size_t x = 0; x < w; ++x, px += 4, up += 4, out += 3) {
                out[0] = uint8_t(px[r] - up[r]);
                out[1] = uint8_t(px[1] - up[1]);
                out[2] = uint8_t(px[b] - up[b]);
            }
        }
    }
    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> zip(libdeflate_alloc_compressor(2),
                                                                                        &libdeflate_free_compressor);
    if (!zip) {
        *error = "out of memory";
        return false;
    }
    // Left uninitialised: the bound is the raw size, and only the pages written count.
    const size_t bound = libdeflate_zlib_compress_bound(zip.get(), rawSize);
    std::unique_ptr<uint8_t[]> packed(new uint8_t[bound]);
    const size_t n = libdeflate_zlib_compress(zip.get(), raw.get(), rawSize, packed.get(), bound);
    if (n == 0) {
        *error = "compression failed";
        return false;
    }
    std::vector<uint8_t> ihdr;
    Put32(ihdr, uint32_t(w));
    Put32(ihdr, uint32_t(h));
    const uint8_t rest[5] = {8, uint8_t(in.withAlpha ? 6 : 2), 0, 0, 0};  // depth, RGBA / RGB, deflate, adaptive, none
    ihdr.insert(ihdr.end(), rest, rest + 5);
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::fwrite(kSignature, 1, 8, file) != 8 || !WriteChunk(file, "IHDR", ihdr.data(), ihdr.size()) ||
        !WriteChunk(file, "IDAT", packed.get(), n) || !WriteChunk(file, "IEND", nullptr, 0)) {
        *error = "cannot write (disk full?)";
        return false;
    }
    return true;
}
#endif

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
    // A frame with nothing see-through reads back the same without its alpha: a quarter
    // less to filter and compress (a shot of a screen is opaque).
    if (withAlpha && Opaque(rows.data(), pixels->w, pixels->h)) withAlpha = false;
    const Rows in{rows.data(), pixels->w, pixels->h, bgr, withAlpha};
#if ATELIER_HAVE_LIBDEFLATE
    bool ok = speed == PngSpeed::Fast ? EncodeDeflate(file, in, &error) : EncodeLibpng(file, in, false, &error);
#else
    bool ok = EncodeLibpng(file, in, speed == PngSpeed::Fast, &error);
#endif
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
