// The scene drawer's orchestration: a frame is collected, drawn whole, in part or in bands.
#include "engine/render/SceneDrawer.h"

namespace engine {

using namespace drawing;

// Compositing needs all of these at once: the caller's wish, SDL's software renderer, an available
// compositor, and target pixels in a format it can write. If one is missing, compose_ stays false
// and SDL draws everything. The choice also decides how textures store their colours, so it must
// not change while this drawer holds textures.
SceneDrawer::SceneDrawer(SDL_Renderer* r, SDL_Surface* target, SDL_Window* window, bool compose)
    : r_(r), target_(target), window_(window) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // A window's surface only when SDL's software renderer draws on it (never beside GL).
    SDL_Surface* pixels = !software_ ? nullptr : target ? target : window ? SDL_GetWindowSurface(window) : nullptr;
    compose_ = compose && software_ && Compositor::Available() && pixels && Compositor::CanTarget(pixels->format->format);
}

// Must run while the SDL renderer still exists, because destroying a renderer frees its textures
// and the drops here would then touch freed memory. Drop takes each wrapper out of pictures_, so
// the last loop releases only those still left.
SceneDrawer::~SceneDrawer() {
    FreeLayers();
    if (making_.texture) Drop(making_.texture);
    for (auto& [k, e] : sprites_) {
        Drop(e.texture);
        FreeLight(e);
        FreeTints(e.tints);
    }
    for (auto& [k, e] : texts_) {
        if (e.texture) Drop(e.texture);
        if (e.colors) Drop(e.colors);
        SDL_FreeSurface(e.pixels);
        FreeTints(e.tints);
    }
    for (auto& [t, p] : pictures_) Compositor::Release(p);
}

SDL_Texture* SceneDrawer::NewBlankTexture(int w, int h) {
    if (!compose_) return SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    // Streaming, so its pixels can be reached: pixman reads them where they are.
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!t || SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
        if (t) SDL_DestroyTexture(t);
        return nullptr;
    }
    // The wrapper below uses the locked address after this unlock. That holds because compose_
    // implies the software renderer, whose texture pixels stay where they are.
    SDL_UnlockTexture(t);
    Compositor::Picture* p = Compositor::Wrap(pixels, w, h, pitch);
    if (!p) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    pictures_[t] = p;
    return t;
}

SDL_Texture* SceneDrawer::NewTexture(SDL_Surface* pixels) {
    if (!compose_) return SDL_CreateTextureFromSurface(r_, pixels);
    // Upload reads the rows directly, so a surface in another format, or one that must be locked
    // first, goes through a converted copy.
    SDL_Surface* argb = pixels->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(pixels)
                            ? pixels
                            : SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Texture* t = argb ? NewBlankTexture(argb->w, argb->h) : nullptr;
    if (t && !Upload(t, {0, 0, argb->w, argb->h}, argb->pixels, argb->pitch)) {
        Drop(t);
        t = nullptr;
    }
    // Only the converted copy is freed; the caller keeps its own surface. After a failed
    // conversion this frees null, which SDL ignores.
    if (argb != pixels) SDL_FreeSurface(argb);
    return t;
}

bool SceneDrawer::Upload(SDL_Texture* t, const SDL_Rect& rows, const void* argb, int pitch) {
    if (!compose_) return SDL_UpdateTexture(t, &rows, argb, pitch) == 0;
    void* to = nullptr;
    int toPitch = 0;
    if (SDL_LockTexture(t, &rows, &to, &toPitch) != 0) return false;
    Compositor::Premultiply(argb, pitch, to, toPitch, rows.w, rows.h);
    SDL_UnlockTexture(t);
    return true;
}

// The wrapper goes before the pixels it points at. Its entry must go too: SDL may give a later
// texture the same address, and Compose would then find the old picture under it.
void SceneDrawer::Drop(SDL_Texture* t) {
    if (!t) return;
    if (auto it = pictures_.find(t); it != pictures_.end()) {
        Compositor::Release(it->second);
        pictures_.erase(it);
    }
    SDL_DestroyTexture(t);
}

void SceneDrawer::BeginCompose() {
    targetReady_ = false;
    if (!compose_) return;
    SDL_RenderFlush(r_);  // what SDL queued (the clear) lands first
    sdlPending_ = false;
    // Drawing into a texture of SDL's is SDL's to do: the compositor only knows the frame.
    SDL_Surface* pixels = SDL_GetRenderTarget(r_) ? nullptr : target_ ? target_ : window_ ? SDL_GetWindowSurface(window_) : nullptr;
    // The window's surface is looked up again for each frame, since a resize invalidates the
    // earlier one.
    targetReady_ = compositor_.SetTarget(pixels);
    static bool told = false;  // said once, not every frame
    if (!targetReady_ && !std::exchange(told, true))
        spdlog::warn("render: cannot composite into the target; drawing with SDL");
    // The compositor bypasses SDL's render scale, so Compose applies these factors by hand. A
    // scale set after this point would not reach it.
    SDL_RenderGetScale(r_, &scaleX_, &scaleY_);
}

