// Drawing in bands: a picture drawn over several frames, large commands and textures cut into rows.
#include "engine/render/SceneDrawer.h"

namespace engine {

using namespace drawing;

bool SceneDrawer::MakeSome(const SpritePtr& sprite) {
    SDL_Surface* pixels = sprite->Surface();
    if (!software_ || !pixels || double(pixels->w) * pixels->h <= kBandPixels ||
        pixels->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(pixels))
        return true;  // made whole when resolved
    // Many pieces may show one picture: its texture is made once, by the first of them.
    if (making_.sprite != sprite && Cached(sprite)) return true;
    if (making_.sprite != sprite) {
        if (making_.texture) Drop(making_.texture);
        making_ = {sprite, NewBlankTexture(pixels->w, pixels->h), 0, !sprite->IsCropped()};
        if (!making_.texture) return true;  // TextureOf says why
    }
    // The rows TextureOf would convert in one go, a band at a time, with its opaque scan.
    int rows = std::min(kBandRows, pixels->h - making_.row);
    std::vector<Uint32> band(static_cast<size_t>(pixels->w) * rows);
    const Uint8* from = static_cast<const Uint8*>(pixels->pixels) + static_cast<ptrdiff_t>(making_.row) * pixels->pitch;
    SDL_ConvertPixels(pixels->w, rows, SDL_PIXELFORMAT_RGBA32, from, pixels->pitch, SDL_PIXELFORMAT_ARGB8888, band.data(),
                      pixels->w * 4);
    for (size_t i = 0; making_.opaque && i < band.size(); ++i) making_.opaque = (band[i] >> 24) == 255;
    SDL_Rect at{0, making_.row, pixels->w, rows};
    Upload(making_.texture, at, band.data(), pixels->w * 4);
    making_.row += rows;
    if (making_.row < pixels->h) return false;
    SDL_SetTextureBlendMode(making_.texture, SDL_BLENDMODE_BLEND);
    auto old = sprites_.find(sprite.get());
    if (old != sprites_.end()) {
        Drop(old->second.texture);
        FreeLight(old->second);
        FreeTints(old->second.tints);
    }
    sprites_[sprite.get()] = {sprite, sprite->Version(), making_.texture, frame_, making_.opaque, nullptr, {}, nullptr, {}};
    Made(making_.texture);
    making_ = {};
    return true;
}

bool SceneDrawer::Resolve(Command& c) {
    const SpriteTexture* e = TextureOf(c.pending);
    c.pending.reset();
    if (!e) return false;
    c.texture = e->texture;
    // As Copy decides it for a texture at hand.
    bool upright = std::abs(c.q.angle) < 0.01 && c.q.flip == SDL_FLIP_NONE;
    c.opaque = e->opaque && c.color.a == 255 && upright;
    return true;
}

bool SceneDrawer::Bandable(const Command& c) const {
    if (std::abs(c.q.angle) >= 0.01 || c.q.flip != SDL_FLIP_NONE) return false;
    if (!c.texture) return true;
    int w = c.src.w, h = c.src.h;
    if (!c.hasSrc && SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h) != 0) return false;
    return std::abs(c.q.dst.w - float(w)) < 1e-3f && std::abs(c.q.dst.h - float(h)) < 1e-3f;
}

void SceneDrawer::BeginParts() {
    parts_ = std::move(commands_);
    commands_.clear();
    partNext_ = FirstShown(parts_);
    bandRow_ = 0;
}

bool SceneDrawer::DrawPart(std::chrono::steady_clock::time_point until) {
    if (!PartsPending()) return true;
    // A part starts unclipped: the last one ended so.
    bool clipOn = false;
    SDL_Rect clipRect{0, 0, 0, 0};
    BeginCompose();
    do {
        Command& c = parts_[partNext_];
        if (c.pending && !MakeSome(c.pending)) continue;  // a large texture is made in bands too
        if (c.pending && !Resolve(c)) {
            ++partNext_;
            continue;
        }
        // A large command goes in bands of rows, one a step, so no step takes long.
        Clip clip = c.clip;
        SDL_Rect bounds;
        if (Bandable(c) && Bounds(c, bounds) && bounds.w * bounds.h > kBandPixels) {
            SDL_Rect band{bounds.x, bounds.y + bandRow_, bounds.w, std::min(kBandRows, bounds.h - bandRow_)};
            bandRow_ += kBandRows;
            if (bandRow_ >= bounds.h) {
                bandRow_ = 0;
                ++partNext_;
            }
            clip.on = true;  // the bounds lie inside the command's own clip
            clip.rect = band;
        } else {
            ++partNext_;
        }
        bool same = clip.on == clipOn && (!clipOn || SDL_RectEquals(&clip.rect, &clipRect));
        if (!same) {
            SDL_RenderSetClipRect(r_, clip.on ? &clip.rect : nullptr);
            clipOn = clip.on;
            clipRect = clip.rect;
        }
        Execute(c, clip.on ? &clip.rect : nullptr);
        // SDL queues the drawing: the time is spent only once it is flushed.
        SDL_RenderFlush(r_);
    } while (PartsPending() && std::chrono::steady_clock::now() < until);
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    if (PartsPending()) return false;
    std::swap(last_, parts_);
    parts_.clear();
    partNext_ = 0;
    Evict();
    return true;
}

}  // namespace engine
