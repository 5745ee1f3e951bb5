#pragma once
// Rects in screen pixels, for tests that check where things were drawn.
#include <algorithm>
#include <sstream>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

// A rect in screen pixels from a rect in a node's local space (bounds of its four corners).
inline engine::Rect ToScreen(const engine::Node& n, engine::Rect local) {
    engine::World& w = n.GetWorld();
    float scale = w.CanvasScale(n);
    engine::Affine m = n.LocalToWorld();
    engine::Vec2 corners[4] = {m.Apply(local.Min()), m.Apply({local.x + local.w, local.y}), m.Apply(local.Max()),
                               m.Apply({local.x, local.y + local.h})};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto c : corners) {
        engine::Vec2 s = w.WorldToScreen(c, scale);
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
inline engine::Rect Clip(engine::Rect a, engine::Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
inline std::string Show(engine::Rect r) {
    std::ostringstream s;
    s << "(" << int(r.x) << ", " << int(r.y) << " " << int(r.w) << "x" << int(r.h) << ")";
    return s.str();
}
