#pragma once
// Input as a finger gives it, for tests that play the real scene.
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Canvas.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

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

// Views are shown and hidden through their canvas group, never by deactivating them: these
// pass only for an active node whose group is shown (opaque, hit by raycasts) / hidden.
inline ::testing::AssertionResult ShownByGroup(const engine::Node* n, bool shown) {
    if (!n) return ::testing::AssertionFailure() << "no node";
    if (!n->ActiveSelf()) return ::testing::AssertionFailure() << n->Name() << " is deactivated";
    auto* g = n->GetComponent<engine::CanvasGroup>();
    if (!g) return ::testing::AssertionFailure() << n->Name() << " has no canvas group";
    bool isShown = g->alpha == 1.f && g->blocksRaycasts && g->interactable;
    bool isHidden = g->alpha == 0.f && !g->blocksRaycasts && !g->interactable;
    if (shown ? isShown : isHidden) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << n->Name() << " is not " << (shown ? "shown" : "hidden")
                                         << " (alpha " << g->alpha << ")";
}
inline ::testing::AssertionResult GroupShown(const engine::Node* n) { return ShownByGroup(n, true); }
inline ::testing::AssertionResult GroupHidden(const engine::Node* n) { return ShownByGroup(n, false); }
