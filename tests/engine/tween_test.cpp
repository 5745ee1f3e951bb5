/*
 * Steps tweens with chosen time steps and compares the animated values with numbers worked out by
 * hand. A tween reads its start through a getter and writes through a setter, so the tests can
 * drive plain floats, vectors and colours, and values move when the manager's Update runs. The
 * cases go from single tweens, easing, loops and the ways to end one, to sequences, which take
 * tweens over and play them on their own timeline, then to rotation and shake. The last tests
 * animate scene nodes, with World::Step moving the time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/motion/Sequence.h"
#include "engine/motion/Tween.h"
#include "engine/motion/TweenShortcuts.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// A manager without a world, tweening plain floats.
class TweenTest : public ::testing::Test {
protected:
    TweenManager tweens;
    float x = 0, y = 0;

    // Getter and setter both go through the fixture's field, so a value a test writes to x is what
    // the tween finds when it reads its start.
    TweenPtr TweenX(float end, float duration) {
        return tweens.To([this] { return x; }, [this](float v) { x = v; }, end, duration);
    }
    TweenPtr TweenY(float end, float duration) {
        return tweens.To([this] { return y; }, [this](float v) { y = v; }, end, duration);
    }
    // Advances in steps of at most `step` seconds (a binary fraction, so times add up exactly).
    void Run(float seconds, float step = 1 / 64.f) {
        // The tolerance keeps a rounding remainder from becoming an extra tiny step. Run(0.1f)
        // makes six steps of 1/64 (0.09375) and one of about 0.00625.
        while (seconds > 1e-6f) {
            float dt = std::min(step, seconds);
            tweens.Update(dt);
            seconds -= dt;
        }
    }
};

}  // namespace

TEST_F(TweenTest, ValueFollowsTimeAndEndsExactlyOnTarget) {
    int completed = 0;
    TweenX(10, 1)->SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    EXPECT_EQ(x, 0);  // nothing moves before the first update
    Run(0.25f);
    EXPECT_NEAR(x, 2.5f, 1e-4);
    Run(0.25f);
    EXPECT_NEAR(x, 5.f, 1e-4);
    Run(0.7f);  // past the end
    EXPECT_EQ(x, 10.f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);  // auto-killed

    // Awkward values and frame steps still land bit for bit on the target.
    float z = 0.1f;
    // 0.37 s is about 22.2 frames, so the tween ends inside frame 23 and the remaining updates
    // must leave z alone. Start plus change need not round to 0.7f, hence the exact comparison on
    // the last write.
    tweens.To([&] { return z; }, [&](float v) { z = v; }, 0.7f, 0.37f);
    for (int i = 0; i < 60; ++i) tweens.Update(1 / 60.f);
    EXPECT_EQ(z, 0.7f);
}

TEST_F(TweenTest, VectorAndColourTweensLandOnTheirTargets) {
    Vec3 v{1, 2, 3};
    Color c = Color::White();
    // This one keeps the default ease, so its value half way is not checked, just its end.
    tweens.To([&] { return v; }, [&](Vec3 n) { v = n; }, Vec3{-4, 0.3f, 9}, 0.5f);
    tweens.To([&] { return c; }, [&](Color n) { c = n; }, Color{0.2f, 0.4f, 0.6f, 0}, 0.5f)->SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4);
    Run(0.3f);
    EXPECT_EQ(v, (Vec3{-4, 0.3f, 9}));
    EXPECT_EQ(c, (Color{0.2f, 0.4f, 0.6f, 0}));
}

TEST_F(TweenTest, DelayHoldsTheTweenAndStartValuesAreReadWhenItStarts) {
    TweenX(10, 1)->SetEase(Ease::Linear).SetDelay(0.5f);
    Run(0.4f);
    EXPECT_EQ(x, 0);
    x = 4;  // changed during the delay: the tween starts from here
    // One second has passed in all: 0.5 of delay and 0.5 of the tween, so x = 4 + 0.5 * 6 = 7. Had
    // the start been read at creation, x would be 5.
    Run(0.6f);
    EXPECT_NEAR(x, 7.f, 1e-4);  // half way from 4 to 10
    Run(1.f);
    EXPECT_EQ(x, 10.f);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    x = 3;
    // The end value 2 is added to the start: 3 + 2 = 5.
    TweenX(2, 1)->SetRelative();
    Run(1.f);
    EXPECT_EQ(x, 5.f);
}

TEST(Ease, CurvesHaveTheirKnownValues) {
    struct Case { Ease ease; float t, expected; };
    // The InOutQuad values show its two halves: 2 * 0.25^2 = 0.125 on the way in, 1 - 2 * 0.25^2 =
    // 0.875 on the way out. InFlash is expected to match InQuad, as 0.3^2 = 0.09.
    for (Case c : {Case{Ease::Linear, 0.3f, 0.3f}, Case{Ease::InQuad, 0.5f, 0.25f}, Case{Ease::InQuad, 0.2f, 0.04f},
                   Case{Ease::OutQuad, 0.5f, 0.75f}, Case{Ease::OutQuad, 0.2f, 0.36f},
                   Case{Ease::InOutQuad, 0.25f, 0.125f}, Case{Ease::InOutQuad, 0.5f, 0.5f},
                   Case{Ease::InOutQuad, 0.75f, 0.875f}, Case{Ease::InFlash, 0.5f, 0.25f},
                   Case{Ease::InFlash, 0.3f, 0.09f}, Case{Ease::InCubic, 0.5f, 0.125f},
                   Case{Ease::OutCubic, 0.5f, 0.875f}, Case{Ease::OutSine, 0.5f, 0.70710678f}})
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5) << int(c.ease) << " at " << c.t;
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsOutsideTime) {
    // Walks the enum by number, so it covers the curves declared from Linear to InOutFlash. A
    // curve added outside that range is not tested until these bounds change.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutFlash); ++e) {
        Ease ease = Ease(e);
        // Both ends are compared exactly, without a tolerance; NaN counts as time 0.
        EXPECT_EQ(Evaluate(ease, 0), 0.f) << e;
        EXPECT_EQ(Evaluate(ease, 1), 1.f) << e;
        EXPECT_EQ(Evaluate(ease, -3), 0.f) << e;
        EXPECT_EQ(Evaluate(ease, 7), 1.f) << e;
        EXPECT_EQ(Evaluate(ease, NAN), 0.f) << e;
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.f);  // overshoots, then settles
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrementalWithCounts) {
    struct Sample { float at, value; };
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<Sample> samples;  // absolute times, increasing
        bool endsActive;
    };
    // One loop goes from 0 to 10 in 1 s. Yoyo runs odd loops backwards: at 1.25 it is a quarter of
    // the way back, 10 - 2.5 = 7.5, so an even count ends on 0 and an odd one on 10. Incremental
    // starts each loop where the last ended: at 2.5 two loops gave 20 and the half loop adds 5.
    std::vector<Case> cases{
        {"restart", 2, LoopType::Restart, {{0.5f, 5}, {1.5f, 5}, {2.f, 10}, {3.f, 10}}, false},
        {"yoyo", 2, LoopType::Yoyo, {{0.5f, 5}, {1.25f, 7.5f}, {2.f, 0}, {3.f, 0}}, false},
        {"yoyo odd", 3, LoopType::Yoyo, {{1.75f, 2.5f}, {3.f, 10}}, false},
        {"incremental", 3, LoopType::Incremental, {{0.5f, 5}, {2.5f, 25}, {3.f, 30}, {4.f, 30}}, false},
        {"endless restart", -1, LoopType::Restart, {{100.5f, 5}}, true},
        {"endless yoyo", -1, LoopType::Yoyo, {{101.25f, 7.5f}}, true},
        // A full turn looped incrementally keeps turning.
        {"endless incremental", -1, LoopType::Incremental, {{10.5f, 105}, {36.f, 360}}, true},
    };
    for (auto& c : cases) {
        // A fresh manager for each case, so an endless tween is not carried into the next one.
        TweenManager m;
        float v = 0;
        int steps = 0;
        TweenPtr t = m.To([&] { return v; }, [&](float n) { v = n; }, 10, 1);
        t->SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
        double now = 0;
        for (auto s : c.samples) {
            while (now + 1e-6 < s.at) {
                // Steps are at most 0.125 s and cut short to land on the sample time.
                float dt = float(std::min(0.125, s.at - now));
                m.Update(dt);
                now += dt;
            }
            EXPECT_NEAR(v, s.value, 1e-3) << c.name << " at " << s.at;
        }
        EXPECT_EQ(t->IsActive(), c.endsActive) << c.name;
        // The last loop counts as a step too, so a finite tween reports as many steps as it has
        // loops.
        if (c.loops > 0) {
            EXPECT_EQ(steps, c.loops) << c.name;
            EXPECT_EQ(v, c.samples.back().value) << c.name << ": exact end";
        } else {
            // With loops of 1 s the steps equal the whole seconds passed: 100 at 100.5, and 36 at
            // 36, where the loop has just ended.
            EXPECT_EQ(steps, int(now)) << c.name;
        }
    }
}

TEST_F(TweenTest, KillCompleteAndRewindLeaveDifferentValues) {
    // `value` is what remains after the action and some further updates; `completes` tells whether
    // OnComplete ran.
    struct Case { const char* name; std::function<void(Tween&)> act; float value; int completes; bool active; };
    std::vector<Case> cases{
        {"kill", [](Tween& t) { t.Kill(); }, 5, 0, false},
        {"kill completing", [](Tween& t) { t.Kill(true); }, 10, 1, false},
        {"complete", [](Tween& t) { t.Complete(); }, 10, 1, false},
        {"rewind", [](Tween& t) { t.Rewind(); }, 0, 0, true},
    };
    for (auto& c : cases) {
        TweenManager m;
        float v = 0;
        int completes = 0, kills = 0;
        TweenPtr t = m.To([&] { return v; }, [&](float n) { v = n; }, 10, 1);
        t->SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
        // Half of the 1 s tween: v is 5 when the action runs.
        for (int i = 0; i < 4; ++i) m.Update(0.125f);
        c.act(*t);
        for (int i = 0; i < 4; ++i) m.Update(0.125f);  // a rewound tween stays paused
        EXPECT_NEAR(v, c.value, 1e-4) << c.name;
        EXPECT_EQ(completes, c.completes) << c.name;
        EXPECT_EQ(t->IsActive(), c.active) << c.name;
        // OnKill fires for completed tweens as well, since completing one auto-kills it.
        EXPECT_EQ(kills, c.active ? 0 : 1) << c.name;
        // For the rewound tween this is the first kill, which takes its count from 0 to 1; for the
        // others the count has to stay at 1.
        t->Kill(true);  // killing again never re-fires
        EXPECT_EQ(kills, 1) << c.name;
    }
}

TEST_F(TweenTest, RewoundTweenPlaysAgainAndRestartHonoursTheDelay) {
    TweenPtr t = TweenX(10, 1);
    t->SetEase(Ease::Linear).SetAutoKill(false).SetDelay(0.25f);
    Run(2.f);
    EXPECT_EQ(x, 10.f);
    EXPECT_TRUE(t->IsActive());  // kept: auto-kill is off
    EXPECT_FALSE(t->IsPlaying());
    t->Rewind();
    EXPECT_EQ(x, 0.f);
    t->Play();
    // 0.25 s of delay and then half of the tween. A rewind therefore brings the delay back;
    // without it x would be 7.5 here.
    Run(0.75f);
    EXPECT_NEAR(x, 5.f, 1e-4);
    t->Restart();
    EXPECT_EQ(x, 0.f);
    Run(0.25f);
    EXPECT_EQ(x, 0.f);  // the delay again
    Run(0.5f);
    EXPECT_NEAR(x, 5.f, 1e-4);
}

TEST_F(TweenTest, ATweenMadeInACallbackStartsOnTheNextUpdate) {
    TweenPtr second;
    // The first tween ends within the Run below, so the new one is created in the middle of an
    // update. That update must not advance it, which the zero elapsed time confirms.
    TweenX(1, 0.1f)->OnComplete([&] { second = TweenY(10, 1); second->SetEase(Ease::Linear); });
    Run(0.1f);
    ASSERT_TRUE(second);
    EXPECT_EQ(y, 0.f);
    EXPECT_EQ(second->Elapsed(), 0.f);
    // One step of half the duration, counted from the tween's own start.
    tweens.Update(0.5f);
    EXPECT_NEAR(y, 5.f, 1e-4);
}

TEST_F(TweenTest, ThrowingCallbacksAreContained) {
    int after = 0;
    // The update callback throws while the tween runs, yet the value has to reach its end and the
    // completion callback still has to run.
    TweenX(1, 0.1f)->OnUpdate([] { throw std::runtime_error("bad update"); }).OnComplete([&] { ++after; });
    Run(0.2f);
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(after, 1);
}

TEST_F(TweenTest, SequencePlacesAppendJoinInsertAndCallbacksOnItsTimeline) {
    std::vector<std::string> calls;
    SequencePtr s = tweens.Sequence();
    // Resulting timeline: x and y from 0 to 1, a pause to 1.5 with the callback at its end, x
    // again from 1.5 to 2.5, and the inserted callback at 0.25.
    s->Append(TweenX(1, 1)->SetEase(Ease::Linear))
        .Join(TweenY(2, 1)->SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] { calls.push_back("after interval"); })
        .Append(TweenX(3, 1)->SetEase(Ease::Linear))  // starts from where the first left x
        .InsertCallback(0.25f, [&] { calls.push_back("quarter"); });
    s->OnComplete([&] { calls.push_back("done"); });
    EXPECT_FLOAT_EQ(s->Duration(), 2.5f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);  // the children belong to the sequence

    Run(0.5f);
    EXPECT_NEAR(x, 0.5f, 1e-4);
    EXPECT_NEAR(y, 1.f, 1e-4);
    EXPECT_EQ(calls, std::vector<std::string>{"quarter"});
    // Time 1.25 lies in the pause: both values hold and no further callback has run.
    Run(0.75f);
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(y, 2.f);
    EXPECT_EQ(calls.size(), 1u);
    Run(0.25f);
    EXPECT_EQ(calls.back(), "after interval");
    // Time 2.0 is half way through the second x tween, from 1 to 3.
    Run(0.5f);
    EXPECT_NEAR(x, 2.f, 1e-4);
    // Time 3.0 is past the end at 2.5.
    Run(1.f);
    EXPECT_EQ(x, 3.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"quarter", "after interval", "done"}));
    EXPECT_FALSE(s->IsActive());
}

TEST_F(TweenTest, SequenceLoopsReplayFromTheStartAndPrependShiftsEverything) {
    int ticks = 0;
    SequencePtr s = tweens.Sequence();
    // After the prepend, the x tweens cover 0.5 to 1 and 1 to 1.5, the callback sits at 0.5, and
    // one loop lasts 1.5 s.
    s->Append(TweenX(1, 0.5f)->SetEase(Ease::Linear))
        .Append(TweenX(2, 0.5f)->SetEase(Ease::Linear))
        .InsertCallback(0, [&] { ++ticks; })
        .PrependInterval(0.5f);
    s->SetLoops(2);
    Run(0.5f);
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(ticks, 1);
    // Time 1.25: half way through the second x tween, from 1 to 2.
    Run(0.75f);
    EXPECT_NEAR(x, 1.5f, 1e-5);
    Run(0.5f);  // second loop: back to the start values
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(ticks, 1);
    Run(0.25f);  // the callback moved with the prepended interval, and fires every loop
    EXPECT_EQ(ticks, 2);
    // Time 3.0, the exact end of the second loop.
    Run(1.f);
    EXPECT_EQ(x, 2.f);
    EXPECT_FALSE(s->IsActive());
}

TEST_F(TweenTest, SequenceKillCompletingRunsEverythingToTheEnd) {
    int calls = 0;
    SequencePtr s = tweens.Sequence();
    s->Append(TweenX(4, 1)).AppendCallback([&] { ++calls; }).Append(TweenY(5, 1));
    Run(0.5f);
    // At 0.5 s the first tween is half done and the second has not started. Completing plays both
    // to their ends and runs the callback between them once.
    s->Kill(true);
    EXPECT_EQ(x, 4.f);
    EXPECT_EQ(y, 5.f);
    EXPECT_EQ(calls, 1);
    Run(1.f);
    EXPECT_EQ(y, 5.f);
}

TEST(Rotation, FastTakesTheShortWayAndBeyond360KeepsTheTurns) {
    struct Case { float from, to; RotateMode mode; float expected; };
    // `expected` is the end angle, not the distance turned. Fast picks the equal angle nearest to
    // the start: 350 from 0 becomes -10, and -350 from 10 stays at 10. Exactly half a turn keeps
    // its sign. FastBeyond360 keeps the end angle as given.
    for (Case c : {Case{0, 350, RotateMode::Fast, -10}, Case{10, -350, RotateMode::Fast, 10},
                   Case{0, 720, RotateMode::Fast, 0}, Case{0, -180, RotateMode::Fast, -180},
                   Case{0, 180, RotateMode::Fast, 180}, Case{0, 720, RotateMode::FastBeyond360, 720},
                   Case{30, -360, RotateMode::FastBeyond360, -360}})
        EXPECT_NEAR(RotationEnd({0, 0, c.from}, {0, 0, c.to}, c.mode).z, c.expected, 1e-4)
            << c.from << " -> " << c.to;

    TweenManager m;
    Vec3 r;
    RotateTween(m, [&] { return r; }, [&](Vec3 v) { r = v; }, {0, 0, 720}, 2, RotateMode::FastBeyond360)
        ->SetEase(Ease::Linear);
    m.Update(1);
    EXPECT_NEAR(r.z, 360, 1e-3);  // one full turn at half time: it really spins twice
    m.Update(1);
    EXPECT_EQ(r.z, 720);
}

TEST(Shake, StaysWithinStrengthAndEndsOnTheStartRotation) {
    for (bool fadeOut : {true, false}) {
        TweenManager m;
        Random random(7);
        // Strength differs per axis, so a value applied to the wrong axis can exceed a bound. The
        // start is not zero, so the shake must move around it.
        Vec3 start{5, -3, 40}, r = start, strength{10, 4, 20};
        float early = 0, late = 0, moved = 0;
        ShakeTween(m, random, [&] { return r; }, [&](Vec3 v) { r = v; }, 1, strength, 10, 90, fadeOut);
        for (int i = 1; i <= 60; ++i) {
            m.Update(1 / 60.f);
            Vec3 d = r - start;
            EXPECT_LE(std::abs(d.x), strength.x + 1e-4f);
            EXPECT_LE(std::abs(d.y), strength.y + 1e-4f);
            EXPECT_LE(std::abs(d.z), strength.z + 1e-4f);
            float mag = std::abs(d.z);
            moved = std::max(moved, mag);
            // Early is the first third of the shake and late its last quarter. They are compared
            // below only when the shake fades out, as nothing orders them otherwise.
            if (i <= 20) early = std::max(early, mag);
            if (i > 45) late = std::max(late, mag);
        }
        EXPECT_EQ(r, start);
        // Guards against a shake that hardly moves, which would pass the bounds above: z must
        // leave its start by more than 6.
        EXPECT_GT(moved, strength.z * 0.3f);
        if (fadeOut) {
            EXPECT_LT(late, early);
        }
    }
}

TEST(Shake, EndlessIncrementalShakeKeepsReturningToStart) {
    TweenManager m;
    Random random(3);
    Vec3 r;
    TweenPtr t = ShakeTween(m, random, [&] { return r; }, [&](Vec3 v) { r = v; }, 1, {10, 10, 10}, 10, 180, false);
    t->SetLoops(-1, LoopType::Incremental);
    for (int i = 0; i < 3; ++i) m.Update(0.5f);  // lands on the end of loop 1 + half
    // Two more seconds, enough to cross further loop ends, where an incremental loop adds its
    // change to the start.
    for (int i = 0; i < 120; ++i) {
        m.Update(1 / 60.f);
        EXPECT_LE(std::abs(r.z), 10.0001f);  // no drift: the change of a shake is zero
    }
    EXPECT_TRUE(t->IsActive());
}

// ---- shortcuts on a real world ----

TEST(TweenShortcuts, NodeTweensAreLinkedKilledWithTheNodeAndFoundByIt) {
    World world;
    NodePtr node = world.CreateNode("Box");
    TweenPtr scale = DOScale(*node, 2.f, 1);
    TweenPtr spin = DOLocalRotate(*node, {0, 0, 360}, 1, RotateMode::FastBeyond360);
    spin->SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    auto* group = node->AddComponent<CanvasGroup>();
    DOFade(*group, 0, 1)->SetEase(Ease::Linear);
    world.Step(0.5f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
    EXPECT_NEAR(node->rect().localEulerAngles.z, 180, 1e-3);
    // Rewinds scale, spin and fade. The fade was made on the CanvasGroup, yet it is found through
    // the node.
    EXPECT_EQ(world.tweens().Rewind(node.get()), 3);
    EXPECT_EQ(node->rect().localScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(group->alpha, 1.f);
    // Rewinding left them paused, so a Step alone would not move them.
    world.tweens().PlayForward(node.get());
    // A full second ends the scale and brings the endless spin to the end of its first loop.
    world.Step(1.f);
    EXPECT_EQ(node->rect().localScale, (Vec3{2, 2, 2}));
    EXPECT_NEAR(node->rect().localEulerAngles.z, 360, 1e-3);

    // The spin has no end of its own, so destroying the node is what has to stop it. The NodePtr
    // is still in scope, so this does not wait for the last reference to go.
    node->Destroy();
    world.Step(1 / 60.f);
    EXPECT_FALSE(spin->IsActive());
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

TEST(TweenShortcuts, KillByTargetLeavesOtherNodesAlone) {
    World world;
    NodePtr a = world.CreateNode("A"), b = world.CreateNode("B");
    DOAnchorPos(*a, {100, 0}, 1);
    DOLocalMove(*a, {0, 50, 0}, 1);
    DOAnchorPos(*b, {100, 0}, 1)->SetEase(Ease::Linear);
    world.Step(0.5f);
    // True completes the tweens before they are killed, and the result is how many were hit. The
    // local move lands on y = 50 while B stays half way and active.
    EXPECT_EQ(world.tweens().Kill(a.get(), true), 2);
    EXPECT_EQ(a->LocalPosition().y, 50.f);
    EXPECT_NEAR(b->rect().anchoredPosition.x, 50, 1e-3);
    EXPECT_EQ(world.tweens().ActiveCount(), 1u);
}
