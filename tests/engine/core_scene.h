#pragma once
// Small scenes for the engine-core tests: a world, a scaled canvas, boxes, pointer input.
#include <memory>
#include <string>

#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"

namespace coretest {

using namespace engine;

inline std::unique_ptr<World> MakeWorld(Vec2 screen = {1080, 1920}, std::string assets = "assets") {
    WorldOptions o;
    o.screenSize = screen;
    o.assetsDir = std::move(assets);
    o.seed = 7;
    return std::make_unique<World>(o);
}

// A top-level canvas with the game's 1080 x 1920 scaler.
inline Node& AddCanvas(World& w, float match = 0) {
    auto n = w.CreateNode("Canvas");
    n->AddComponent<Canvas>();
    n->AddComponent<CanvasScaler>()->matchWidthOrHeight = match;
    w.LayoutNow();
    return *n;
}

// A child with an Image, anchored at the parent's bottom-left: `pos` is its bottom-left
// corner in parent units (y up).
inline Node& Box(Node& parent, std::string name, Vec2 pos, Vec2 size) {
    auto n = parent.CreateChild(std::move(name));
    auto& r = n->rect();
    r.anchorMin = r.anchorMax = {0, 0};
    r.pivot = {0, 0};
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    n->AddComponent<Image>();
    return *n;
}

// Canvas point (y up, 1080 x 1920 space at scale 1) -> screen pixels.
inline Vec2 Screen(World& w, Vec2 canvas) { return w.WorldToScreen(canvas, 1); }

inline void Push(World& w, InputEvent::Kind k, Vec2 screen) {
    InputEvent e;
    e.kind = k;
    e.position = screen;
    w.PushInput(e);
}

inline void Tap(World& w, Vec2 screen) {
    Push(w, InputEvent::Kind::PointerDown, screen);
    Push(w, InputEvent::Kind::PointerUp, screen);
    w.Step(1 / 60.f);
}

// Press at `from`, move in `steps` frames to `to`, release.
inline void Drag(World& w, Vec2 from, Vec2 to, int steps = 6) {
    Push(w, InputEvent::Kind::PointerDown, from);
    w.Step(1 / 60.f);
    for (int i = 1; i <= steps; ++i) {
        Push(w, InputEvent::Kind::PointerMove, from + (to - from) * (float(i) / steps));
        w.Step(1 / 60.f);
    }
    Push(w, InputEvent::Kind::PointerUp, to);
    w.Step(1 / 60.f);
}

inline void Key(World& w, InputEvent::Kind k, std::string text) {
    InputEvent e;
    e.kind = k;
    e.text = std::move(text);
    w.PushInput(e);
    w.Step(1 / 60.f);
}

}  // namespace coretest
