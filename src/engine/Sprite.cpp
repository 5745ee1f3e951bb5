/*
 * Turns encoded picture bytes, from memory or a file, into a shared Sprite that owns one RGBA
 * surface. LoadFile reads the whole file and passes it to Decode, which decodes through SDL_image
 * and converts the result; a failure on the way is logged and gives nullptr. Unload drops the
 * pixels early, while the stored size stays.
 */
#include "engine/Sprite.h"

#include <climits>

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

void Sprite::Unload() {
    if (!surface_) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    // Changes just when pixels were really dropped; a second Unload leaves it as it is.
    ++version_;
}

SpritePtr Sprite::Decode(std::string name, const void* data, size_t size) {
    if (!data || size == 0 || size > INT_MAX) {
        spdlog::error("picture '{}': no data to decode", name);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 makes IMG_Load_RW close rw whether or not it decodes, so no path here closes it.
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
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

SpritePtr Sprite::LoadFile(std::string name, const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        spdlog::error("picture '{}': cannot open {}", name, path);
        return nullptr;
    }
    Sint64 size = SDL_RWsize(rw);
    // SDL_RWsize is negative on error; that becomes an empty buffer and fails the check below like
    // an empty file.
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    size_t got = bytes.empty() ? 0 : SDL_RWread(rw, bytes.data(), 1, bytes.size());
    SDL_RWclose(rw);
    if (got != bytes.size() || bytes.empty()) {
        spdlog::error("picture '{}': cannot read {}", name, path);
        return nullptr;
    }
    return Decode(std::move(name), bytes.data(), bytes.size());
}

}  // namespace engine
