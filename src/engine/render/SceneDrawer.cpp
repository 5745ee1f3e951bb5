// The scene drawer's orchestration: a frame is collected, drawn whole, in part or in bands.
#include "engine/render/SceneDrawer.h"

namespace engine {

using namespace drawing;

SceneDrawer::SceneDrawer(SDL_Renderer* r) : r_(r) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SceneDrawer::~SceneDrawer() {
    FreeLayers();
    if (making_.texture) SDL_DestroyTexture(making_.texture);
    for (auto& [k, e] : sprites_) {
        SDL_DestroyTexture(e.texture);
        FreeLight(e);
        FreeTints(e.tints);
    }
    for (auto& [k, e] : texts_) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        if (e.colors) SDL_DestroyTexture(e.colors);
        SDL_FreeSurface(e.pixels);
        FreeTints(e.tints);
    }
}

void SceneDrawer::Draw(World& world, Node* subtree, Vec2 origin, Vec2 view) {
    hover_ = nullptr;
    Collect(world, subtree, origin, view);
    Flush();
}

void SceneDrawer::Collect(World& world, Node* subtree, Vec2 origin, Vec2 view, bool screenFrame) {
    screenFrame_ = screenFrame;
    world_ = &world;
    origin_ = origin;
    view_ = view;
    ++frame_;
    commands_.clear();
    texturesMade_ = false;
    made_.clear();
    if (!subtree) {
        DrawChildren(world.Root(), {}, -1);
    } else if (subtree->ActiveInHierarchy() && !subtree->IsDestroyed()) {
        // Masks above the captured subtree still clip it.
        Clip clip;
        bool visible = true;
        for (Node* a = subtree->Parent(); a && visible; a = a->Parent())
            if (auto* m = a->GetComponent<RectMask>(); m && m->enabled) visible = ScreenClip(*a, clip);
        bool underCanvas = false;
        for (Node* a = subtree->Parent(); a && !underCanvas; a = a->Parent())
            if (auto* c = a->GetComponent<Canvas>(); c && c->enabled) underCanvas = true;
        if (visible) DrawNode(*subtree, clip, underCanvas ? world.CanvasScale(*subtree) : -1);
    }
}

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

bool SceneDrawer::Covered() const {
    return std::any_of(commands_.begin(), commands_.end(), [&](const Command& c) { return Covers(c); });
}

void SceneDrawer::Flush() {
    DrawLayers();
    size_t first = FirstShown(commands_);
    bool clipOn = false;
    SDL_Rect clipRect{0, 0, 0, 0};
    SDL_RenderSetClipRect(r_, nullptr);
    for (size_t i = first; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        bool same = c.clip.on == clipOn && (!clipOn || SDL_RectEquals(&c.clip.rect, &clipRect));
        if (!same) {
            SDL_RenderSetClipRect(r_, c.clip.on ? &c.clip.rect : nullptr);
            clipOn = c.clip.on;
            clipRect = c.clip.rect;
        }
        Execute(c);
    }
    EndFrame();
}

void SceneDrawer::EndFrame() {
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    std::swap(last_, commands_);
    commands_.clear();
    Evict();
    if (screenFrame_) EvictLayers();
}

void SceneDrawer::Execute(const Command& c) {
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
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r_, nullptr, v, 4, indices, 6);
        return;
    }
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
    if (std::abs(c.q.angle) < 0.01 && c.q.flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(r_, c.texture, src, &c.q.dst);
        return;
    }
    // A rotated copy, not textured triangles: SDL's software renderer turns rectangular
    // geometry back into a flipped copy, which loses quarter turns.
    SDL_RenderCopyExF(r_, c.texture, src, &c.q.dst, c.q.angle, nullptr, c.q.flip);
}

}  // namespace engine
