/*
 * Checks a queue of delayed calls: the order they run in, cancelling, changes made from inside a
 * callback, bad input and the clock behind it. The TimersTest cases own a bare Timers and move its
 * clock by hand through Update; callbacks made by Note append to the shared calls list, so that
 * list records what ran and in which order. The TimersOnAWorld cases take the Timers of a World
 * instead, where World::Step moves the clock.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/motion/Timers.h"
#include "engine/motion/Tween.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

class TimersTest : public ::testing::Test {
protected:
    Timers timers;  // own clock, advanced by Update
    std::vector<std::string> calls;

    std::function<void()> Note(std::string name) {
        // The name is captured by copy because the callback runs after Note has returned.
        return [this, name] { calls.push_back(name); };
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) timers.Update(1 / 60.f);
    }
};

}  // namespace

TEST_F(TimersTest, CallsRunInDueOrderThenCreationOrderAndOnlyOnce) {
    timers.After(0.3f, Note("c"));
    timers.After(0.1f, Note("a1"));
    timers.After(0.1f, Note("a2"));
    timers.After(0.2f, Note("b"));
    timers.Update(0.05f);
    EXPECT_TRUE(calls.empty());
    // The clock is now at 0.55, past the largest delay of 0.3.
    timers.Update(0.5f);  // one long step: all due at once, still in order
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "b", "c"}));
    timers.Update(1.f);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(timers.Count(), 0u);
}

TEST_F(TimersTest, HalfASecondAt60FpsFiresOnFrame30) {
    int firedAt = 0, frame = 0;
    // Thirty steps of a rounded 1/60 add up to 0.5 only approximately; that rounding must not push
    // the call to frame 31.
    timers.After(0.5f, [&] { firedAt = frame; });
    while (firedAt == 0 && frame < 100) {
        ++frame;
        timers.Update(1 / 60.f);
    }
    EXPECT_EQ(firedAt, 30);
}

TEST_F(TimersTest, CancelAndCancelAllDropOnlyTheirCalls) {
    // Just the addresses matter, as owner tags; the ints are never read.
    int ownerA, ownerB;
    uint64_t gone = timers.After(0.1f, Note("gone"));
    timers.After(0.1f, Note("a"), &ownerA);
    timers.After(0.2f, Note("a later"), &ownerA);
    timers.After(0.1f, Note("b"), &ownerB);
    timers.After(0.1f, Note("free"));
    timers.Cancel(gone);
    timers.Cancel(gone);    // twice: harmless
    timers.Cancel(999999);  // unknown: harmless
    timers.CancelAll(&ownerA);
    // Five were added, one went by its id and two by owner A.
    EXPECT_EQ(timers.Count(), 2u);
    Run(30);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "free"}));
}

TEST_F(TimersTest, CallbacksMayAddAndCancelTimersSafely) {
    // Captured by reference, since the id is known only after the first timer exists. That timer
    // is created earlier, so it runs ahead of the victim although both are due at 0.1.
    uint64_t victim = 0;
    timers.After(0.1f, [&] {
        calls.push_back("first");
        timers.Cancel(victim);                 // due in this same update
        timers.After(0, Note("added now"));    // waits for the next update
    });
    victim = timers.After(0.1f, Note("victim"));
    timers.After(0.1f, [] { throw std::runtime_error("bad timer"); });
    timers.After(0.1f, Note("after the throw"));
    timers.Update(0.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "after the throw"}));
    // A zero step is enough: a delay of 0 is already due.
    timers.Update(0.f);
    EXPECT_EQ(calls.back(), "added now");
    EXPECT_EQ(timers.Count(), 0u);
}

TEST_F(TimersTest, BadArgumentsAreRefusedOrMadeSafe) {
    EXPECT_EQ(timers.After(1, nullptr), 0u);
    // NaN and negative delays count as no delay, so both calls run on a zero step, in creation
    // order.
    timers.After(NAN, Note("nan"));
    timers.After(-5, Note("negative"));
    timers.Update(0.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"nan", "negative"}));
}

TEST(TimersOnAWorld, FollowTheWorldsGameClock) {
    World world;
    Timers& timers = world.timers();
    int firedAt = 0;
    world.Step(1.f);  // the delay counts from the time of the call, not from zero
    timers.After(0.5f, [&] { firedAt = int(world.time().frameCount); });
    for (int i = 0; i < 40 && !firedAt; ++i) world.Step(1 / 60.f);
    // Frame 1 is the long step above; half a second then takes 30 frames.
    EXPECT_EQ(firedAt, 1 + 30);
}

// Guards the focus check in World::Step: game time, tweens and timers stand still while
// the app has no focus, real time goes on.
TEST(TimersOnAWorld, GameTimeStandsStillWithoutFocus) {
    World world;
    bool fired = false;
    float value = 0;
    world.timers().After(1.f, [&] { fired = true; });
    world.tweens().To([&] { return value; }, [&](float v) { value = v; }, 10.f, 2.f);
    world.Step(0.5f);
    float before = value;
    world.SetFocus(false);
    // 2700 frames are 45 s of real time, on top of the 0.5 s already stepped.
    for (int i = 0; i < 45 * 60; ++i) world.Step(1 / 60.f);
    EXPECT_FALSE(fired);
    EXPECT_FLOAT_EQ(value, before);
    EXPECT_DOUBLE_EQ(world.time().time, 0.5);
    EXPECT_FLOAT_EQ(world.time().deltaTime, 0.f);
    EXPECT_NEAR(world.time().realtimeSinceStartup, 45.5, 1e-3);
    world.SetFocus(true);
    // Game time resumes at 0.5 and reaches 1.1, past the timer's 1 s.
    world.Step(0.6f);
    EXPECT_TRUE(fired);
    EXPECT_GT(value, before);
    EXPECT_NEAR(world.time().realtimeSinceStartup, 46.1, 1e-3);
}