// Returns false before anything is drawn, so Execute can still give the whole command to SDL.
bool SceneDrawer::Compose(const Command& c, const SDL_Rect* clip) {
    const bool upright = std::abs(c.q.angle) < 0.01 && c.q.flip == SDL_FLIP_NONE;
    Compositor::Picture* picture = nullptr;
    if (c.texture) {
        auto it = pictures_.find(c.texture);
        if (it == pictures_.end()) return false;
        picture = it->second;
    } else if (std::abs(c.q.angle) >= 0.01) {
        return false;  // a turned fill is SDL's geometry: no texture, nothing premultiplied
    }
    // SDL queues its drawing while the compositor writes at once. Without this flush, an earlier
    // SDL command would land on top of this one.
    if (sdlPending_) {
        SDL_RenderFlush(r_);
        sdlPending_ = false;
    }
    // Target pixels as SDL's software renderer places them: positions and sizes truncated
    // after scaling, a clip rounded out.
    SDL_Rect area{-(1 << 28), -(1 << 28), 1 << 29, 1 << 29};
    if (clip) {
        area.x = int(std::floor(float(clip->x) * scaleX_));
        area.y = int(std::floor(float(clip->y) * scaleY_));
        area.w = int(std::ceil(float(clip->w) * scaleX_));
        area.h = int(std::ceil(float(clip->h) * scaleY_));
    }
    // At scale 1.5, a quad with x 10.6 and width 20.9 gives 15.9 and 31.35, so it lands at x 15
    // with width 31.
    SDL_Rect at{int(c.q.dst.x * scaleX_), int(c.q.dst.y * scaleY_), int(c.q.dst.w * scaleX_), int(c.q.dst.h * scaleY_)};
    if (!c.texture) {
        // A fill 0.6 pixels high truncates to 0 and would vanish; fills, unlike copies, keep at
        // least one pixel.
        at.w = std::max(at.w, 1);
        at.h = std::max(at.h, 1);
        compositor_.Fill(at, area, c.color, c.opaque);
        return true;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
    // A sized copy already holds just its part of the picture, so it is read whole; c.src still
    // refers to the texture it was made from.
    SDL_Rect src = c.hasSrc && !c.sized ? c.src : SDL_Rect{0, 0, tw, th};
    if (upright) {
        compositor_.Copy(picture, src, at, area, c.color, c.opaque);
        return true;
    }
    auto scaled = [&](SDL_FPoint p) { return SDL_FPoint{p.x * scaleX_, p.y * scaleY_}; };
    // Top-left, top-right and bottom-left are enough: the fourth corner of a turned rectangle
    // follows from them.
    compositor_.CopyTurned(picture, src, scaled(c.q.corners[3]), scaled(c.q.corners[2]), scaled(c.q.corners[0]), area, c.color);
    return true;
}

void SceneDrawer::Draw(World& world, Node* subtree, Vec2 origin, Vec2 view) {
    hover_ = nullptr;
    Collect(world, subtree, origin, view);
    Flush();
}

// Leaves last_ alone, so Render can collect a frame, find it the same as the last and return
// without drawing. An inactive or destroyed subtree yields no commands of its own.
void SceneDrawer::Collect(World& world, Node* subtree, Vec2 origin, Vec2 view, bool screenFrame) {
    screenFrame_ = screenFrame;
    world_ = &world;
    origin_ = origin;
    view_ = view;
    ++frame_;
    commands_.clear();
    texturesMade_ = false;
    made_.clear();
    drawK_ = 1;
    drawB_ = {};
    hoverFrame_ = {};
    if (!subtree) {
        DrawChildren(world.Root(), {}, -1);
    } else if (subtree->ActiveInHierarchy() && !subtree->IsDestroyed()) {
        // Masks above the captured subtree still clip it.
        Clip clip;
        bool visible = true;
        for (Node* a = subtree->Parent(); a && visible; a = a->Parent())
            if (auto* m = a->GetComponent<RectMask>(); m && m->enabled) visible = ScreenClip(*a, clip);
        bool underCanvas = false;
        // The search starts at the parent, so a canvas on the subtree itself does not count here.
        for (Node* a = subtree->Parent(); a && !underCanvas; a = a->Parent())
            if (auto* c = a->GetComponent<Canvas>(); c && c->enabled) underCanvas = true;
        if (visible) DrawNode(*subtree, clip, underCanvas ? world.CanvasScale(*subtree) : -1);
    }
    PushHoverFrame();
}

// With a view of 800x600, an opaque quad at (-2, -2) sized 804x604 covers, as it reaches 802 and
// 602. A clip ending at x 799 spoils that.
bool SceneDrawer::Covers(const Command& c) const {
    bool upright = std::abs(c.q.angle) < 0.01 && c.q.flip == SDL_FLIP_NONE;
    bool clipped = c.clip.on && (c.clip.rect.x > 0 || c.clip.rect.y > 0 || float(c.clip.rect.x + c.clip.rect.w) < view_.x ||
                                 float(c.clip.rect.y + c.clip.rect.h) < view_.y);
    return c.opaque && upright && !clipped && c.q.dst.x <= 0 && c.q.dst.y <= 0 && c.q.dst.x + c.q.dst.w >= view_.x &&
           c.q.dst.y + c.q.dst.h >= view_.y;
}

size_t SceneDrawer::FirstShown(const std::vector<Command>& commands) const {
    // Everything under an opaque, upright command that covers the whole target is hidden.
    for (size_t i = commands.size(); i-- > 0;)
        if (Covers(commands[i])) return i;
    return 0;
}

// Has to be asked before Flush, which empties commands_ at its end.
bool SceneDrawer::Covered() const {
    return std::any_of(commands_.begin(), commands_.end(), [&](const Command& c) { return Covers(c); });
}

void SceneDrawer::Flush() {
    DrawLayers();
    size_t first = FirstShown(commands_);
    bool clipOn = false;
    SDL_Rect clipRect{0, 0, 0, 0};
    SDL_RenderSetClipRect(r_, nullptr);
    BeginCompose();
    for (size_t i = first; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        // The SDL clip is set only when it changes; two unclipped commands match whatever their
        // rects hold.
        bool same = c.clip.on == clipOn && (!clipOn || SDL_RectEquals(&c.clip.rect, &clipRect));
        if (!same) {
            SDL_RenderSetClipRect(r_, c.clip.on ? &c.clip.rect : nullptr);
            clipOn = c.clip.on;
            clipRect = c.clip.rect;
        }
        Execute(c, c.clip.on ? &c.clip.rect : nullptr);
    }
    EndFrame();
}

void SceneDrawer::EndFrame() {
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    // A capture's list replaces last_ as well. Renderer::Capture sets invalid_, which keeps the
    // next Render from comparing its frame with that list.
    std::swap(last_, commands_);
    commands_.clear();
    Evict();
    if (screenFrame_) EvictLayers();
}

void SceneDrawer::Execute(const Command& c, const SDL_Rect* clip) {
    if (targetReady_ && Compose(c, clip)) return;
    // Tells the next Compose to flush before it writes.
    sdlPending_ = true;
    const SDL_Color& col = c.color;
    SDL_BlendMode mode = c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (c.layer && !c.opaque) mode = kPremultiplied;  // a kept picture holds premultiplied colours
    if (!c.texture) {
        SDL_SetRenderDrawBlendMode(r_, mode);
        if (std::abs(c.q.angle) < 0.01) {
            SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(r_, &c.q.dst);
            return;
        }
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {c.q.corners[i], col, {0, 0}};
        // Two triangles share the diagonal from bottom-left to top-right.
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r_, nullptr, v, 4, indices, 6);
        return;
    }
    // Blend mode and colour mods stay on a texture between copies, so each command sets them all,
    // or it would inherit those of the previous user.
    SDL_SetTextureBlendMode(c.texture, mode);
    SDL_SetTextureColorMod(c.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(c.texture, col.a);
    if (c.sized) {  // at its own size, where SDL puts the scaled copy
        SDL_Rect at{static_cast<int>(c.q.dst.x), static_cast<int>(c.q.dst.y), static_cast<int>(c.q.dst.w),
                    static_cast<int>(c.q.dst.h)};
        SDL_RenderCopy(r_, c.texture, nullptr, &at);
        return;
    }
    const SDL_Rect* src = c.hasSrc ? &c.src : nullptr;
    // An upright but flipped picture must not take this path, as a plain copy cannot mirror.
    if (std::abs(c.q.angle) < 0.01 && c.q.flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(r_, c.texture, src, &c.q.dst);
        return;
    }
    // A rotated copy, not textured triangles: SDL's software renderer turns rectangular
    // geometry back into a flipped copy, which loses quarter turns.
    SDL_RenderCopyExF(r_, c.texture, src, &c.q.dst, c.q.angle, nullptr, c.q.flip);
}

}  // namespace engine
