/*
 * Plays tweens and callbacks on one timeline by turning the sequence's own play-head into a local
 * time for each child. The building methods keep the items sorted by start time and grow the
 * duration, and Apply then walks that list on each update. The last play-head position and loop
 * number are kept between updates, so that Apply can tell direction and a new loop.
 */
#include "engine/motion/Sequence.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <spdlog/spdlog.h>

#include "engine/base/Guard.h"

namespace engine {

namespace {
// A NaN start would break the ordering that upper_bound relies on.
float Sane(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    spdlog::warn("sequence: {} {} is not a time; using 0", what, seconds);
    return 0;
}
}  // namespace

Sequence::Sequence() : Tween(0) { ease_ = Ease::Linear; }

bool Sequence::Adopt(const TweenPtr& t) {
    if (!t || t.get() == this) {
        spdlog::warn("sequence: cannot add {}", t ? "the sequence to itself" : "a missing tween");
        return false;
    }
    // A child's time is driven by one timeline, so a second owner is refused.
    if (t->inSequence_) {
        spdlog::warn("sequence: the tween already belongs to a sequence");
        return false;
    }
    if (t->started_) spdlog::warn("sequence: adding a tween that already played; it restarts here");
    if (t->loops_ < 0) {
        spdlog::warn("sequence: an endless tween plays one loop inside a sequence");
        t->loops_ = 1;
    }
    t->inSequence_ = true;
    t->playing_ = true;
    return true;
}

void Sequence::Place(float at, TweenPtr t) {
    Item item;
    item.at = at;
    item.length = float(t->FullTime());
    item.tween = std::move(t);
    // Appending 2 s and then 3 s gives starts 0 and 2 and duration 5; joining 1 s starts at 2 and
    // leaves 5.
    duration_ = std::max(duration_, at + item.length);
    lastAt_ = at;
    // upper_bound keeps insertion order among equal starts, so later items win ties.
    auto pos = std::upper_bound(items_.begin(), items_.end(), at, [](float a, const Item& i) { return a < i.at; });
    items_.insert(pos, std::move(item));
}

Sequence& Sequence::Append(TweenPtr t) {
    if (Adopt(t)) Place(duration_, std::move(t));
    return *this;
}

Sequence& Sequence::Join(TweenPtr t) {
    if (Adopt(t)) Place(lastAt_, std::move(t));
    return *this;
}

Sequence& Sequence::Insert(float at, TweenPtr t) {
    if (Adopt(t)) Place(Sane(at, "Insert at"), std::move(t));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // lastAt_ stays, so a following Join still lines up with the last placed tween, not with the
    // gap's end.
    duration_ += Sane(seconds, "interval");
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    float s = Sane(seconds, "interval");
    // Shifting all starts equally keeps the list sorted.
    for (auto& item : items_) item.at += s;
    lastAt_ += s;
    duration_ += s;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) { return InsertCallback(duration_, std::move(fn)); }

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    if (!fn) return *this;
    Item item;
    item.at = Sane(at, "callback at");
    item.callback = std::move(fn);
    duration_ = std::max(duration_, item.at);
    auto pos = std::upper_bound(items_.begin(), items_.end(), item.at,
                                [](float a, const Item& i) { return a < i.at; });
    items_.insert(pos, std::move(item));
    return *this;
}

void Sequence::Apply(int loop, float eased) {
    // Linear timelines use the exact play-head time so items start on their very tick.
    double p = ease_ == Ease::Linear ? loopTime_ : double(eased) * duration_;
    bool cb = callbacksOn();
    if (loop != lastLoop_) {
        // A new loop: callbacks fire again; Restart and Incremental loops replay the
        // timeline from its start values (children rewound last to first).
        for (auto& item : items_) item.fired = false;
        if (loopType() != LoopType::Yoyo) {
            // The earliest child is rewound last, so its start value stands where several children
            // drive the same value.
            for (auto it = items_.rbegin(); it != items_.rend(); ++it)
                if (it->tween && it->tween->started_) it->tween->SetTime(0, false);
            head_ = 0;
        }
        lastLoop_ = loop;
    }
    // Copies: a callback may append to this sequence or drop handles.
    auto drive = [&](Item& item) {
        if (item.tween) {
            auto t = item.tween;
            double local = std::clamp(p - item.at, 0.0, double(item.length));
            // With start 2 and length 3, p = 4 gives local time 2. A started child is also driven
            // when p falls before its start, which takes it back to 0.
            if ((p >= item.at || t->started_) && (local != t->time_ || !t->started_)) t->SetTime(local, cb);
        } else if (!item.fired && p >= item.at && cb && p > head_ - 1e-9) {
            // Set before the call, since the callback may insert items and leave `item` dangling.
            // Callbacks are skipped while the play-head moves back; the small slack lets one at 0
            // fire when the head is also 0.
            item.fired = true;
            auto fn = item.callback;
            Guard("sequence callback", fn);
        }
    };
    if (p >= head_) {
        for (size_t i = 0; i < items_.size() && IsActive(); ++i) drive(items_[i]);
    } else {
        // Going backwards, items are undone in reverse order, so the earlier item has the last
        // word.
        for (size_t i = items_.size(); i-- > 0 && IsActive();) drive(items_[i]);
    }
    head_ = p;
}

}  // namespace engine
