// The scene walk: visits the nodes under their canvases and clips and queues the draw list.
#include "engine/render/SceneDrawer.h"

namespace engine {

using namespace drawing;

void SceneDrawer::Push(Command&& c) {
    const auto [minX, minY, maxX, maxY] = ExtentOf(c.q.corners);
    float left = 0, top = 0, right = view_.x, bottom = view_.y;
    if (c.clip.on) {
        left = std::max(left, float(c.clip.rect.x));
        top = std::max(top, float(c.clip.rect.y));
        right = std::min(right, float(c.clip.rect.x + c.clip.rect.w));
        bottom = std::min(bottom, float(c.clip.rect.y + c.clip.rect.h));
    }
    if (maxX <= left || minX >= right || maxY <= top || minY >= bottom) return;  // off the target
    commands_.push_back(std::move(c));
}

bool SceneDrawer::ScreenClip(const Node& node, Clip& clip) const {
    Rect s = node.ScreenRect();
    // A mask inside a node drawn scaled clips where it is drawn.
    s = {(s.x - origin_.x) * drawK_ + drawB_.x + origin_.x, (s.y - origin_.y) * drawK_ + drawB_.y + origin_.y,
         s.w * drawK_, s.h * drawK_};
    SDL_Rect mine{static_cast<int>(std::floor(s.x - origin_.x)), static_cast<int>(std::floor(s.y - origin_.y)),
                  0, 0};
    mine.w = static_cast<int>(std::ceil(s.x + s.w - origin_.x)) - mine.x;
    mine.h = static_cast<int>(std::ceil(s.y + s.h - origin_.y)) - mine.y;
    if (clip.on) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&clip.rect, &mine, &both)) return false;
        mine = both;
    }
    if (mine.w <= 0 || mine.h <= 0) return false;
    clip.on = true;
    clip.rect = mine;
    return true;
}

void SceneDrawer::DrawNode(Node& node, Clip clip, float scale) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    float alpha = GroupAlpha(node);
    if (alpha <= 0) return;  // a group at zero hides the whole subtree
    // The topmost canvas decides the scale of everything below it: found once per subtree.
    if (scale < 0 && node.HasKind(Component::kCanvas))
        if (auto* c = node.GetComponent<Canvas>(); c && c->enabled) scale = world_->CanvasScale(node);
    float drawScale = scale < 0 ? 1.f : scale;
    // Restores the mapping of the nodes drawn scaled above this one, however the walk leaves.
    struct Mapping {
        SceneDrawer& d;
        float k;
        Vec2 b;
        ~Mapping() { d.drawK_ = k, d.drawB_ = b; }
    } kept{*this, drawK_, drawB_};
    // A scale that is no number draws as if unset; zero draws nothing, as a zero node scale.
    if (float f = node.DrawScale(); f != 1 && std::isfinite(f)) {
        // About the centre of the node's rect as it is drawn: p -> c + f (p - c), then the
        // mapping from above.
        Rect s = node.ScreenRect();
        Vec2 c = Vec2{s.x + s.w * 0.5f, s.y + s.h * 0.5f} - origin_;
        drawB_ = drawB_ + c * (drawK_ * (1 - f));
        drawK_ *= f;
    }
    clip_ = clip;
    if (node.HasKind(Component::kImage | Component::kText))
        for (const auto& c : node.Components()) {
            if (!c->enabled) continue;
            if (c->Kinds() & Component::kImage)
                DrawImage(node, *static_cast<const Image*>(c.get()), alpha, drawScale);
            else if (c->Kinds() & Component::kText)
                DrawText(node, *static_cast<const Text*>(c.get()), alpha, drawScale);
        }
    if (node.HasKind(Component::kRectMask))
        if (auto* m = node.GetComponent<RectMask>(); m && m->enabled)
            if (!ScreenClip(node, clip)) return;
    DrawChildren(node, clip, scale);
}

void SceneDrawer::DrawChildren(Node& parent, Clip clip, float scale) {
    for (size_t i = 0; i < parent.ChildCount();) {
        Node& first = *parent.Child(i);
        if (!(first.KeptLayer() && layersOn_ && screenFrame_ && !inLayer_)) {
            DrawNode(first, clip, scale);
            ++i;
            continue;
        }
        const size_t start = commands_.size(), madeBefore = made_.size();
        inLayer_ = true;
        for (; i < parent.ChildCount() && parent.Child(i)->KeptLayer(); ++i) DrawNode(*parent.Child(i), clip, scale);
        inLayer_ = false;
        KeepLayer(first, start, madeBefore);
    }
}

