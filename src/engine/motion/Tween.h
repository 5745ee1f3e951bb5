#pragma once
// Tweens: a value moved from its start to an end over game time, with easing, delay and
// loops; and the manager that ticks them once per frame.
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/motion/Ease.h"
#include "engine/scene/Node.h"

namespace engine {

class World;
class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

enum class LoopType {
    Restart,      // every loop runs start -> end again
    Yoyo,         // odd loops run back end -> start
    Incremental,  // every loop adds the whole change again
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- settings; each returns the tween so calls chain ----
    // Default OutQuad for tweens, Linear for sequences.
    Tween& SetEase(Ease ease);
    // `loops` runs in all (-1: endless; 0 counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Game seconds before the first loop starts (again on Restart).
    Tween& SetDelay(float seconds);
    // The end value is an offset from the start value read when the tween starts.
    Tween& SetRelative(bool relative = true);
    // Killed once complete (default); otherwise kept, paused at the end, for Rewind/Restart.
    Tween& SetAutoKill(bool autoKill);
    // Links the tween to a node: destroying the node kills it; TweenManager::Kill/Rewind
    // find it by the node.
    Tween& SetTarget(Node* target);
    Tween& OnComplete(std::function<void()> fn);
    // After every finished loop (the last one included).
    Tween& OnStepComplete(std::function<void()> fn);
    // After every change of the value.
    Tween& OnUpdate(std::function<void()> fn);
    // When the tween is killed (also by auto-kill).
    Tween& OnKill(std::function<void()> fn);
    // Lets chains use -> as well as . after a factory: `To(...)->SetEase(e)->SetLoops(2)`.
    Tween* operator->() { return this; }
    // Ends a chain in a handle: `TweenPtr t = To(...)->SetEase(e);`.
    operator TweenPtr() { return shared_from_this(); }

    // ---- control ----
    // Stops the tween for good; with `complete`, jumps to the end first (and completes).
    void Kill(bool complete = false);
    // Back to the start values (those read when it first started) and paused.
    void Rewind();
    // Rewind, then play again from the delay.
    void Restart();
    // Plays (from where it is) towards its end.
    void PlayForward();
    void Play();
    void Pause();
    // Jumps to the end value and completes. Endless tweens cannot complete: ignored.
    void Complete();

    // ---- state ----
    // Not killed.
    bool IsActive() const { return !killed_; }
    // Active, not paused and not at its end.
    bool IsPlaying() const { return !killed_ && playing_ && !complete_; }
    bool IsComplete() const { return complete_; }
    // Played seconds after the delay; with `includeLoops` false, within the current loop.
    float Elapsed(bool includeLoops = true) const;
    // Seconds of one loop, or of all loops (infinity when endless); the delay is excluded.
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const { return loopsDone_; }
    // The linked node, nullptr when none or destroyed.
    Node* Target() const { return target_.get(); }

protected:
    explicit Tween(float duration);
    // Reads start values; runs once, when the tween first plays after its delay.
    virtual void Startup() {}
    // Shows loop `loop` (from 0) at eased progress `eased` (0..1, direction already applied).
    virtual void Apply(int loop, float eased) = 0;
    // Loop mode the subclass sees (Yoyo is resolved before Apply).
    LoopType loopType() const { return loopType_; }
    bool relative() const { return relative_; }
    // False while rewinding: subclasses pass it on to the tweens they drive.
    bool callbacksOn() const { return callbacksOn_; }

    float duration_;   // one loop
    double loopTime_ = 0;  // seconds into the shown loop, direction applied (exact, unlike `eased`)
    Ease ease_ = Ease::OutQuad;

private:
    friend class TweenManager;
    friend class Sequence;

    // Moves the play head to `t` seconds after play started (delay included).
    void SetTime(double t, bool callbacks = true);
    // Shows the value at `position` seconds after the delay.
    void Show(double position);
    // Delay plus all loops (infinity when endless).
    double FullTime() const;
    void Fire(const std::function<void()>& fn, const char* what);
    bool TargetLost() const { return hasTarget_ && !target_.get(); }

    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool relative_ = false;
    bool autoKill_ = true;
    bool hasTarget_ = false;
    NodeRef target_;
    Node* targetKey_ = nullptr;  // identity for Kill(Node*) even once the node is gone
    std::function<void()> onComplete_, onStepComplete_, onUpdate_, onKill_;

    double time_ = 0;  // since play started, delay included
    int loopsDone_ = 0;
    bool started_ = false;
    bool playing_ = true;
    bool complete_ = false;
    bool killed_ = false;
    bool inSequence_ = false;  // driven by a sequence, not by the manager
    bool callbacksOn_ = true;
};

// Owns a world's tweens and ticks them in the tweens-and-timers phase of the frame.
class TweenManager {
public:
    explicit TweenManager(World& world);
    // A manager of its own, without a world (tools and tests).
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Tweens a value from what `getter` reads when it starts to `end` over `duration`.
    TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    TweenPtr To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration);
    TweenPtr To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);
    TweenPtr To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
    // An empty sequence to fill with Append/Join/Insert.
    SequencePtr Sequence();
    // Takes charge of a tween made elsewhere (custom Tween subclasses); returns it.
    TweenPtr Add(TweenPtr tween);

    // Advances every playing tween by `dt` game seconds. Tweens made during the call
    // start ticking on the next one.
    void Update(float dt);
    // Kills every tween (optionally completing them first).
    void KillAll(bool complete = false);
    // Kills the tweens linked to `target`; returns how many.
    int Kill(Node* target, bool complete = false);
    // Rewinds the tweens linked to `target`; returns how many.
    int Rewind(Node* target);
    // Plays forward the tweens linked to `target`; returns how many.
    int PlayForward(Node* target);
    // Live tweens outside sequences.
    size_t ActiveCount() const;

    World* world() const { return world_; }

private:
    template <class F> int ForTarget(Node* target, F&& f);

    World* world_ = nullptr;
    std::vector<TweenPtr> tweens_;
    std::vector<TweenPtr> added_;  // made since the last Update began
};

}  // namespace engine
