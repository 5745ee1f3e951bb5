/*
 * Moves tweens along their timelines and writes the resulting values. TweenManager::Update adds
 * the step to a playing tween's time and passes it to SetTime, which runs Startup once the delay
 * is over, lets Show turn the position into a loop and an eased progress for Apply, and then fires
 * the callbacks. Killing only marks a tween; the manager drops it from its list at the end of an
 * Update. New tweens wait in added_ until the next Update begins.
 */
#include "engine/motion/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <spdlog/spdlog.h>

#include "engine/base/Guard.h"
#include "engine/motion/Sequence.h"
#include "engine/scene/World.h"

namespace engine {

// ---------------------------------------------------------------- Tween

Tween::Tween(float duration) : duration_(std::isfinite(duration) && duration > 0 ? duration : 0) {
    // Zero passes without a warning: with a finite loop count, such a tween reaches its end on the
    // first tick past the delay.
    if (!std::isfinite(duration) || duration < 0) spdlog::warn("tween: duration {} is not usable; using 0", duration);
}

Tween& Tween::SetEase(Ease ease) { ease_ = ease; return *this; }

Tween& Tween::SetLoops(int loops, LoopType type) {
    // Any negative count is stored as -1, and the rest of the code tests loops_ < 0 for endless.
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetRelative(bool relative) { relative_ = relative; return *this; }
Tween& Tween::SetAutoKill(bool autoKill) { autoKill_ = autoKill; return *this; }

Tween& Tween::SetTarget(Node* target) {
    // Tells a tween whose node was destroyed from one that never had a node; the reference reads
    // null in both cases.
    hasTarget_ = target != nullptr;
    target_ = NodeRef(target);
    targetKey_ = target;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }
Tween& Tween::OnStepComplete(std::function<void()> fn) { onStepComplete_ = std::move(fn); return *this; }
Tween& Tween::OnUpdate(std::function<void()> fn) { onUpdate_ = std::move(fn); return *this; }
Tween& Tween::OnKill(std::function<void()> fn) { onKill_ = std::move(fn); return *this; }

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return duration_;
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return duration_ * loops_;
}

float Tween::Elapsed(bool includeLoops) const {
    double pos = std::max(0.0, time_ - delay_);
    if (includeLoops || duration_ <= 0) return float(pos);
    // At the end fmod would wrap to 0 (4 s into loops of 2 s), so a complete tween reports a full
    // loop instead.
    if (complete_) return duration_;
    return float(std::fmod(pos, double(duration_)));
}

double Tween::FullTime() const {
    if (loops_ < 0) return std::numeric_limits<double>::infinity();
    return double(delay_) + double(duration_) * loops_;
}

// Muted while callbacksOn_ is false. OnKill does not go through here, so it runs even then.
void Tween::Fire(const std::function<void()>& fn, const char* what) {
    if (fn && callbacksOn_) Guard(what, fn);
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    // An endless tween refuses to complete, so it is killed at the value it shows now.
    if (complete && !complete_) Complete();
    if (killed_) return;  // completing auto-killed it
    // Set before OnKill runs, so a Kill from inside that callback returns at once.
    killed_ = true;
    playing_ = false;
    // Keeps this alive while OnKill runs: the callback may drop the last handle.
    auto self = weak_from_this().lock();
    if (onKill_) Guard("tween OnKill", onKill_);
}

void Tween::Rewind() {
    if (killed_) return;
    playing_ = false;
    complete_ = false;
    loopsDone_ = 0;
    // Before the first start there are no start values to show. Callbacks are off during Show so
    // that a subclass can pass the silence on to tweens it drives.
    if (started_ && !TargetLost()) {
        callbacksOn_ = false;
        Show(0);
        callbacksOn_ = true;
    }
    time_ = 0;
}

void Tween::Restart() {
    if (killed_) return;
    // Rewind leaves started_ set, so Startup does not run again and the first start values are
    // reused; with the time back at 0 the delay runs again.
    Rewind();
    playing_ = true;
}

void Tween::PlayForward() { Play(); }

void Tween::Play() {
    if (!killed_) playing_ = true;
}

void Tween::Pause() { playing_ = false; }

void Tween::Complete() {
    if (killed_ || complete_) return;
    if (loops_ < 0) {
        spdlog::warn("tween: Complete on an endless tween is ignored");
        return;
    }
    // A tween still waiting in its delay runs Startup on the way, so its start value is read
    // before it jumps to the end.
    SetTime(FullTime());
}

void Tween::Show(double position) {
    int loop = 0;
    float fraction = 1;
    double total = loops_ < 0 ? std::numeric_limits<double>::infinity() : double(duration_) * loops_;
    if (duration_ <= 0) {
        // A zero-length endless tween has no position to divide, so the loops finished so far
        // serve as the loop number and Incremental keeps adding.
        loop = loops_ < 0 ? loopsDone_ : loops_ - 1;
    } else if (position >= total) {
        loop = loops_ - 1;  // the exact end of the last loop, not the start of another
    } else {
        double k = std::floor(position / duration_);
        // Capped before the cast, since converting a double beyond the int range is undefined.
        loop = int(std::min(k, double(std::numeric_limits<int>::max() - 1)));
        fraction = float((position - k * duration_) / duration_);
    }
    bool backwards = loopType_ == LoopType::Yoyo && (loop % 2 == 1);
    double within = fraction >= 1 ? duration_ : position - double(loop) * duration_;
    loopTime_ = backwards ? duration_ - within : within;
    float eased = Evaluate(ease_, backwards ? 1 - fraction : fraction);
    Apply(loop, eased);
}

// Order matters here: the value is shown first, then finished loops, the update and completion are
// reported, so callbacks see the new value. The time may also move backwards, which clears the
// completed state again.
void Tween::SetTime(double t, bool callbacks) {
    if (killed_) return;
    if (TargetLost()) {
        Kill();
        return;
    }
    auto self = weak_from_this().lock();  // a callback may drop the last handle
    callbacksOn_ = callbacks;
    time_ = t;
    if (t < delay_) {
        // Moved back into the delay, a tween that has started shows its start again; one that has
        // not is left untouched.
        if (started_) Show(0);
        complete_ = false;
        loopsDone_ = 0;
        callbacksOn_ = true;
        return;
    }
    if (!started_) {
        started_ = true;
        Startup();
        // Startup may kill the tween, as Tweener does when its getter fails.
        if (killed_) return;
    }
    double pos = t - delay_;
    double total = loops_ < 0 ? std::numeric_limits<double>::infinity() : double(duration_) * loops_;
    bool atEnd = pos >= total;
    if (atEnd) pos = total;
    Show(pos);

    int done;
    if (atEnd) done = loops_;
    else if (duration_ <= 0) done = loopsDone_ + 1;  // endless zero-length: one loop per tick
    else done = int(std::min(std::floor(pos / duration_), double(std::numeric_limits<int>::max() - 1)));
    int before = loopsDone_;
    loopsDone_ = done;
    // One long step can finish several loops: from 0 to 3.2 s with endless 1 s loops this fires
    // three times, though the value was shown once. Moving backwards fires nothing, and a kill
    // from a callback stops the rest.
    for (int i = before; i < done && !killed_; ++i) Fire(onStepComplete_, "tween OnStepComplete");
    if (!killed_) Fire(onUpdate_, "tween OnUpdate");
    if (!atEnd) complete_ = false;
    if (atEnd && !complete_ && !killed_) {
        // Set before the callback, so a Complete() call inside it does nothing.
        complete_ = true;
        Fire(onComplete_, "tween OnComplete");
        // A tween in a sequence stays alive at its end, because a killed one ignores SetTime and
        // could not be shown in a further loop.
        if (autoKill_ && !inSequence_ && callbacksOn_) Kill();
    }
    callbacksOn_ = true;
}

// ---------------------------------------------------------------- value tweens

namespace {

// These give Color the arithmetic that Lerp and Tweener need from their value type. Channels are
// not clamped, so Incremental loops can carry them past 1.
Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
Color operator*(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

// Exact at both ends so a tween lands on its target value bit for bit.
template <class T>
T Lerp(const T& a, const T& b, float e) {
    if (e == 0) return a;
    if (e == 1) return b;
    return a + (b - a) * e;
}

// Tweens one value through a getter and a setter. Without a getter it starts from T{}; without a
// setter it writes nothing but still keeps time and fires callbacks.
template <class T>
class Tweener final : public Tween {
public:
    Tweener(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

protected:
    void Startup() override {
        if (getter_ && !Guard("tween getter", [&] { start_ = getter_(); })) {
            Kill();
            return;
        }
        // Turns the offset into an absolute end: start 3 and offset 2 give 5. Startup runs once,
        // so a restart does not add it again.
        if (relative()) end_ = start_ + end_;
    }
    void Apply(int loop, float eased) override {
        if (!setter_) return;
        T from = start_, to = end_;
        if (loopType() == LoopType::Incremental && loop > 0) {
            // Shifts both ends by the changes of the loops before: from 0 to 10, loop 2 runs from
            // 20 to 30.
            T change = end_ - start_;
            from = start_ + change * float(loop);
            to = from + change;
        }
        T v = Lerp(from, to, eased);
        if (!Guard("tween setter", [&] { setter_(v); })) Kill();
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_{};
    T end_;
};

}  // namespace

// ---------------------------------------------------------------- manager

TweenManager::TweenManager(World& world) : world_(&world) {}
TweenManager::TweenManager() = default;
// Releases the tweens without killing them, so OnKill does not run here.
TweenManager::~TweenManager() = default;

TweenPtr TweenManager::Add(TweenPtr tween) {
    if (!tween) {
        spdlog::warn("tweens: Add without a tween");
        return tween;
    }
    // Goes to the waiting list, since Update may be walking tweens_ right now.
    added_.push_back(tween);
    return tween;
}

TweenPtr TweenManager::To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
    return Add(std::make_shared<Tweener<float>>(std::move(g), std::move(s), end, d));
}
TweenPtr TweenManager::To(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 end, float d) {
    return Add(std::make_shared<Tweener<Vec2>>(std::move(g), std::move(s), end, d));
}
TweenPtr TweenManager::To(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 end, float d) {
    return Add(std::make_shared<Tweener<Vec3>>(std::move(g), std::move(s), end, d));
}
TweenPtr TweenManager::To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
    return Add(std::make_shared<Tweener<Color>>(std::move(g), std::move(s), end, d));
}

SequencePtr TweenManager::Sequence() {
    // The constructor is private and open to this class as a friend; make_shared could not reach
    // it. The engine:: prefix is needed because this method hides the class name.
    auto seq = std::shared_ptr<engine::Sequence>(new engine::Sequence());
    Add(seq);
    return seq;
}

void TweenManager::Update(float dt) {
    if (!std::isfinite(dt) || dt < 0) {
        spdlog::warn("tweens: step {} ignored", dt);
        // A bad step still lets the call merge new tweens, kill those whose node is gone and drop
        // dead ones.
        dt = 0;
    }
    tweens_.insert(tweens_.end(), added_.begin(), added_.end());
    added_.clear();
    // Walk by index over a fixed count: callbacks may add tweens (to added_) or kill any.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenPtr t = tweens_[i];
        // An earlier callback in this walk may have killed the tween or put it in a sequence.
        if (t->killed_ || t->inSequence_) continue;
        if (t->TargetLost()) {
            t->Kill();
            continue;
        }
        if (t->playing_ && !t->complete_) t->SetTime(t->time_ + dt);
    }
    std::erase_if(tweens_, [](const TweenPtr& t) { return t->killed_ || t->inSequence_; });
}

void TweenManager::KillAll(bool complete) {
    // Works on a copy because callbacks may add tweens; those added meanwhile survive. Tweens in
    // sequences are left to their sequence.
    auto all = tweens_;
    all.insert(all.end(), added_.begin(), added_.end());
    for (auto& t : all)
        if (!t->inSequence_) t->Kill(complete);
}

// Collects the matches before calling f, which may run callbacks that add tweens. The null check
// keeps unlinked tweens, whose key is null, from matching. The result counts matches, whether or
// not f changed them.
template <class F>
int TweenManager::ForTarget(Node* target, F&& f) {
    if (!target) return 0;
    std::vector<TweenPtr> hits;
    for (auto* list : {&tweens_, &added_})
        for (auto& t : *list)
            if (!t->killed_ && !t->inSequence_ && t->targetKey_ == target) hits.push_back(t);
    for (auto& t : hits) f(*t);
    return int(hits.size());
}

int TweenManager::Kill(Node* target, bool complete) {
    return ForTarget(target, [complete](Tween& t) { t.Kill(complete); });
}

int TweenManager::Rewind(Node* target) {
    return ForTarget(target, [](Tween& t) { t.Rewind(); });
}

int TweenManager::PlayForward(Node* target) {
    return ForTarget(target, [](Tween& t) { t.PlayForward(); });
}

// Counts paused tweens, completed ones kept without auto-kill, and those still waiting in added_.
size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (auto* list : {&tweens_, &added_})
        for (auto& t : *list) n += (!t->killed_ && !t->inSequence_) ? 1 : 0;
    return n;
}

}  // namespace engine
