/*
 * Runs small coroutines through a RoutineScheduler and compares what they logged or counted with
 * the exact frame in which each wait should end. The fixture plays the world's part: it moves a
 * clock, runs the updates, then calls the scheduler's two resume phases with a render mark between
 * them. The coroutines report through pointers to the test's locals, so those locals have to
 * outlive them. Later tests repeat the order through a real World, where a behaviour starts the
 * routine, and check how FrameBudget spreads work over frames by a clock the test controls.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/motion/FrameBudget.h"
#include "engine/motion/Routine.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Drives a scheduler in the world's frame order with a clock of its own.
class RoutineTest : public ::testing::Test {
protected:
    // Declared before the scheduler because members are built in this order and the scheduler is
    // constructed from the clock.
    Time clock;
    RoutineScheduler routines{clock};
    Log log;

    // One frame: time advance, behaviour updates (`update`), next-frame phase, render,
    // end-of-frame phase.
    void Frame(const std::function<void()>& update = {}, float dt = 1 / 60.f) {
        // Counting up first makes the first frame number 1, which leaves 0 free to mean "before
        // any frame" or "not resumed yet" in the tests.
        ++clock.frameCount;
        clock.deltaTime = dt;
        clock.time += dt;
        std::string f = std::to_string(clock.frameCount);
        log.push_back("U" + f);
        if (update) update();
        routines.ResumeNextFrame();
        log.push_back("R" + f);
        routines.ResumeEndOfFrame();
    }
    std::string Now() const { return std::to_string(clock.frameCount); }
};

// Counts live coroutine frames: one lives in every routine that holds it.
struct Probe {
    int* alive;
    // Built in place only: an implicit copy would not raise the count, yet its destructor would
    // still lower it.
    explicit Probe(int* a) : alive(a) { ++*alive; }
    ~Probe() { --*alive; }
};

Routine Phases(Log* log, const Time* clock) {
    auto at = [clock] { return std::to_string(clock->frameCount); };
    log->push_back("start");
    co_await NextFrame{};
    log->push_back("nf" + at());
    co_await EndOfFrame{};
    log->push_back("eof" + at());
    co_await EndOfFrame{};
    log->push_back("eof" + at());
    co_await NextFrame{};
    log->push_back("nf" + at());
}

// Counts before it waits, so the total is one for Start plus one for each next-frame phase that
// resumed it; it runs until stopped.
Routine CountFrames(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

Routine WaitSeconds(float s, uint64_t* resumedAt, const Time* clock) {
    co_await Seconds{s};
    *resumedAt = clock->frameCount;
}

// With `frames` at 0 the loop is skipped and the body ends without suspending, which is how
// Parent's second await is exercised.
Routine Child(Log* log, const Time* clock, int frames, int* alive) {
    Probe p(alive);
    log->push_back("child start");
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    log->push_back("child end " + std::to_string(clock->frameCount));
}

Routine Parent(Log* log, const Time* clock, int childFrames, int* alive) {
    Probe p(alive);
    co_await Child(log, clock, childFrames, alive);
    log->push_back("parent after " + std::to_string(clock->frameCount));
    co_await Child(log, clock, 0, alive);  // finishes without waiting: no frame lost
    log->push_back("parent end " + std::to_string(clock->frameCount));
}

// With 0 frames the exception leaves the body before any wait, so it surfaces while Start is still
// running; with 1 it surfaces in a resume phase.
Routine Thrower(int throwAfterFrames, int* alive) {
    Probe p(alive);
    for (int i = 0; i < throwAfterFrames; ++i) co_await NextFrame{};
    throw std::runtime_error("broken step");
}

Routine AwaitsThrower(Log* log, int* alive) {
    Probe p(alive);
    co_await Thrower(1, alive);
    log->push_back("parent went on");
}

// Takes the id by pointer because the id exists only once Start has returned. The first wait gives
// the caller time to store it before it is read here.
Routine StopsItself(RoutineScheduler* s, const RoutineId* self, int* alive, int* steps) {
    Probe p(alive);
    co_await NextFrame{};
    ++*steps;
    // The body is executing at this point, and destroying a coroutine that is not suspended is
    // undefined behaviour in C++. The stop therefore has to take effect at the next wait.
    s->Stop(*self);
    co_await NextFrame{};
    ++*steps;  // never reached
}

}  // namespace

TEST_F(RoutineTest, ResumesInFrameOrderAndNeverTwiceInOnePhase) {
    routines.Start(nullptr, Phases(&log, &clock));
    for (int i = 0; i < 3; ++i) Frame();
    // The second EndOfFrame is awaited during an end-of-frame phase: it waits for the next one.
    Log expected{"start", "U1", "nf1", "R1", "eof1", "U2", "R2", "eof2", "U3", "nf3", "R3"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(routines.Count(), 0u);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrameAndNotInTheFrameItWasStartedIn) {
    int early = 0, late = 0;
    routines.Start(nullptr, CountFrames(&early));
    EXPECT_EQ(early, 1);  // Start runs the body up to its first wait
    Frame();
    // The update callback runs before the next-frame phase of the same frame, so the scheduler has
    // to pass over a routine this new. `late` stays at 1 here and reaches 4 after three more
    // frames, while `early` gets 1 + 5 = 6.
    Frame([&] { routines.Start(nullptr, CountFrames(&late)); });  // started during the updates
    EXPECT_EQ(late, 1);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(early, 6);
    EXPECT_EQ(late, 4);
}

TEST_F(RoutineTest, SecondsResumeOnTheFirstFrameAtOrPastTheirTimeAt60Fps) {
    struct Case { float seconds; uint64_t frame; };
    // At 60 frames a second 0.5 s is 30 frames, and 0.51 s is 30.6, rounded up to 31. A wait of 0
    // still costs one frame, as it ends in frame 1 and not inside Start.
    for (Case c : {Case{0.5f, 30}, Case{0.f, 1}, Case{1 / 60.f, 1}, Case{0.51f, 31}, Case{2.f, 120}}) {
        // Starts each case at frame 0. The previous routine has finished by then, so no pending
        // wait is measured against the reset time.
        clock = Time{};
        uint64_t resumedAt = 0;
        routines.Start(nullptr, WaitSeconds(c.seconds, &resumedAt, &clock));
        while (resumedAt == 0 && clock.frameCount < 500) Frame();
        EXPECT_EQ(resumedAt, c.frame) << "Seconds(" << c.seconds << ")";
        // The small tolerance covers the rounding that builds up from adding 1/60 many times.
        EXPECT_GE(clock.time + 1e-5, c.seconds);
    }
}

TEST_F(RoutineTest, WaitUntilChecksEachNextFramePhase) {
    bool open = false;
    int checks = 0;
    uint64_t resumedAt = 0;
    // The lambda captures nothing and gets pointers as parameters, which are copied into the
    // coroutine frame; captures would stay in the closure object instead.
    auto body = [](bool* open, int* checks, uint64_t* at, const Time* clock) -> Routine {
        co_await WaitUntil{[open, checks] { ++*checks; return *open; }};
        *at = clock->frameCount;
    };
    routines.Start(nullptr, body(&open, &checks, &resumedAt, &clock));
    Frame();
    Frame();
    EXPECT_EQ(resumedAt, 0u);
    // Opened during the updates of frame 3, ahead of that frame's check. Three checks in total
    // also show that the condition is not tried inside Start.
    Frame([&] { open = true; });
    EXPECT_EQ(resumedAt, 3u);
    EXPECT_EQ(checks, 3);
}

TEST_F(RoutineTest, AThrowingConditionEndsOnlyThatRoutine) {
    int other = 0;
    auto body = []() -> Routine { co_await WaitUntil{[]() -> bool { throw std::runtime_error("bad condition"); }}; };
    RoutineId bad = routines.Start(nullptr, body());
    routines.Start(nullptr, CountFrames(&other));
    Frame();
    Frame();
    EXPECT_FALSE(routines.IsRunning(bad));
    // One count from Start and one from each of the two frames: the routine behind the failing one
    // missed no turn.
    EXPECT_EQ(other, 3);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndAndParentResumesInTheSamePhase) {
    int alive = 0;
    routines.Start(nullptr, Parent(&log, &clock, 2, &alive));
    // Both probes exist already, since Start runs the parent into the child and the child up to
    // its first wait.
    EXPECT_EQ(alive, 2);
    for (int i = 0; i < 3; ++i) Frame();
    // The first child's two waits end in frame 2, and everything up to "parent end 2" follows
    // before R2, including a whole second child that does not wait.
    Log expected{"child start", "U1",           "R1", "U2", "child end 2", "parent after 2", "child start",
                 "child end 2", "parent end 2", "R2", "U3", "R3"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(routines.Count(), 0u);
}

TEST_F(RoutineTest, StopDestroysTheWholeChainAndLeavesOthersRunning) {
    int alive = 0, other = 0;
    RoutineId id = routines.Start(nullptr, Parent(&log, &clock, 5, &alive));
    routines.Start(nullptr, CountFrames(&other));
    Frame();
    routines.Stop(id);
    EXPECT_EQ(alive, 0);  // parent and nested child frames are gone
    EXPECT_FALSE(routines.IsRunning(id));
    // Left alone, the child would end in frame 5 and the parent would start a second one, so seven
    // frames in total are enough to show a second "child start".
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "child start"), 1);
    EXPECT_EQ(other, 8);
    routines.Stop(id);      // stopping twice is harmless
    routines.Stop(12345);   // as is an unknown id
}

TEST_F(RoutineTest, StopAllStopsOnlyThatOwner) {
    int a = 0, b = 0, c = 0;
    // Only the addresses serve as owner keys; the values are not read, so they can stay unset.
    int ownerA, ownerB;
    routines.Start(&ownerA, CountFrames(&a));
    routines.Start(&ownerA, CountFrames(&b));
    RoutineId kept = routines.Start(&ownerB, CountFrames(&c));
    Frame();
    routines.StopAll(&ownerA);
    Frame();
    Frame();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(routines.Count(), 1u);
    EXPECT_TRUE(routines.IsRunning(kept));
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndItsOwnerFromInside) {
    int alive = 0, steps = 0;
    RoutineId self = 0;
    self = routines.Start(nullptr, StopsItself(&routines, &self, &alive, &steps));
    Frame();
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(routines.IsRunning(self));
    EXPECT_EQ(alive, 0);
    Frame();
    EXPECT_EQ(steps, 1);

    // StopAll of its own owner from inside also ends the others of that owner mid-phase.
    int owner = 0, n = 0;
    // Started before the counter of the same owner and so resumed first. The counter keeps the 1
    // it got from Start, because the stop reaches it before its turn in that phase.
    auto stopper = [](RoutineScheduler* s, const void* o) -> Routine {
        co_await NextFrame{};
        s->StopAll(o);
        co_await NextFrame{};
        ADD_FAILURE() << "resumed after StopAll";
    };
    routines.Start(&owner, stopper(&routines, &owner));
    routines.Start(&owner, CountFrames(&n));
    Frame();
    Frame();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(routines.Count(), 0u);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndItsParentsButTheGameGoesOn) {
    int alive = 0, other = 0;
    RoutineId direct = routines.Start(nullptr, Thrower(0, &alive));  // throws inside Start
    EXPECT_FALSE(routines.IsRunning(direct));
    RoutineId nested = routines.Start(nullptr, AwaitsThrower(&log, &alive));
    routines.Start(nullptr, CountFrames(&other));
    Frame();
    Frame();
    EXPECT_FALSE(routines.IsRunning(nested));
    // The four entries are U1, R1, U2 and R2, so the awaiting parent wrote nothing after its child
    // threw in frame 1.
    EXPECT_TRUE(log.size() == 4u && std::find(log.begin(), log.end(), "parent went on") == log.end());
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(other, 3);
}

TEST_F(RoutineTest, StartingAnEmptyOrFinishedRoutineIsHarmless) {
    auto instant = []() -> Routine { co_return; };
    RoutineId id = routines.Start(nullptr, instant());
    // A routine that finishes inside Start still gets a nonzero id; 0 is the answer for an empty
    // Routine.
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(routines.IsRunning(id));
    EXPECT_EQ(routines.Start(nullptr, Routine{}), 0u);
    EXPECT_EQ(routines.Count(), 0u);
}

TEST_F(RoutineTest, DestroyingTheSchedulerFreesSuspendedFrames) {
    int alive = 0;
    {
        // The clock comes before the scheduler, so it is destroyed after it. Both frames are
        // suspended at that moment, and their probes bring the count to 0 only if the scheduler
        // destroys them.
        Time c;
        RoutineScheduler s(c);
        s.Start(nullptr, Parent(&log, &c, 3, &alive));
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

// ---- through a real world: a behaviour's routine in the world's frame ----

namespace {

Routine BehaviourBody(Log* log, World* w) {
    auto at = [w] { return std::to_string(w->time().frameCount); };
    log->push_back("begin" + at());
    co_await NextFrame{};
    log->push_back("nf" + at());
    co_await EndOfFrame{};
    log->push_back("eof" + at());
    // Keeps the routine alive after its last log entry, so that a count of 0 later can only come
    // from the behaviour's end.
    for (;;) co_await NextFrame{};
}

struct Launcher : Behaviour {
    Log* log = nullptr;
    bool launched = false;
    void Update() override {
        if (launched) return;
        launched = true;
        StartCoroutine(BehaviourBody(log, &GetWorld()));
    }
};

}  // namespace

TEST(RoutinesInAWorld, FollowTheFrameOrderAndStopWithTheirBehaviour) {
    World world;
    Log log;
    NodePtr node = world.CreateNode("Host");
    node->AddComponent<Launcher>()->log = &log;
    for (int i = 0; i < 2; ++i)
        world.Step(1 / 60.f, [&] { log.push_back("R" + std::to_string(world.time().frameCount)); });
    // The body begins in the update of frame 1, yet its first wait ends in frame 2, as with the
    // fixture's clock.
    EXPECT_EQ(log, (Log{"begin1", "R1", "nf2", "R2", "eof2"}));
    EXPECT_EQ(world.routines().Count(), 1u);
    node->Destroy();
    world.Step(1 / 60.f);
    EXPECT_EQ(world.routines().Count(), 0u);
}

namespace {
// Pieces done in each frame by a routine that spends `share` seconds of a clock that moves
// `tick` seconds at every read.
std::vector<int> PiecesPerFrame(int pieces, double share, double tick) {
    World world;
    double now = 0;
    world.SetWorkClock([&] { return now += tick; });
    std::vector<int> perFrame;
    // The closure captures by reference and the coroutine reads those captures through it, so it
    // is held in a named local that lasts beyond the loop of steps.
    auto body = [&]() -> Routine {
        FrameBudget budget(world, share);
        for (int i = 0; i < pieces; ++i) {
            ++perFrame.back();
            if (budget.Spent()) co_await budget.NextFrame();
        }
    };
    perFrame.push_back(0);
    world.routines().Start(&world, body());
    // Start does the first frame's pieces. At one piece a frame, ten pieces need ten steps, the
    // last only ending the final wait, so `pieces + 2` is enough and still stops a stuck routine.
    for (int f = 0; f < pieces + 2 && world.routines().Count() > 0; ++f) {
        // Each step gets its own bucket before it runs. A last step that only ends a wait leaves a
        // 0, which is trimmed before returning.
        perFrame.push_back(0);
        world.Step(1 / 60.f);
    }
    while (!perFrame.empty() && perFrame.back() == 0) perFrame.pop_back();
    return perFrame;
}
}  // namespace

TEST(FrameBudgetTest, PiecesAFrameFollowTheClockNotACount) {
    struct Case {
        double share, tick;
        std::vector<int> perFrame;
    };
    for (const Case& c : {
             Case{0.003, 0.001, {3, 3, 3, 1}},  // every frame starts its share afresh
             Case{0.003, 0.0, {10}},             // a clock that stands still: all in one frame
             Case{0.003, 0.005, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},  // a slow piece still moves on
         }) {
        // A piece is counted before the budget is asked, so even a tick of 0.005 against a share
        // of 0.003 gives one piece a frame.
        EXPECT_EQ(PiecesPerFrame(10, c.share, c.tick), c.perFrame) << "share " << c.share << " tick " << c.tick;
    }
}
