#pragma once
// Ready-made tweens of node and component properties, in game time. Each one is linked to
// the node (destroying the node kills it; TweenManager::Kill/Rewind find it by the node).
#include <functional>

#include "engine/base/Math.h"
#include "engine/motion/Tween.h"

namespace engine {

class Node;
class CanvasGroup;
class Graphic;
class Random;

enum class RotateMode {
    Fast,           // the short way round each axis (at most 180 degrees)
    FastBeyond360,  // exactly to the given angles: 0 -> 720 spins twice
};

// World position (canvas units).
TweenPtr DOMove(Node& node, Vec3 worldPosition, float duration);
// Position of the pivot in the parent's space.
TweenPtr DOLocalMove(Node& node, Vec3 localPosition, float duration);
TweenPtr DOAnchorPos(Node& node, Vec2 anchoredPosition, float duration);
// Uniform scale on all three axes.
TweenPtr DOScale(Node& node, float scale, float duration);
TweenPtr DOScale(Node& node, Vec3 scale, float duration);
// The scale the node is drawn at (Node::DrawScale); layout and hits never see it.
TweenPtr DODrawScale(Node& node, float scale, float duration);
TweenPtr DOFade(CanvasGroup& group, float alpha, float duration);
// Alpha of an Image's or Text's colour.
TweenPtr DOFade(Graphic& graphic, float alpha, float duration);
TweenPtr DOColor(Graphic& graphic, Color color, float duration);
// World rotation in degrees (the parents' rotations are taken off).
TweenPtr DORotate(Node& node, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr DOLocalRotate(Node& node, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);
// Shakes the local rotation around where it is and ends back there: the duration is cut
// into max(2, vibrato x duration) swings, each within `strength` degrees per axis, in a
// direction turned by up to `randomness` degrees from the opposite of the last one, and
// shrinking towards zero when `fadeOut`.
TweenPtr DOShakeRotation(Node& node, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                         bool fadeOut = true);

// ---- the same on any value (the shortcuts above are built on these) ----
// End angles for a rotation from `from` in `mode`.
Vec3 RotationEnd(Vec3 from, Vec3 to, RotateMode mode);
TweenPtr RotateTween(TweenManager& tweens, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 euler,
                     float duration, RotateMode mode);
TweenPtr ShakeTween(TweenManager& tweens, Random& random, std::function<Vec3()> getter,
                    std::function<void(Vec3)> setter, float duration, Vec3 strength, int vibrato, float randomness,
                    bool fadeOut);

}  // namespace engine
