/*
 * Builds ready-made tweens for nodes, canvas groups and graphics. The DO functions get the tween
 * manager from the node's world, give it a getter and setter for one property, and link the tween
 * to the node so that both end together. Rotations also choose their end angles at the call, by
 * the short way unless told otherwise. Shakes draw their random offsets at the call too, so loops
 * and restarts replay the same swings.
 */
#include "engine/motion/TweenShortcuts.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/base/Guard.h"
#include "engine/base/Random.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Swings between random offsets around the start rotation, ending exactly on it.
class ShakeTweener final : public Tween {
public:
    // Needs at least two keys, because Apply takes the last segment as the key count minus 2;
    // ShakeTween passes three or more.
    ShakeTweener(std::function<Vec3()> getter, std::function<void(Vec3)> setter, float duration,
                 std::vector<Vec3> keys)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), keys_(std::move(keys)) {
        // Linear keeps the swings evenly spaced in time; the easing inside a swing is done in
        // Apply.
        ease_ = Ease::Linear;
    }

protected:
    void Startup() override {
        if (!Guard("shake getter", [&] { start_ = getter_(); })) Kill();
    }
    // The change is zero, so every loop mode (incremental included) repeats the same shake.
    void Apply(int, float eased) override {
        // Five keys make four segments: progress 0.6 gives x = 2.4, so the offset lies between
        // keys 2 and 3 at the eased value of 0.4.
        size_t segments = keys_.size() - 1;
        float x = eased * float(segments);
        // At progress 1 x equals the segment count; the cap keeps keys_[i + 1] inside the list.
        size_t i = std::min(size_t(x), segments - 1);
        float f = Evaluate(Ease::InOutSine, x - float(i));
        Vec3 offset = keys_[i] + (keys_[i + 1] - keys_[i]) * f;
        // Takes the last key directly, so the shake ends on the start value without rounding
        // error.
        if (eased >= 1) offset = keys_.back();
        Vec3 v = start_ + offset;
        if (!Guard("shake setter", [&] { setter_(v); })) Kill();
    }

private:
    std::function<Vec3()> getter_;
    std::function<void(Vec3)> setter_;
    std::vector<Vec3> keys_;  // offsets: zero, the swings, zero
    Vec3 start_;
};

// Brings an angle difference into -180..180, the short way round: 340 becomes -20, and 270 becomes
// -90.
float WrapDelta(float d) {
    // Exactly +-180 keeps its sign: a -180 spin must not turn into +180.
    if (d > 180 || d < -180) d = std::remainder(d, 360.f);
    return d;
}

// Sum of the rotations of the node's ancestors.
Vec3 ParentRotation(const Node& node) {
    Vec3 sum;
    for (const Node* p = node.Parent(); p; p = p->Parent()) sum += p->rect().localEulerAngles;
    return sum;
}

// With the node as target, the tween is killed once the node is destroyed, and the manager's Kill,
// Rewind and PlayForward find it by that node.
TweenPtr Linked(TweenPtr t, Node& node) {
    t->SetTarget(&node);
    return t;
}

}  // namespace

// The end is given relative to `from`, so it may lie outside 0..360: from 10 to 350 ends at -10, a
// turn of 20 degrees back. FastBeyond360 keeps the angles as given, so 0 to 720 makes two full
// turns.
Vec3 RotationEnd(Vec3 from, Vec3 to, RotateMode mode) {
    if (mode == RotateMode::FastBeyond360) return to;
    return {from.x + WrapDelta(to.x - from.x), from.y + WrapDelta(to.y - from.y), from.z + WrapDelta(to.z - from.z)};
}

TweenPtr RotateTween(TweenManager& tweens, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 euler,
                     float duration, RotateMode mode) {
    // The short way is decided from the rotation at the call.
    Vec3 from;
    // The getter runs here and again when the tween starts. If the rotation changes in between,
    // for example during a delay, the end stays as chosen now.
    if (getter) Guard("rotate getter", [&] { from = getter(); });
    return tweens.To(std::move(getter), std::move(setter), RotationEnd(from, euler, mode), duration);
}

// Makes the list of offsets and leaves linking to the caller. It takes one random number for the
// first angle and one for each swing.
TweenPtr ShakeTween(TweenManager& tweens, Random& random, std::function<Vec3()> getter,
                    std::function<void(Vec3)> setter, float duration, Vec3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    if (!std::isfinite(duration) || duration < 0) duration = 0;
    float wanted = float(std::max(vibrato, 0)) * duration;
    // Vibrato counts segments per second: 10 over 0.5 s gives 5 segments, so 4 swings between the
    // zero ends. At least 2 leaves room for one swing; the upper cap bounds the list and keeps the
    // cast in range.
    int segments = std::max(2, int(std::min(wanted, 100000.f)));
    std::vector<Vec3> keys;
    keys.reserve(size_t(segments) + 1);
    keys.push_back({});
    float angle = random.Range(0.f, 360.f);
    for (int i = 1; i < segments; ++i) {
        // Each swing roughly opposes the last; randomness turns it off that line.
        angle += 180 + random.Range(-randomness, randomness);
        float a = angle * kPi / 180;
        // Fading shrinks the swings evenly: with 5 segments the factors are 0.8, 0.6, 0.4 and 0.2.
        float amp = fadeOut ? float(segments - i) / float(segments) : 1.f;
        // The z axis trails x by 45 degrees of phase, so the two do not move in step. Sine and
        // cosine stay within -1..1, so strength bounds the swing on each axis.
        Vec3 dir{std::cos(a), std::sin(a), std::cos(a - kPi / 4)};
        keys.push_back({strength.x * amp * dir.x, strength.y * amp * dir.y, strength.z * amp * dir.z});
    }
    keys.push_back({});
    return tweens.Add(std::make_shared<ShakeTweener>(std::move(getter), std::move(setter), duration, std::move(keys)));
}

