// What the window's focus events mean for the game when the web game's page has a window of
// its own: the focus moving between the game and its page is no loss of the app's focus.
#include "app/AppFocus.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/World.h"

namespace {

// Records every focus change the game's screens are told of.
class FocusLog : public engine::Behaviour {
public:
    void OnApplicationFocus(bool focus) override { changes.push_back(focus); }
    const char* TypeName() const override { return "FocusLog"; }
    std::vector<bool> changes;
};

class AppFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::WorldOptions o;
        o.screenSize = {1080, 1920};
        world = std::make_unique<engine::World>(o);
        log = world->CreateNode("log")->AddComponent<FocusLog>();
        focus = std::make_unique<app::AppFocus>(*world);
    }
    using Probe = app::AppFocus::Probe;
    static constexpr Probe kNoPage{false, false, false};
    static constexpr Probe kPageUnfocused{true, false, false};
    static constexpr Probe kInPage{true, true, false};
    static constexpr Probe kInGame{true, false, true};

    std::unique_ptr<engine::World> world;
    FocusLog* log = nullptr;
    std::unique_ptr<app::AppFocus> focus;
};

TEST_F(AppFocusTest, WithoutAPageALossIsALossAtOnce) {
    focus->WindowLost(1.0, kNoPage);
    EXPECT_FALSE(world->HasFocus());
    focus->WindowGained();
    EXPECT_TRUE(world->HasFocus());
    EXPECT_EQ(log->changes, (std::vector<bool>{false, true}));
}

// The player clicks into the page and back into the game: the game never hears of it, so
// no banner comes back and its clocks run on.
TEST_F(AppFocusTest, FocusIntoThePageAndBackIsNoLoss) {
    focus->WindowLost(1.0, kInPage);
    EXPECT_TRUE(focus->InPage());
    for (double t = 1.0; t < 3.0; t += 0.1) focus->Frame(t, kInPage);
    EXPECT_TRUE(world->HasFocus());
    focus->WindowGained();
    focus->Frame(3.1, kInGame);
    EXPECT_FALSE(focus->InPage());
    EXPECT_TRUE(world->HasFocus());
    EXPECT_TRUE(log->changes.empty());
}

// A window manager may pass the focus on in steps: the page is given a moment to show up
// with it; after that the loss counts (and the page taking it later is a return).
TEST_F(AppFocusTest, ALossWaitsBrieflyForThePageToTakeTheFocus) {
    struct Case {
        double pageAfter;           // seconds until the page holds the focus (< 0: never)
        std::vector<bool> changes;  // what the game is told
    };
    const Case cases[] = {
        {0.1, {}}, {-1, {false}}, {app::AppFocus::kGraceSeconds + 0.2, {false, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageAfter);
        SetUp();
        focus->WindowLost(10.0, kPageUnfocused);
        double lostAt = -1;
        for (double t = 10.0; t < 11.0; t += 0.05) {
            const bool page = c.pageAfter >= 0 && t - 10.0 >= c.pageAfter;
            focus->Frame(t, page ? kInPage : kPageUnfocused);
            if (!world->HasFocus() && lostAt < 0) lostAt = t - 10.0;
        }
        EXPECT_EQ(log->changes, c.changes);
        if (!c.changes.empty()) {
            EXPECT_GE(lostAt, app::AppFocus::kGraceSeconds - 0.01);
            EXPECT_LE(lostAt, app::AppFocus::kGraceSeconds + 0.06) << "a real loss waits no longer than the grace";
        }
    }
}

// From the page to another program is a loss; from there straight back into the page the
// app is in front again.
TEST_F(AppFocusTest, LeavingFromThePageIsALossAndComingBackToItIsAGain) {
    focus->WindowLost(1.0, kInPage);
    focus->Frame(1.1, kInPage);
    focus->Frame(1.2, kPageUnfocused);
    EXPECT_FALSE(world->HasFocus());
    focus->Frame(5.0, kPageUnfocused);
    EXPECT_FALSE(world->HasFocus());
    focus->Frame(5.1, kInPage);
    EXPECT_TRUE(world->HasFocus());
    EXPECT_TRUE(focus->InPage());
    EXPECT_EQ(log->changes, (std::vector<bool>{false, true}));
    // Minimised is the background, wherever the focus sits.
    focus->Minimised();
    EXPECT_FALSE(world->HasFocus());
}

}  // namespace
