#pragma once
// Input as a finger gives it, for tests that play the real scene.
#include <string>

#include "engine/Node.h"
#include "engine/World.h"

// Press and release on the centre of the node at `path`, one frame of `frame` seconds
// each, through the raycast (whatever covers the node gets the tap). False when absent.
inline bool TapNode(engine::World& world, const std::string& path, float frame) {
    engine::Node* n = world.Find(path);
    if (!n) return false;
    world.LayoutNow();
    engine::Vec2 p = n->ScreenRect().Center();
    world.PushInput({engine::InputEvent::Kind::PointerDown, p, {}, {}});
    world.Step(frame);
    world.PushInput({engine::InputEvent::Kind::PointerUp, p, {}, {}});
    world.Step(frame);
    return true;
}
