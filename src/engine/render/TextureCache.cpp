// The texture cache: pictures, texts, their tinted and sized copies, and eviction of what went unused.
#include "engine/render/SceneDrawer.h"

namespace engine {

using namespace drawing;

void SceneDrawer::EvictTints(Tints& tints) {
    if (PartsPending()) return;  // the picture being drawn may use them
    for (auto it = tints.begin(); it != tints.end();) {
        // A sized copy is of one size on screen: a picture growing or shrinking makes one a
        // frame, so those go soon.
        if (frame_ - it->seen > (it->w ? kSizedCopyFrames : kEvictAfterFrames)) {
            if (it->texture) Drop(it->texture);
            it = tints.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneDrawer::FreeLight(SpriteTexture& e) {
    if (e.light) Drop(e.light);
    e.light = nullptr;
    SDL_FreeSurface(e.lightPixels);
    e.lightPixels = nullptr;
    FreeTints(e.lightCopies);
}

void SceneDrawer::FreeTints(Tints& tints) {
    for (auto& t : tints)
        if (t.texture) Drop(t.texture);
    tints.clear();
}

SDL_Texture* SceneDrawer::TintedTexture(Tints& tints, SDL_Color tint, SDL_Surface* pixels) {
    auto same = [&](const TintedCopy& t) {
        return t.w == 0 && t.tint.r == tint.r && t.tint.g == tint.g && t.tint.b == tint.b && t.tint.a == tint.a;
    };
    auto it = std::find_if(tints.begin(), tints.end(), same);
    if (it == tints.end()) {
        if (!pixels) return nullptr;
        if (std::count_if(tints.begin(), tints.end(), [](const TintedCopy& t) { return t.w == 0; }) >=
            std::ptrdiff_t(kTintsPerTexture)) {
            // The least recently used copy goes, of those the least used (a fade's last step
            // before a tint that holds still); never one this frame's commands (or a
            // picture being drawn in parts) already use.
            auto oldest = std::min_element(tints.begin(), tints.end(), [](const TintedCopy& a, const TintedCopy& b) {
                return std::tuple(a.w != 0, a.seen, a.frames) < std::tuple(b.w != 0, b.seen, b.frames);
            });
            if (oldest->seen == frame_ || PartsPending()) return nullptr;
            if (oldest->texture) Drop(oldest->texture);
            tints.erase(oldest);
        }
        tints.push_back({tint, nullptr, frame_, 0});
        it = tints.end() - 1;
    }
    if (!it->texture && pixels) {
        SDL_Surface* tinted = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
        if (tinted && !SDL_MUSTLOCK(tinted)) {
            MultiplyTint(tinted, tint);
            // No `texturesMade_`: commands name the source and tint of their copy.
            it->texture = NewTexture(tinted);
            if (it->texture) SDL_SetTextureBlendMode(it->texture, SDL_BLENDMODE_BLEND);
        }
        SDL_FreeSurface(tinted);
    }
    if (it->seen != frame_ || it->frames == 0) ++it->frames;
    it->seen = frame_;
    return it->texture;
}

SDL_Texture* SceneDrawer::SizedTexture(Tints& copies, const SDL_Rect& src, int w, int h, SDL_Color tint,
                                       SDL_Surface* pixels) {
    auto same = [&](const TintedCopy& t) {
        return t.w == w && t.h == h && SDL_RectEquals(&t.src, &src) && t.tint.r == tint.r && t.tint.g == tint.g &&
               t.tint.b == tint.b && t.tint.a == tint.a;
    };
    auto it = std::find_if(copies.begin(), copies.end(), same);
    if (it == copies.end()) {
        SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetSurfaceBlendMode(pixels, &mode);
        SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);  // the pixels as they are, alpha too
        SDL_Rect from = src;
        bool ok = sized && !SDL_MUSTLOCK(sized) && SDL_BlitScaled(pixels, &from, sized, nullptr) == 0;
        SDL_SetSurfaceBlendMode(pixels, mode);
        SDL_Texture* t = nullptr;
        if (ok) {
            if (tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255) MultiplyTint(sized, tint);
            // No `texturesMade_`: commands name the source, part and tint of their copy.
            t = NewTexture(sized);
            if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
        SDL_FreeSurface(sized);
        if (!t) return nullptr;
        copies.push_back({tint, t, frame_, 0, src, w, h});
        it = copies.end() - 1;
    }
    if (it->seen != frame_ || it->frames == 0) ++it->frames;
    it->seen = frame_;
    return it->texture;
}

size_t SceneDrawer::TintedCopies() const {
    size_t n = 0;
    for (auto& [k, e] : sprites_)
        for (auto& t : e.tints) n += t.texture != nullptr && t.w == 0;
    for (auto& [k, e] : texts_)
        for (auto& t : e.tints) n += t.texture != nullptr && t.w == 0;
    return n;
}

size_t SceneDrawer::SizedCopies() const {
    size_t n = 0;
    for (auto& [k, e] : sprites_)
        for (auto& t : e.tints) n += t.texture != nullptr && t.w != 0;
    for (auto& [k, e] : texts_)
        for (auto& t : e.tints) n += t.texture != nullptr && t.w != 0;
    return n;
}

bool SceneDrawer::UseSizedCopy(Command& cmd, Tints& copies, SDL_Surface* pixels) {
    bool upright = std::abs(cmd.q.angle) < 0.01 && cmd.q.flip == SDL_FLIP_NONE;
    if (compose_ || !sizedCopies_ || !screenFrame_ || !cmd.texture || !pixels || !upright) return false;
    // SDL's software renderer drops the fractions of a copy's place and size.
    int w = static_cast<int>(cmd.q.dst.w), h = static_cast<int>(cmd.q.dst.h);
    SDL_Rect part = cmd.hasSrc ? cmd.src : SDL_Rect{0, 0, pixels->w, pixels->h};
    if (w <= 0 || h <= 0 || (w == part.w && h == part.h) || double(w) * h > double(view_.x) * view_.y) return false;
    SDL_Color baked = tintCopies_ ? cmd.color : SDL_Color{255, 255, 255, 255};
    SDL_Texture* sized = SizedTexture(copies, part, w, h, baked, pixels);
    if (!sized) return false;
    cmd.source = cmd.texture;
    cmd.tint = cmd.color;
    cmd.texture = sized;
    cmd.sized = true;
    if (tintCopies_) cmd.color = {255, 255, 255, 255};
    return true;
}

namespace {
// `glyphs` resized by `factor` with linear filtering (emoji bitmaps come in one size); the
// input is freed. nullptr when the result would be empty or cannot be made.
SDL_Surface* Scaled(SDL_Surface* glyphs, float factor) {
    int w = static_cast<int>(std::lround(static_cast<float>(glyphs->w) * factor));
    int h = static_cast<int>(std::lround(static_cast<float>(glyphs->h) * factor));
    SDL_Surface* out = nullptr;
    SDL_Surface* src = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(glyphs);
    if (src && w > 0 && h > 0) out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out && SDL_SoftStretchLinear(src, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    SDL_FreeSurface(src);
    return out;
}

// Whether every pixel of an RGBA32 picture has full alpha.
bool AllOpaque(SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(s)) return false;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}
}  // namespace

SceneDrawer::SpriteTexture* SceneDrawer::Cached(const SpritePtr& sprite) {
    auto it = sprites_.find(sprite.get());
    if (it == sprites_.end() || it->second.sprite.lock() != sprite || it->second.version != sprite->Version()) return nullptr;
    it->second.used = frame_;
    return &it->second;
}

SceneDrawer::SpriteTexture* SceneDrawer::TextureOf(const SpritePtr& sprite) {
    auto it = sprites_.find(sprite.get());
    if (it != sprites_.end()) {
        SpriteTexture& e = it->second;
        // The same address may belong to a newer sprite; the version catches new pixels.
        if (e.sprite.lock() == sprite && e.version == sprite->Version()) {
            e.used = frame_;
            return &e;
        }
        Drop(e.texture);
        FreeLight(e);
        FreeTints(e.tints);
        sprites_.erase(it);
    }
    SDL_Surface* pixels = sprite->Surface();
    if (!pixels) return nullptr;
    // The software target is ARGB8888: textures of the same format take SDL's fast blits.
    SDL_Surface* converted = software_ ? SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_Texture* t = NewTexture(converted ? converted : pixels);
    SDL_FreeSurface(converted);
    if (!t) {
        spdlog::error("render: no texture for picture '{}': {}", sprite->Name(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    Made(t);
    SpriteTexture& e = sprites_[sprite.get()];
    // A cropped picture leaves the rest of its frame transparent.
    e = {sprite, sprite->Version(), t, frame_, !sprite->IsCropped() && AllOpaque(pixels), nullptr, {}, nullptr, {}};
    return &e;
}

SDL_Texture* SceneDrawer::LightOf(const Image& image) {
    auto it = image.sprite ? sprites_.find(image.sprite.get()) : sprites_.end();
    if (it == sprites_.end()) return nullptr;
    SpriteTexture& e = it->second;
    if (e.light) return e.light;
    SDL_Surface* pixels = image.sprite->Surface();
    SDL_Surface* white = pixels ? SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (!white) return nullptr;
    // Every pixel white, its alpha kept: blended over the button, it lightens it evenly.
    SDL_LockSurface(white);
    for (int y = 0; y < white->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(white->pixels) + static_cast<ptrdiff_t>(y) * white->pitch);
        for (int x = 0; x < white->w; ++x) row[x] |= 0x00FFFFFFu;
    }
    SDL_UnlockSurface(white);
    e.light = NewTexture(white);
    if (software_ && e.light)
        e.lightPixels = white;  // sized copies of the shape are made from it
    else
        SDL_FreeSurface(white);
    if (e.light) SDL_SetTextureBlendMode(e.light, SDL_BLENDMODE_BLEND);
    Made(e.light);
    return e.light;
}

SceneDrawer::TextTexture& SceneDrawer::TextTextureOf(const Text& text, int px, Vec2 box) {
    // Colour is applied when drawing, so a fading or tinted label is rasterised once. The
    // box only changes the glyphs when lines wrap or shrink to fit.
    bool boxMatters = text.wrap || text.bestFit;
    std::string key = text.text;
    key += '\x1f';
    key += std::to_string(px);
    key += text.bold ? 'b' : 'r';
    key += static_cast<char>('0' + static_cast<int>(text.alignment));
    if (boxMatters) {
        key += text.wrap ? 'w' : '-';
        key += std::to_string(std::lround(box.x));
        if (text.bestFit) {
            key += 'f';
            key += std::to_string(std::lround(box.y));
        }
    }
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.used = frame_;
        return it->second;
    }
    TextTexture& e = texts_[key];
    e.used = frame_;
    TextLayoutResult layout = LayoutText(world_->fonts(), text.text,
                                         {px, text.bold, text.alignment, text.wrap, text.bestFit}, box);
    if (layout.lines.empty() || layout.width <= 0 || layout.height <= 0) return e;
    e.width = layout.width;
    e.height = layout.height;
    e.pad = std::ceil(static_cast<float>(layout.fontSize) * 0.25f);
    int w = static_cast<int>(std::ceil(layout.width + 2 * e.pad)), h = static_cast<int>(std::ceil(layout.height));
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) {
        spdlog::warn("render: text of {}x{} px not drawn: {}", w, h, SDL_GetError());
        return e;
    }
    // White with zero alpha, so blended glyph edges stay white rather than darkening.
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    SDL_Surface* colors = nullptr;  // made for the first colour glyph
    FontLibrary& fonts = world_->fonts();
    float minX = layout.lines.front().x;
    for (const TextLine& line : layout.lines) minX = std::min(minX, line.x);
    float top = layout.lines.front().y;
    for (const TextLine& line : layout.lines) {
        for (const TextRun& run : line.runs) {
            if (!run.font || run.utf8.empty()) continue;
            SDL_Surface* glyphs = fonts.RenderShaped(run.font, run.utf8, run.rightToLeft, run.script);
            if (!glyphs) continue;
            if (run.scale != 1.f) glyphs = Scaled(glyphs, run.scale);
            if (!glyphs) continue;
            SDL_Surface* into = canvas;
            if (run.color) {
                if (!colors) {
                    colors = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
                    if (colors) SDL_FillRect(colors, nullptr, SDL_MapRGBA(colors->format, 0, 0, 0, 0));
                }
                if (colors) into = colors;
            }
            // Faces differ in ascent: line runs up on the main face's baseline.
            float baselineShift = layout.ascent - static_cast<float>(TTF_FontAscent(run.font)) * run.scale;
            SDL_Rect at{static_cast<int>(std::lround(line.x - minX + run.x + e.pad)),
                        static_cast<int>(std::lround(line.y - top + baselineShift)), glyphs->w, glyphs->h};
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(glyphs, nullptr, into, &at);
            SDL_FreeSurface(glyphs);
        }
    }
    e.texture = NewTexture(canvas);
    if (colors) {
        e.colors = NewTexture(colors);
        if (e.colors) SDL_SetTextureBlendMode(e.colors, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(colors);
    }
    Made(e.texture);
    Made(e.colors);
    if (software_ && e.texture) e.pixels = canvas;  // tinted copies are made from it
    else SDL_FreeSurface(canvas);
    if (e.texture)
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    else  // cached as empty, so this is said once, not every frame
        spdlog::warn("render: text of {}x{} px not drawn: {}", w, h, SDL_GetError());
    return e;
}

void SceneDrawer::Evict() {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        auto sprite = it->second.sprite.lock();
        bool stale = !sprite || sprite->IsUnloaded() || sprite->Version() != it->second.version ||
                     frame_ - it->second.used > kEvictAfterFrames;
        if (stale) {
            Drop(it->second.texture);
            FreeLight(it->second);
            FreeTints(it->second.tints);
            it = sprites_.erase(it);
        } else {
            EvictTints(it->second.tints);
            EvictTints(it->second.lightCopies);
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.used > kEvictAfterFrames) {
            if (it->second.texture) Drop(it->second.texture);
            if (it->second.colors) Drop(it->second.colors);
            SDL_FreeSurface(it->second.pixels);
            FreeTints(it->second.tints);
            it = texts_.erase(it);
        } else {
            EvictTints(it->second.tints);
            ++it;
        }
    }
}

}  // namespace engine
