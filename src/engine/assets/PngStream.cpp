/*
 * Decodes a PNG in slices through libpng's push reader, so a caller can spread one picture over
 * several calls. The constructor checks the data and sets up a Reader; Step feeds it more bytes,
 * and libpng calls back into OnInfo, OnRow and OnEnd, which fill the surface and set done_. Take
 * then hands the surface to a Sprite. The encoded bytes are not copied, so they must outlive the
 * last Step. After a failure Step returns false and Take returns nullptr.
 */
#include "engine/assets/PngStream.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>

#include <SDL.h>
#include <png.h>
#include <spdlog/spdlog.h>

namespace engine {

struct PngStream::Reader {
    PngStream* owner = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    SDL_Surface* surface = nullptr;
    char error[160] = {};

    ~Reader() {
        // Both calls accept null, so a half-built Reader can be deleted, and so can one whose
        // surface Take has moved out.
        png_destroy_read_struct(&png, &info, nullptr);
        SDL_FreeSurface(surface);
    }

    static Reader& Of(png_structp png) { return *static_cast<Reader*>(png_get_progressive_ptr(png)); }

    static void OnError(png_structp png, png_const_charp message) {
        auto* r = static_cast<Reader*>(png_get_error_ptr(png));
        std::snprintf(r->error, sizeof r->error, "%s", message ? message : "unknown error");
        // libpng requires that this handler not return; during decoding the jump lands in the
        // setjmp of Step, also for png_error calls made in OnInfo.
        png_longjmp(png, 1);
    }
    static void OnWarning(png_structp, png_const_charp) {}

    // Every picture becomes 8-bit RGBA, the layout Sprite::Decode hands out.
    static void OnInfo(png_structp png, png_infop info) {
        Reader& r = Of(png);
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row layout");
        r.surface = SDL_CreateRGBSurfaceWithFormat(0, int(w), int(h), 32, SDL_PIXELFORMAT_RGBA32);
        if (!r.surface) png_error(png, "out of memory for the pixels");
        // Rows a pass leaves alone start cleared, as the one-call reader leaves them.
        std::memset(r.surface->pixels, 0, size_t(r.surface->pitch) * size_t(h));
    }

    static void OnRow(png_structp png, png_bytep row, png_uint_32 y, int) {
        Reader& r = Of(png);
        if (!r.surface || y >= png_uint_32(r.surface->h)) return;
        // In an interlaced picture a row can arrive in several passes, and this merges the new
        // pixels into those already there.
        png_progressive_combine_row(png, static_cast<png_bytep>(r.surface->pixels) + size_t(y) * size_t(r.surface->pitch), row);
    }

    static void OnEnd(png_structp png, png_infop) { Of(png).owner->done_ = true; }
};

PngStream::PngStream(std::string name, const void* data, size_t size)
    : name_(std::move(name)), data_(static_cast<const unsigned char*>(data)), size_(size) {
    if (const char* why = Sprite::Refusal(data, size)) {
        failed_ = true;
        if (!data || size == 0 || size > INT_MAX) spdlog::error("picture '{}': {}", name_, why);
        else spdlog::error("picture '{}': {}, refused", name_, why);
        return;
    }
    reader_ = new Reader;
    reader_->owner = this;
    reader_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reader_, &Reader::OnError, &Reader::OnWarning);
    if (reader_->png) reader_->info = png_create_info_struct(reader_->png);
    if (!reader_->info) {
        Fail("out of memory");
        return;
    }
    png_set_progressive_read_fn(reader_->png, reader_, &Reader::OnInfo, &Reader::OnRow, &Reader::OnEnd);
}

PngStream::~PngStream() { delete reader_; }

void PngStream::Fail(const char* why) {
    failed_ = true;
    spdlog::error("picture '{}': cannot decode: {}", name_, why);
    // why may point into this reader's error buffer, so the message is logged before the delete.
    delete reader_;
    reader_ = nullptr;
}

bool PngStream::Step(size_t bytes) {
    if (failed_ || done_) return false;
    // A request for 0 still feeds one byte, so repeated calls come to an end. The last slice is
    // cut to what is left: with 900 of 1000 fed, asking for 256 gives 100.
    const size_t n = std::min(bytes == 0 ? size_t(1) : bytes, size_ - fed_);
    png_structp png = reader_->png;
    png_infop info = reader_->info;
    // Nothing with a destructor lives in this frame: libpng leaves it by longjmp on errors.
    if (setjmp(png_jmpbuf(png))) {
        Fail(reader_->error);
        return false;
    }
    png_process_data(png, info, const_cast<png_bytep>(data_ + fed_), n);
    fed_ += n;
    if (!done_ && fed_ == size_) {
        Fail("the data ends before the picture");
        return false;
    }
    return !done_;
}

SpritePtr PngStream::Take() {
    if (!done_ || !reader_ || !reader_->surface) return nullptr;
    SDL_Surface* surface = reader_->surface;
    // Clearing the pointer leaves the Sprite as sole owner; otherwise the Reader would free the
    // same pixels. A second Take finds no surface and returns nullptr.
    reader_->surface = nullptr;
    return std::make_shared<Sprite>(std::move(name_), surface);
}

}  // namespace engine