bool SceneDrawer::MakeQuad(const Node& node, Rect l, float scale, Quad& q) const {
    Affine m = node.LocalToWorld();
    auto at = [&](float x, float y) {
        Vec2 s = (world_->WorldToScreen(m.Apply({x, y}), scale) - origin_) * drawK_ + drawB_;
        return SDL_FPoint{s.x, s.y};
    };
    q.corners[0] = at(l.x, l.y);
    q.corners[1] = at(l.x + l.w, l.y);
    q.corners[2] = at(l.x + l.w, l.y + l.h);
    q.corners[3] = at(l.x, l.y + l.h);
    Vec2 ex{q.corners[1].x - q.corners[0].x, q.corners[1].y - q.corners[0].y};
    Vec2 ey{q.corners[3].x - q.corners[0].x, q.corners[3].y - q.corners[0].y};
    float w = ex.Length(), h = ey.Length();
    if (!(w > 0.01f && h > 0.01f) || !std::isfinite(w) || !std::isfinite(h)) return false;
    Vec2 c{q.corners[0].x + (ex.x + ey.x) * 0.5f, q.corners[0].y + (ex.y + ey.y) * 0.5f};
    q.dst = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
    q.angle = std::atan2(ex.y, ex.x) * 180.0 / kPi;
    // On screen (y down) the local up axis normally turns anticlockwise from x; the other
    // way round the node is mirrored.
    q.flip = (ex.x * ey.y - ex.y * ey.x) > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    return OnTarget(q);
}

// Whether a quad may go to SDL: some of it lands on the target and it is of a size SDL's
// software renderer can take. Its integer rect maths overflow on far-away corners, and a
// rotated copy allocates a surface of the quad's whole size, so neither ever reaches it.
bool SceneDrawer::OnTarget(const Quad& q) const {
    constexpr float kMaxExtent = 16384;  // pixels: far beyond any view, far below overflow
    float minX = q.corners[0].x, maxX = minX, minY = q.corners[0].y, maxY = minY;
    for (const SDL_FPoint& c : q.corners) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) return false;
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    if (maxX - minX > kMaxExtent || maxY - minY > kMaxExtent) return false;
    return maxX > 0 && minX < view_.x && maxY > 0 && minY < view_.y;
}

void SceneDrawer::Fill(const Quad& q, Color c) {
    Command cmd;
    cmd.q = q;
    cmd.color = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    if (cmd.color.a == 0) return;
    cmd.opaque = cmd.color.a == 255;
    cmd.clip = clip_;
    Push(std::move(cmd));
}

void SceneDrawer::Copy(const Quad& q, SDL_Texture* t, const SDL_Rect* src, Color c, bool opaquePixels, Tints* tints,
                       SDL_Surface* pixels) {
    Command cmd;
    cmd.q = q;
    cmd.texture = t;
    if (src) {
        cmd.src = *src;
        cmd.hasSrc = true;
    }
    cmd.color = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    if (cmd.color.a == 0) return;
    // A turned copy leaves transparent corners, so only upright ones may skip blending.
    bool upright = std::abs(q.angle) < 0.01 && q.flip == SDL_FLIP_NONE;
    cmd.opaque = opaquePixels && cmd.color.a == 255 && upright;
    cmd.clip = clip_;
    if (!t) cmd.pending = pendingSprite_;
    const SDL_Color& tint = cmd.color;
    bool hasTint = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    if (tints && UseSizedCopy(cmd, *tints, pixels)) {
        Push(std::move(cmd));
        return;
    }
    // A copy costs a pass over the whole picture: not for one drawn far below its size.
    bool worthACopy = pixels && double(pixels->w) * pixels->h <= 4.0 * double(q.dst.w) * double(q.dst.h);
    if (software_ && tintCopies_ && screenFrame_ && t && tints && worthACopy && hasTint)
        if (SDL_Texture* tinted = TintedTexture(*tints, tint, pixels)) {
            cmd.source = cmd.texture;
            cmd.tint = cmd.color;
            cmd.texture = tinted;
            cmd.color = {255, 255, 255, 255};
        }
    Push(std::move(cmd));
}

void SceneDrawer::Light(SDL_Texture* shape, SpriteTexture* entry) {
    if (commands_.empty()) return;
    Command lit = commands_.back();
    if (lit.source) {  // drawn from a tinted copy: lit over the picture's own alpha, as ever
        lit.texture = lit.source;
        lit.color = lit.tint;
        lit.source = nullptr;
        lit.tint = {255, 255, 255, 255};
        lit.sized = false;
    }
    if (lit.texture && !shape) return;
    // A fifth of the way to white over the button's own shape: lighter, the same colour.
    constexpr float kLight = 0.2f;
    lit.color = {255, 255, 255, Byte(lit.color.a / 255.f * kLight)};
    if (lit.texture) lit.texture = shape;
    lit.opaque = false;
    if (lit.texture && entry && entry->light == shape) UseSizedCopy(lit, entry->lightCopies, entry->lightPixels);
    if (lit.color.a > 0) commands_.push_back(lit);
}

