#pragma once
// A timeline of tweens and callbacks that plays as one tween (delay, loops, kill, completion).
#include <functional>
#include <vector>

#include "engine/motion/Tween.h"

namespace engine {

class Sequence final : public Tween {
public:
    // Each returns the sequence so calls chain. A tween put in a sequence is driven by it
    // from then on (the manager stops ticking it); an endless tween plays one loop there.
    // Puts `t` after everything so far.
    Sequence& Append(TweenPtr t);
    // Puts `t` at the start time of the last appended or inserted item.
    Sequence& Join(TweenPtr t);
    // Puts `t` at `at` seconds from the start of the timeline.
    Sequence& Insert(float at, TweenPtr t);
    // Adds empty time at the end.
    Sequence& AppendInterval(float seconds);
    // Adds empty time at the start, moving everything later.
    Sequence& PrependInterval(float seconds);
    // Calls `fn` when the play head reaches the end so far.
    Sequence& AppendCallback(std::function<void()> fn);
    // Calls `fn` when the play head reaches `at`.
    Sequence& InsertCallback(float at, std::function<void()> fn);

protected:
    void Apply(int loop, float eased) override;

private:
    friend class TweenManager;
    Sequence();

    struct Item {
        float at = 0;
        float length = 0;  // the tween's delay and loops; 0 for callbacks
        TweenPtr tween;
        std::function<void()> callback;
        bool fired = false;
    };
    bool Adopt(const TweenPtr& t);
    void Place(float at, TweenPtr t);

    std::vector<Item> items_;  // in start order (stable for equal starts)
    float lastAt_ = 0;
    double head_ = 0;          // timeline position last shown
    int lastLoop_ = 0;
};

}  // namespace engine
