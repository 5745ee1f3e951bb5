// Damage tracking: where a frame differs from the last one drawn, and drawing only there.
#include "engine/render/SceneDrawer.h"

#include <cstdint>
#include <vector>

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

namespace {
constexpr size_t kMaxAreas = 8;  // past this many, the rects that cost least to join are joined

int64_t AreaOf(const SDL_Rect& r) { return int64_t(r.w) * r.h; }

// Joins rects that overlap, or whose joined rect costs little more to draw than the two,
// until no two do; then, while there are too many, the pair whose join adds least.
void Join(std::vector<SDL_Rect>& rects) {
    auto join = [&](size_t i, size_t j) {
        SDL_UnionRect(&rects[i], &rects[j], &rects[i]);
        rects.erase(rects.begin() + std::ptrdiff_t(j));
    };
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects.size() && !joined; ++j) {
                SDL_Rect u;
                SDL_UnionRect(&rects[i], &rects[j], &u);
                if (SDL_HasIntersection(&rects[i], &rects[j]) || AreaOf(u) <= (AreaOf(rects[i]) + AreaOf(rects[j])) * 5 / 4) {
                    join(i, j);
                    joined = true;
                }
            }
    }
    while (rects.size() > kMaxAreas) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                SDL_Rect u;
                SDL_UnionRect(&rects[i], &rects[j], &u);
                if (int64_t extra = AreaOf(u) - AreaOf(rects[i]) - AreaOf(rects[j]); extra < best) best = extra, bi = i, bj = j;
            }
        join(bi, bj);
        Join(rects);  // the joined rect may now overlap another
    }
}
}  // namespace

void SceneDrawer::ChangedAreas(const std::vector<Command>& a, const std::vector<Command>& b, std::vector<SDL_Rect>& out) const {
    // What stayed the same at both ends; the commands in between changed, moved or came
    // and went. Lists of the same length are compared command by command.
    size_t head = 0, tail = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    auto addBounds = [&](const Command& c) {
        SDL_Rect r;
        if (Bounds(c, r)) out.push_back(r);
    };
    if (a.size() == b.size()) {
        for (size_t i = head; i < a.size() - tail; ++i) {
            if (a[i] == b[i]) continue;
            // A kept layer drawn again in place changed only where its picture did.
            Command same = b[i];
            same.layerVersion = a[i].layerVersion;
            if (a[i].layer && same == a[i]) {
                if (b[i].layerChanged.w > 0 && b[i].layerChanged.h > 0) out.push_back(b[i].layerChanged);
                continue;
            }
            addBounds(a[i]);
            addBounds(b[i]);
        }
    } else {
        for (size_t i = head; i < a.size() - tail; ++i) addBounds(a[i]);
        for (size_t i = head; i < b.size() - tail; ++i) addBounds(b[i]);
    }
}

bool SceneDrawer::ChangedArea(const std::vector<Command>& a, const std::vector<Command>& b, SDL_Rect& out) const {
    std::vector<SDL_Rect> rects;
    ChangedAreas(a, b, rects);
    if (rects.empty()) return false;
    out = rects.front();
    for (const SDL_Rect& r : rects) SDL_UnionRect(&out, &r, &out);
    return true;
}

bool SceneDrawer::Damage(std::vector<SDL_Rect>& out) const {
    out.clear();
    if (texturesMade_) return false;  // a new texture may sit at an old one's address
    ChangedAreas(last_, commands_, out);
    if (out.empty()) return false;  // changes that touch no pixel: rare, drawn whole
    Join(out);
    int64_t total = 0;
    for (const SDL_Rect& r : out) total += AreaOf(r);
    // Past half the target a whole frame costs about the same.
    if (double(total) > 0.5 * double(view_.x) * view_.y) {
        out.clear();
        return false;
    }
    return true;
}

void SceneDrawer::FlushArea(const std::vector<SDL_Rect>& areas) {
    DrawLayers();
    size_t first = FirstShown(commands_);
    BeginCompose();
    // Area by area: a command under two of them is drawn once in each.
    for (const SDL_Rect& area : areas)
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