namespace {
// A cover part in whole pixels of a w x h frame, never empty and never outside it.
SDL_Rect CoverPixels(Rect part, int w, int h) {
    SDL_Rect r{static_cast<int>(std::lround(part.x)), static_cast<int>(std::lround(part.y)),
               static_cast<int>(std::lround(part.w)), static_cast<int>(std::lround(part.h))};
    r.w = std::clamp(r.w, 1, w);
    r.h = std::clamp(r.h, 1, h);
    r.x = std::clamp(r.x, 0, w - r.w);
    r.y = std::clamp(r.y, 0, h - r.h);
    return r;
}

// The part `src` of a picture's frame (pixels, y down), drawn over the local rect `dest`
// (y up), mapped onto what a cropped picture stores: the texture rect and the local rect
// it covers. False when the part holds none of the stored pixels.
bool ToStoredPixels(const Sprite& sprite, SDL_Rect src, Rect dest, SDL_Rect& texture, Rect& out) {
    const SDL_Surface* pixels = sprite.Surface();
    SDL_Rect stored{sprite.OffsetX(), sprite.OffsetY(), pixels->w, pixels->h}, part;
    if (src.w <= 0 || src.h <= 0 || !SDL_IntersectRect(&src, &stored, &part)) return false;
    float kx = dest.w / static_cast<float>(src.w), ky = dest.h / static_cast<float>(src.h);
    out.x = dest.x + static_cast<float>(part.x - src.x) * kx;
    out.w = static_cast<float>(part.w) * kx;
    out.y = dest.y + static_cast<float>((src.y + src.h) - (part.y + part.h)) * ky;
    out.h = static_cast<float>(part.h) * ky;
    texture = {part.x - stored.x, part.y - stored.y, part.w, part.h};
    return true;
}
}  // namespace

void SceneDrawer::DrawImage(const Node& node, const Image& image, float alpha, float scale) {
    const size_t before = commands_.size();
    DrawImageCommands(node, image, alpha, scale);
    if (&image != hover_) return;
    if (commands_.size() == before + 1) {
        SDL_Texture* shape = image.sprite ? LightOf(image) : nullptr;
        auto it = image.sprite ? sprites_.find(image.sprite.get()) : sprites_.end();
        Light(shape, it != sprites_.end() ? &it->second : nullptr);
    }
    Quad q;
    if (!MakeQuad(node, node.LocalRect(), scale, q)) return;
    const auto [minX, minY, maxX, maxY] = ExtentOf(q.corners);
    hoverFrame_ = {true, {minX, minY, maxX - minX, maxY - minY}, clip_, scale};
}

void SceneDrawer::PushHoverFrame() {
    if (!hoverFrame_.on) return;
    const HoverFrame& h = hoverFrame_;
    // Whole pixels, so the bands are crisp: the white one hugs the control, the dark one
    // goes round it.
    float light = std::max(2.f, std::round(3 * h.scale)), dark = std::max(2.f, std::round(4 * h.scale));
    float x0 = std::floor(h.box.x), y0 = std::floor(h.box.y);
    float x1 = std::ceil(h.box.x + h.box.w), y1 = std::ceil(h.box.y + h.box.h);
    auto band = [&](float inset, float t, SDL_Color c) {
        float ax = x0 - inset - t, ay = y0 - inset - t, bx = x1 + inset + t, by = y1 + inset + t;
        SDL_FRect edges[4] = {{ax, ay, bx - ax, t}, {ax, by - t, bx - ax, t}, {ax, ay + t, t, by - ay - 2 * t},
                              {bx - t, ay + t, t, by - ay - 2 * t}};
        for (const SDL_FRect& e : edges) {
            Command cmd;
            cmd.q.dst = e;
            cmd.q.angle = 0;
            cmd.q.flip = SDL_FLIP_NONE;
            cmd.q.corners[0] = {e.x, e.y + e.h};
            cmd.q.corners[1] = {e.x + e.w, e.y + e.h};
            cmd.q.corners[2] = {e.x + e.w, e.y};
            cmd.q.corners[3] = {e.x, e.y};
            cmd.color = c;
            cmd.opaque = true;
            cmd.clip = h.clip;
            Push(std::move(cmd));
        }
    };
    band(0, light, kHoverLight);
    band(light, dark, kHoverDark);
}

