#include "engine/assets/Sprite.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/spdlog.h>

namespace engine {

Sprite::Sprite(std::string name, SDL_Surface* surface) : name_(std::move(name)), surface_(surface) {
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

Sprite::~Sprite() { SDL_FreeSurface(surface_); }

bool Sprite::SetFrame(int frameWidth, int frameHeight, int offsetX, int offsetY) {
    if (!surface_ || offsetX < 0 || offsetY < 0 || offsetX + surface_->w > frameWidth ||
        offsetY + surface_->h > frameHeight)
        return false;
    width_ = frameWidth;
    height_ = frameHeight;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    cropped_ = frameWidth != surface_->w || frameHeight != surface_->h;
    return true;
}

void Sprite::Unload() {
    if (!surface_) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    ++version_;
}

SpritePtr Sprite::Detach() {
    auto moved = std::make_shared<Sprite>(name_, surface_);
    moved->width_ = width_;
    moved->height_ = height_;
    moved->offsetX_ = offsetX_;
    moved->offsetY_ = offsetY_;
    moved->cropped_ = cropped_;
    surface_ = nullptr;
    ++version_;
    return moved;
}

namespace {

Sprite::DecodeObserver& Observer() {
    static Sprite::DecodeObserver observer;
    return observer;
}

// Why the data cannot be decoded safely, or nullptr. Every picture of the game is a PNG, and
// only PNG is decoded: the image library's other readers (its SVG one leaks, for one) are
// not worth exposing to downloaded bundles. The decoder allocates the whole picture from
// the header's size before reading a pixel, so a few bytes could ask for gigabytes; the
// sides are checked first.
const char* ImplausibleHeader(const unsigned char* p, size_t size) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 33 || std::memcmp(p, kSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return "not a PNG picture";
    auto be32 = [&](size_t at) {
        return (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) | p[at + 3];
    };
    if (be32(16) > Sprite::kMaxSide || be32(20) > Sprite::kMaxSide) return "the picture is larger than the side limit";
    // The decoder's reader does not notice the end of the data: a chunk claiming more bytes
    // than are left has it read stale bytes past the end, forever. So every chunk up to
    // IEND must lie inside the data.
    for (size_t at = 8;;) {
        if (size - at < 12) return "its chunks run past the end of the data";
        const uint32_t length = be32(at);
        if (length > size - at - 12) return "a chunk claims more bytes than the data holds";
        if (std::memcmp(p + at + 4, "IEND", 4) == 0) return nullptr;
        at += 12 + size_t(length);
    }
}

}  // namespace

size_t Sprite::DecodedBytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!p || size < 24 || std::memcmp(p, kSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return 0;
    auto be32 = [&](size_t at) {
        return (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) | p[at + 3];
    };
    const uint32_t w = be32(16), h = be32(20);
    return w > kMaxSide || h > kMaxSide ? 0 : size_t(w) * size_t(h) * 4;
}

const char* Sprite::Refusal(const void* data, size_t size) {
    if (!data || size == 0 || size > INT_MAX) return "no data to decode";
    return ImplausibleHeader(static_cast<const unsigned char*>(data), size);
}

SpritePtr Sprite::Decode(std::string name, const void* data, size_t size) {
    if (!data || size == 0 || size > INT_MAX) {
        spdlog::error("picture '{}': no data to decode", name);
        return nullptr;
    }
    if (const char* why = ImplausibleHeader(static_cast<const unsigned char*>(data), size)) {
        spdlog::error("picture '{}': {}, refused", name, why);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* decoded = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!decoded) {
        spdlog::error("picture '{}': cannot decode: {}", name, IMG_GetError());
        return nullptr;
    }
    // One pixel layout everywhere, so renderers and screenshots never guess.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        spdlog::error("picture '{}': cannot convert to RGBA: {}", name, SDL_GetError());
        return nullptr;
    }
    return std::make_shared<Sprite>(std::move(name), rgba);
}

void Sprite::ObserveDecodes(DecodeObserver observer) { Observer() = std::move(observer); }

void Sprite::NoteDecode(std::string_view source, const SpritePtr& sprite) {
    const SDL_Surface* s = sprite ? sprite->Surface() : nullptr;
    if (s && Observer()) Observer()(source, static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
}

SpritePtr Sprite::LoadFile(std::string name, const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        spdlog::error("picture '{}': cannot open {}", name, path);
        return nullptr;
    }
    Sint64 size = SDL_RWsize(rw);
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    size_t got = bytes.empty() ? 0 : SDL_RWread(rw, bytes.data(), 1, bytes.size());
    SDL_RWclose(rw);
    if (got != bytes.size() || bytes.empty()) {
        spdlog::error("picture '{}': cannot read {}", name, path);
        return nullptr;
    }
    SpritePtr sprite = Decode(std::move(name), bytes.data(), bytes.size());
    NoteDecode(path, sprite);
    return sprite;
}

}  // namespace engine