TweenPtr DOMove(Node& node, Vec3 worldPosition, float duration) {
    // The lambdas hold a bare pointer. That works because the tween is linked to the node, and
    // SetTime checks the link before it reads or writes the value.
    Node* n = &node;
    return Linked(node.GetWorld().tweens().To([n] { return n->WorldPosition(); },
                                              [n](Vec3 v) { n->SetWorldPosition(v); }, worldPosition, duration),
                  node);
}

TweenPtr DOLocalMove(Node& node, Vec3 localPosition, float duration) {
    Node* n = &node;
    return Linked(node.GetWorld().tweens().To([n] { return n->LocalPosition(); },
                                              [n](Vec3 v) { n->SetLocalPosition(v); }, localPosition, duration),
                  node);
}

TweenPtr DOAnchorPos(Node& node, Vec2 anchoredPosition, float duration) {
    Node* n = &node;
    // as_const reads through the const rect(); the setter needs the mutable one.
    return Linked(node.GetWorld().tweens().To([n] { return std::as_const(*n).rect().anchoredPosition; },
                                              [n](Vec2 v) { n->rect().anchoredPosition = v; }, anchoredPosition,
                                              duration),
                  node);
}

TweenPtr DOScale(Node& node, float scale, float duration) { return DOScale(node, Vec3{scale, scale, scale}, duration); }

TweenPtr DOScale(Node& node, Vec3 scale, float duration) {
    Node* n = &node;
    return Linked(node.GetWorld().tweens().To([n] { return std::as_const(*n).rect().localScale; },
                                              [n](Vec3 v) { n->rect().localScale = v; }, scale, duration),
                  node);
}

// Animates the draw scale through its own accessors and leaves the localScale that DOScale changes
// alone.
TweenPtr DODrawScale(Node& node, float scale, float duration) {
    Node* n = &node;
    return Linked(node.GetWorld().tweens().To([n] { return n->DrawScale(); }, [n](float v) { n->SetDrawScale(v); },
                                              scale, duration),
                  node);
}

// Component tweens go through Ref: a component removed before its node reads as absent.
TweenPtr DOFade(CanvasGroup& group, float alpha, float duration) {
    Ref<CanvasGroup> g(&group);
    // With the group gone the getter yields 0 and the setter does nothing, so the tween runs on
    // without effect until it ends or the node is destroyed.
    return Linked(group.GetNode().GetWorld().tweens().To([g] { return g ? g->alpha : 0.f; },
                                                         [g](float v) { if (g) g->alpha = v; }, alpha, duration),
                  group.GetNode());
}

TweenPtr DOFade(Graphic& graphic, float alpha, float duration) {
    Ref<Graphic> g(&graphic);
    // Touches alpha alone, so the other channels can be changed while the fade runs.
    return Linked(graphic.GetNode().GetWorld().tweens().To([g] { return g ? g->color.a : 0.f; },
                                                           [g](float v) { if (g) g->color.a = v; }, alpha, duration),
                  graphic.GetNode());
}

TweenPtr DOColor(Graphic& graphic, Color color, float duration) {
    // Writes all four channels, alpha included, so a DOFade running on the same graphic competes
    // with it.
    Ref<Graphic> g(&graphic);
    return Linked(graphic.GetNode().GetWorld().tweens().To([g] { return g ? g->color : Color{}; },
                                                           [g](Color v) { if (g) g->color = v; }, color, duration),
                  graphic.GetNode());
}

TweenPtr DORotate(Node& node, Vec3 euler, float duration, RotateMode mode) {
    Node* n = &node;
    // Taken once, so getter and setter apply the same offset for the whole tween. With ancestors
    // adding up to 30 on z, a target of 90 ends at a local angle of 60.
    Vec3 parents = ParentRotation(node);
    return Linked(RotateTween(
                      node.GetWorld().tweens(),
                      [n, parents] { return std::as_const(*n).rect().localEulerAngles + parents; },
                      [n, parents](Vec3 v) { n->rect().localEulerAngles = v - parents; }, euler, duration, mode),
                  node);
}

// Here `euler` is compared with the node's own local angles, so ancestors play no part in choosing
// the short way.
TweenPtr DOLocalRotate(Node& node, Vec3 euler, float duration, RotateMode mode) {
    Node* n = &node;
    return Linked(RotateTween(
                      node.GetWorld().tweens(), [n] { return std::as_const(*n).rect().localEulerAngles; },
                      [n](Vec3 v) { n->rect().localEulerAngles = v; }, euler, duration, mode),
                  node);
}

TweenPtr DOShakeRotation(Node& node, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    Node* n = &node;
    // The swings come from the world's shared random generator, so each call advances it for its
    // other users.
    World& w = node.GetWorld();
    return Linked(ShakeTween(
                      w.tweens(), w.random(), [n] { return std::as_const(*n).rect().localEulerAngles; },
                      [n](Vec3 v) { n->rect().localEulerAngles = v; }, duration, strength, vibrato, randomness,
                      fadeOut),
                  node);
}

}  // namespace engine