void SceneDrawer::DrawImageCommands(const Node& node, const Image& image, float alpha, float scale) {
    Color tint = image.color;
    tint.a *= alpha;
    Rect l = node.LocalRect();
    Quad q;
    if (!image.sprite) {  // plain panels work without art
        if (MakeQuad(node, l, scale, q)) Fill(q, tint);
        return;
    }
    SpriteTexture* entry = deferTextures_ ? Cached(image.sprite) : TextureOf(image.sprite);
    if (!entry && !(deferTextures_ && image.sprite->Surface())) return;  // unloaded: nothing shows
    SDL_Texture* t = entry ? entry->texture : nullptr;
    bool opaque = entry && entry->opaque;
    // Copies queued below without a texture make it when drawn.
    struct Pending {
        SpritePtr& slot;
        ~Pending() { slot.reset(); }
    } pending{pendingSprite_};
    if (!entry) pendingSprite_ = image.sprite;
    bool cropped = image.sprite->IsCropped();
    float sw = static_cast<float>(image.sprite->Width()), sh = static_cast<float>(image.sprite->Height());
    if (sw <= 0 || sh <= 0 || l.w <= 0 || l.h <= 0) return;

    if (image.type == Image::Type::Tiled && (l.w / sw) * (l.h / sh) <= kMaxTiles) {
        // Tiles keep the picture's own pixel size and start at the bottom left, as the
        // room's repeating backgrounds expect; the last row and column are cut.
        for (float ty = 0; ty < l.h; ty += sh) {
            float th = std::min(sh, l.h - ty);
            for (float tx = 0; tx < l.w; tx += sw) {
                float tw = std::min(sw, l.w - tx);
                int srcH = std::max(1, static_cast<int>(std::ceil(th)));
                SDL_Rect src{0, static_cast<int>(sh) - srcH, std::max(1, static_cast<int>(std::ceil(tw))), srcH};
                Rect dest{l.x + tx, l.y + ty, tw, th};
                if (cropped && !ToStoredPixels(*image.sprite, src, dest, src, dest)) continue;
                if (MakeQuad(node, dest, scale, q)) Copy(q, t, &src, tint, opaque, entry ? &entry->tints : nullptr, image.sprite->Surface());
            }
        }
        return;
    }
    SDL_Rect src{0, 0, image.sprite->Width(), image.sprite->Height()};
    if (image.cover) {
        // Only the part of the frame that fits the rect's shape is drawn, over the whole rect.
        Rect part = CoverPart(sw, sh, l.w / l.h, node.rect().pivot);
        src = CoverPixels(part, src.w, src.h);
        if (cropped) {
            if (!ToStoredPixels(*image.sprite, src, l, src, l)) return;
        }
        if (MakeQuad(node, l, scale, q)) Copy(q, t, &src, tint, opaque, entry ? &entry->tints : nullptr, image.sprite->Surface());
        return;
    }
    if (image.preserveAspect) {
        // Letterbox inside the rect, keeping the pivot where it was.
        l = LetterboxRect(l, sw / sh, node.rect().pivot);
    }
    if (cropped) {
        if (!ToStoredPixels(*image.sprite, src, l, src, l)) return;
        if (MakeQuad(node, l, scale, q)) Copy(q, t, &src, tint, opaque, entry ? &entry->tints : nullptr, image.sprite->Surface());
        return;
    }
    if (MakeQuad(node, l, scale, q)) Copy(q, t, nullptr, tint, opaque, entry ? &entry->tints : nullptr, image.sprite->Surface());
}

void SceneDrawer::DrawText(const Node& node, const Text& text, float alpha, float scale) {
    if (text.text.empty() || scale <= 0) return;
    Rect l = node.LocalRect();
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)));
    Vec2 box{l.w * scale, l.h * scale};
    TextTexture& e = TextTextureOf(text, px, box);
    if (!e.texture) return;
    // Place the block by alignment in the current box (pixels, y down from the top).
    int col = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
    float left = col == 0 ? 0.f : col == 1 ? (box.x - e.width) * 0.5f : box.x - e.width;
    float top = row == 0 ? 0.f : row == 1 ? (box.y - e.height) * 0.5f : box.y - e.height;
    left -= e.pad;
    float w = e.width + 2 * e.pad;
    Rect local{l.x + left / scale, l.y + l.h - (top + e.height) / scale, w / scale, e.height / scale};
    Quad q;
    Color tint = text.color;
    tint.a *= alpha;
    if (!MakeQuad(node, local, scale, q)) return;
    Copy(q, e.texture, nullptr, tint, false, &e.tints, e.pixels);
    if (e.colors) Copy(q, e.colors, nullptr, Color{1, 1, 1, tint.a}, false);
}

}  // namespace engine
