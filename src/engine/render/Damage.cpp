// Damage tracking: where a frame differs from the last one drawn, and drawing only there.
#include "engine/render/SceneDrawer.h"

namespace engine {

using namespace drawing;

bool SceneDrawer::Command::operator==(const Command& o) const {
    auto same = [](const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
    bool corners = true;
    for (int i = 0; i < 4; ++i) corners = corners && q.corners[i].x == o.q.corners[i].x && q.corners[i].y == o.q.corners[i].y;
    return corners && same(q.dst, o.q.dst) && q.angle == o.q.angle && q.flip == o.q.flip && texture == o.texture &&
           hasSrc == o.hasSrc && (!hasSrc || SDL_RectEquals(&src, &o.src)) && color.r == o.color.r &&
           color.g == o.color.g && color.b == o.color.b && color.a == o.color.a && opaque == o.opaque &&
           clip.on == o.clip.on && (!clip.on || SDL_RectEquals(&clip.rect, &o.clip.rect)) && source == o.source &&
           tint.r == o.tint.r && tint.g == o.tint.g && tint.b == o.tint.b && tint.a == o.tint.a && sized == o.sized &&
           layer == o.layer && layerVersion == o.layerVersion;
}

bool SceneDrawer::SameAsLast() const { return !texturesMade_ && commands_ == last_; }

bool SceneDrawer::Bounds(const Command& c, SDL_Rect& out) const {
    const auto [minX, minY, maxX, maxY] = ExtentOf(c.q.corners);
    // A pixel of slack on each side: filtering and the scaled clip may reach that far.
    SDL_Rect r{int(std::floor(minX)) - 1, int(std::floor(minY)) - 1, 0, 0};
    r.w = int(std::ceil(maxX)) + 1 - r.x;
    r.h = int(std::ceil(maxY)) + 1 - r.y;
    SDL_Rect view{0, 0, int(std::ceil(view_.x)), int(std::ceil(view_.y))};
    if (!SDL_IntersectRect(&r, &view, &out)) return false;
    if (c.clip.on) {
        SDL_Rect clipped;
        if (!SDL_IntersectRect(&out, &c.clip.rect, &clipped)) return false;
        out = clipped;
    }
    return true;
}

bool SceneDrawer::ChangedArea(const std::vector<Command>& a, const std::vector<Command>& b, SDL_Rect& out) const {
    // What stayed the same at both ends; the commands in between changed, moved or came
    // and went. Lists of the same length are compared command by command.
    size_t head = 0, tail = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    bool any = false;
    SDL_Rect area{0, 0, 0, 0};
    auto add = [&](const SDL_Rect& r) {
        if (any)
            SDL_UnionRect(&area, &r, &area);
        else
            area = r;
        any = true;
    };
    auto addBounds = [&](const Command& c) {
        SDL_Rect r;
        if (Bounds(c, r)) add(r);
    };
    if (a.size() == b.size()) {
        for (size_t i = head; i < a.size() - tail; ++i) {
            if (a[i] == b[i]) continue;
            // A kept layer drawn again in place changed only where its picture did.
            Command same = b[i];
            same.layerVersion = a[i].layerVersion;
            if (a[i].layer && same == a[i]) {
                if (b[i].layerChanged.w > 0 && b[i].layerChanged.h > 0) add(b[i].layerChanged);
                continue;
            }
            addBounds(a[i]);
            addBounds(b[i]);
        }
    } else {
        for (size_t i = head; i < a.size() - tail; ++i) addBounds(a[i]);
        for (size_t i = head; i < b.size() - tail; ++i) addBounds(b[i]);
    }
    if (any) out = area;
    return any;
}

bool SceneDrawer::Damage(SDL_Rect& out) const {
    if (texturesMade_) return false;  // a new texture may sit at an old one's address
    SDL_Rect area;
    if (!ChangedArea(last_, commands_, area)) return false;  // changes that touch no pixel: rare, drawn whole
    // Past half the target a whole frame costs about the same.
    if (double(area.w) * area.h > 0.5 * double(view_.x) * view_.y) return false;
    out = area;
    return true;
}

void SceneDrawer::FlushArea(const SDL_Rect& area) {
    DrawLayers();
    size_t first = FirstShown(commands_);
    BeginCompose();
    for (size_t i = first; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        SDL_Rect r, clip;
        if (!Bounds(c, r) || !SDL_IntersectRect(&r, &area, &clip)) continue;
        // Clipped to the area, so the pixels around it keep the last frame's drawing.
        if (c.clip.on && !SDL_IntersectRect(&c.clip.rect, &area, &clip)) continue;
        if (!c.clip.on) clip = area;
        SDL_RenderSetClipRect(r_, &clip);
        Execute(c, &clip);
    }
    EndFrame();
}

}  // namespace engine
