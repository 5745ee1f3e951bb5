// Kept layers: a still subtree drawn once into a picture of its own, then copied whole.
#include "engine/render/SceneDrawer.h"

namespace engine {

using namespace drawing;

namespace {

constexpr uint64_t kLayerFrames = 2;  // a layer not collected for longer is let go

void Shift(SDL_FPoint& p, int dx, int dy) {
    p.x -= float(dx);
    p.y -= float(dy);
}

// The pixels the rect `dst` surely fills, however the renderer rounds it (SDL's software
// one truncates position and size; a GPU fills the pixel centres inside).
SDL_Rect Filled(const SDL_FRect& dst) {
    int x0 = std::max(int(std::ceil(dst.x)), int(dst.x)), y0 = std::max(int(std::ceil(dst.y)), int(dst.y));
    int x1 = std::min(int(std::floor(dst.x + dst.w)), int(dst.x) + int(dst.w));
    int y1 = std::min(int(std::floor(dst.y + dst.h)), int(dst.y) + int(dst.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}

void Unite(SDL_Rect& into, bool& any, const SDL_Rect& r) {
    if (any)
        SDL_UnionRect(&into, &r, &into);
    else
        into = r;
    any = true;
}

}  // namespace

bool SceneDrawer::Near(const std::vector<Command>& a, const std::vector<Command>& b) {
    constexpr float kNoise = 1.f / 1024;  // pixels
    if (a.size() != b.size()) return false;
    auto near = [](float x, float y) { return std::abs(x - y) <= kNoise; };
    for (size_t i = 0; i < a.size(); ++i) {
        Command c = b[i];
        const Quad &p = a[i].q, &q = b[i].q;
        bool close = near(p.dst.x, q.dst.x) && near(p.dst.y, q.dst.y) && near(p.dst.w, q.dst.w) && near(p.dst.h, q.dst.h) &&
                     std::abs(p.angle - q.angle) <= 1e-4;
        for (int k = 0; k < 4 && close; ++k) close = near(p.corners[k].x, q.corners[k].x) && near(p.corners[k].y, q.corners[k].y);
        c.q = a[i].q;
        if (!close || !(c == a[i])) return false;
    }
    return true;
}

bool SceneDrawer::BlendsPremultiplied() {
    if (premultiplied_ < 0) {
        SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1);
        premultiplied_ = t && SDL_SetTextureBlendMode(t, kPremultiplied) == 0;
        if (t) SDL_DestroyTexture(t);
    }
    return premultiplied_ == 1;
}

void SceneDrawer::KeepLayer(const Node& first, size_t start, size_t madeFrom) {
    if (start >= commands_.size() || !SDL_RenderTargetSupported(r_)) return;
    // The pixels each command touches: with a pixel of slack (as damage counts them) and
    // without (where its drawing lands).
    SDL_Rect box{0, 0, 0, 0}, drawn{0, 0, 0, 0};
    bool any = false, anyDrawn = false;
    const SDL_Rect view{0, 0, int(std::ceil(view_.x)), int(std::ceil(view_.y))};
    for (size_t i = start; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        SDL_Rect r;
        if (!Bounds(c, r)) continue;
        Unite(box, any, r);
        const auto [minX, minY, maxX, maxY] = ExtentOf(c.q.corners);
        SDL_Rect tight{int(std::floor(minX)), int(std::floor(minY)), 0, 0};
        tight.w = int(std::ceil(maxX)) - tight.x;
        tight.h = int(std::ceil(maxY)) - tight.y;
        if (SDL_IntersectRect(&tight, &r, &tight)) Unite(drawn, anyDrawn, tight);
    }
    if (!any) return;
    // An opaque layer is the pixels of the last command that fills all the others draw:
    // what lies below it is hidden, and its picture is copied without blending.
    size_t cover = commands_.size();
    for (size_t i = commands_.size(); anyDrawn && i-- > start;) {
        const Command& c = commands_[i];
        if (!c.opaque || c.sized || std::abs(c.q.angle) >= 0.01 || c.q.flip != SDL_FLIP_NONE) continue;
        SDL_Rect filled = Filled(c.q.dst);
        if (!SDL_IntersectRect(&filled, &view, &filled)) continue;
        if (c.clip.on && !SDL_IntersectRect(&filled, &c.clip.rect, &filled)) continue;
        if (Contains(filled, drawn)) {
            cover = i;
            box = filled;
            break;
        }
    }
    const bool opaque = cover < commands_.size();
    // Otherwise the picture holds premultiplied colours, which SDL's own software blitters
    // cannot blend: such a layer is drawn as ever. Pixman blends them.
    if (!opaque && !compose_ && !BlendsPremultiplied()) return;
    // Composited, the picture is drawn by pixman alone: a command only SDL draws (a turned
    // fill) would land on the frame instead.
    if (compose_)
        for (size_t i = opaque ? cover : start; i < commands_.size(); ++i) {
            const Command& c = commands_[i];
            if (c.texture ? !pictures_.count(c.texture) : std::abs(c.q.angle) >= 0.01) return;
        }

    // The picture's pixel (0, 0) is target pixel `at`. In software it is the layer's box, so
    // a layer moved by whole pixels keeps its picture. A GPU samples a picture whose edges
    // fall on pixel centres (text at half pixels) either way by float noise, so there the
    // picture is the target's size and place, and a move draws it again.
    const SDL_Point at = software_ ? SDL_Point{box.x, box.y} : SDL_Point{0, 0};
    const int tw = software_ ? box.w : view.w, th = software_ ? box.h : view.h;
    // Seen for the first time, a layer is drawn as ever: a picture pays from its second
    // frame on, and a renderer made for one frame (a shot) never makes one.
    auto found = layers_.find(&first);
    if (found == layers_.end()) {
        layers_[&first].seen = frame_;
        return;
    }
    Layer& layer = found->second;
    bool fresh = false;
    if (!layer.texture || layer.w != tw || layer.h != th) {
        FreeLayer(layer);
        layer.texture = compose_ ? NewBlankTexture(tw, th)
                                 : SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
        if (layer.texture && compose_) {  // pixman draws into the texture's own pixels
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(layer.texture, nullptr, &pixels, &pitch) == 0) {
                SDL_UnlockTexture(layer.texture);
                layer.pixels = SDL_CreateRGBSurfaceWithFormatFrom(pixels, tw, th, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
            }
            if (!layer.pixels) FreeLayer(layer);
        }
        if (!layer.texture) {
            spdlog::warn("render: no picture of {}x{} for a kept layer ({}); drawing it as it is", tw, th, SDL_GetError());
            layers_.erase(&first);
            return;
        }
        layer.w = tw;
        layer.h = th;
        fresh = true;
        Made(layer.texture);  // the picture may sit at an old one's address
    }
    layer.seen = frame_;
    std::vector<Command> local(commands_.begin() + std::ptrdiff_t(opaque ? cover : start), commands_.end());
    commands_.resize(start);
    for (Command& c : local) {
        c.q.dst.x -= float(at.x);
        c.q.dst.y -= float(at.y);
        for (SDL_FPoint& p : c.q.corners) Shift(p, at.x, at.y);
        if (c.clip.on) {
            c.clip.rect.x -= at.x;
            c.clip.rect.y -= at.y;
        }
    }
    // What to draw into the picture again: all of it when a texture made now sits where
    // one the picture shows sat (the commands would look the same) or it changed between
    // opaque and not, else where its commands differ.
    bool reused = false;
    for (size_t i = madeFrom; i < made_.size() && !reused; ++i)
        for (const Command& c : layer.commands)
            if (made_[i] && (c.texture == made_[i] || c.source == made_[i])) {
                reused = true;
                break;
            }
    SDL_Rect whole{0, 0, layer.w, layer.h}, changed;
    // SDL's software renderer samples a scaled copy cut by a clip a pixel off: a part of
    // the picture is exact only with copies at their drawn size.
    const bool exactParts = sizedCopies_ || !software_ || compose_;
    // Moved by whole pixels, a layer's commands come back in its own coordinates with a
    // little float noise (a turned corner added at another magnitude): the picture holds.
    bool same = local == layer.commands || (!fresh && Near(local, layer.commands));
    if (same && !fresh) local = layer.commands;  // the noise never adds up
    bool redraw = fresh || reused || layer.opaque != opaque || (!exactParts && !same);
    if (!redraw && !same && ChangedArea(layer.commands, local, changed) &&
        SDL_IntersectRect(&changed, &whole, &changed)) {
        if (layer.dirty)
            SDL_UnionRect(&layer.pending, &changed, &layer.pending);
        else
            layer.pending = changed;
        layer.dirty = true;
        layer.version = ++layerDrawings_;
    }
    if (redraw) {
        layer.pending = whole;
        layer.dirty = true;
        layer.version = ++layerDrawings_;
    }
    layer.commands = std::move(local);
    layer.opaque = opaque;

    Command copy;
    const float x = float(box.x), y = float(box.y), w = float(box.w), h = float(box.h);
    copy.q.dst = {x, y, w, h};
    copy.q.angle = 0;
    copy.q.flip = SDL_FLIP_NONE;
    copy.q.corners[0] = {x, y + h};
    copy.q.corners[1] = {x + w, y + h};
    copy.q.corners[2] = {x + w, y};
    copy.q.corners[3] = {x, y};
    copy.texture = layer.texture;
    copy.src = {box.x - at.x, box.y - at.y, box.w, box.h};
    copy.hasSrc = true;
    copy.opaque = opaque;
    copy.layer = &layer;
    copy.layerVersion = layer.version;
    if (layer.dirty) copy.layerChanged = {layer.pending.x + at.x, layer.pending.y + at.y, layer.pending.w, layer.pending.h};
    commands_.push_back(std::move(copy));
}

void SceneDrawer::DrawLayers() {
    layerPixelsDrawn_ = 0;
    for (auto& [node, layer] : layers_) {
        if (!layer.dirty) continue;
        layer.dirty = false;
        const SDL_Rect area = layer.pending;
        SDL_Texture* before = SDL_GetRenderTarget(r_);
        if (compose_) {
            targetReady_ = compositor_.SetTarget(layer.pixels);
            scaleX_ = scaleY_ = 1;  // layers are kept only while the output is not scaled
        }
        if (compose_ ? !targetReady_ : SDL_SetRenderTarget(r_, layer.texture) != 0) {
            spdlog::warn("render: cannot draw into a kept layer: {}", SDL_GetError());
            continue;
        }
        SDL_RenderSetClipRect(r_, &area);
        if (!layer.opaque && compose_) {  // what is drawn again starts from nothing
            compositor_.Fill(area, area, {0, 0, 0, 0}, true);
        } else if (!layer.opaque) {
            SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
            SDL_RenderFillRect(r_, &area);
        }
        for (const Command& c : layer.commands) {
            SDL_Rect r, clip;
            if (!Bounds(c, r) || !SDL_IntersectRect(&r, &area, &clip)) continue;
            if (c.clip.on && !SDL_IntersectRect(&c.clip.rect, &area, &clip)) continue;
            if (!c.clip.on) clip = area;
            SDL_RenderSetClipRect(r_, &clip);
            Execute(c, &clip);
        }
        SDL_RenderSetClipRect(r_, nullptr);
        if (!compose_) SDL_SetRenderTarget(r_, before);
        layerPixelsDrawn_ += uint64_t(area.w) * uint64_t(area.h);
    }
    targetReady_ = false;  // the frame's own drawing points the compositor back at the frame
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
}

void SceneDrawer::EvictLayers() {
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (frame_ - it->second.seen > kLayerFrames) {
            FreeLayer(it->second);
            it = layers_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneDrawer::FreeLayer(Layer& layer) {
    SDL_FreeSurface(layer.pixels);
    Drop(layer.texture);
    layer = Layer{};
}

void SceneDrawer::FreeLayers() {
    for (auto& [node, layer] : layers_) FreeLayer(layer);
    layers_.clear();
}

}  // namespace engine
