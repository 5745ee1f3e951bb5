// The provider over the desktop ad network, as the desktop game runs it: fill modes decide
// how videos end, the overlay shows a countdown and a close button, the banner a strip.
#include "AdsWorld.h"

#include <functional>

#include "engine/scene/Graphic.h"
#include "engine/ui/SceneDump.h"

namespace {

class DesktopNet : public AdsWorld {
protected:
    void Install(platform::AdFill fill) {
        InstallDesktopAds(*world, fill);
        ASSERT_NE(Net(), nullptr);
        // Plays past the load delay with a margin, so that a test's first request meets ads that
        // have already loaded.
        Play(1.f + platform::DesktopAdNetwork::kLoadDelay + 0.1f);
    }
    static platform::DesktopAdNetwork* Net() { return DesktopAds(); }
    // The node is dereferenced unchecked, so this and `Countdown` work only after `Install` has
    // put the overlay into the world.
    bool OverlayShown() const { return engine::IsVisible(*world->Find("AdsLayer/Video")); }
    std::string Countdown() const {
        return world->Find("AdsLayer/Video/Countdown")->GetComponent<engine::Text>()->text;
    }
};

struct FillCase {
    const char* mode;
    float watch;  // seconds played after the request
    bool pressClose;
    int runs;
    bool fail;
};

class DesktopFill : public DesktopNet, public ::testing::WithParamInterface<FillCase> {};

TEST_P(DesktopFill, VideoPaysOutOnlyWhenWatchedToTheEnd) {
    const FillCase& c = GetParam();
    Install(platform::AdFill::Ask);
    // The mode changes by name after the ads were loaded under Ask, so each case also shows that a
    // change at run time takes effect.
    ASSERT_TRUE(SetDesktopAdFill(c.mode));
    int runs = 0;
    ASSERT_TRUE(ads().AdsInstance->PlayStimulateAds([&] { ++runs; }, "suit"));
    Play(c.watch);
    if (c.pressClose) Net()->CloseShowing();
    // A few more frames let the end of the video reach the provider before the overlay, the reward
    // and the events are checked.
    Play(0.2f);
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(Count("video_fail"), c.fail ? 1 : 0);
    // Success events are compared with the expected number of rewards, so a payout without its
    // event fails, and so does an event without a payout.
    EXPECT_EQ(Count("video_success"), c.runs);
}

// The two "ask" rows differ only in time: closed at 2 s the video fails and pays nothing, closed
// at 5.2 s it has run out and pays once. The "fill" and "close-early" rows are never closed by the
// test, so those videos must end by themselves.
INSTANTIATE_TEST_SUITE_P(Modes, DesktopFill,
                         ::testing::Values(FillCase{"fill", 5.2f, false, 1, false},
                                           FillCase{"close-early", 1.2f, false, 0, true},
                                           FillCase{"ask", 2.f, true, 0, true},
                                           FillCase{"ask", 5.2f, true, 1, false}),
                         [](const auto& info) {
                             std::string n = info.param.mode;
                             // Test names may hold only letters, digits and underscores. The index
                             // keeps names unique: the two "ask" rows become ask_closed2 and
                             // ask_closed3.
                             for (auto& ch : n) if (ch == '-') ch = '_';
                             return n + (info.param.pressClose ? "_closed" : "") + std::to_string(info.index);
                         });

TEST_F(DesktopNet, OverlayCountsDownAboveEverythingWhileTheVideoPlays) {
    Install(platform::AdFill::Ask);
    ASSERT_TRUE(ads().AdsInstance->PlayStimulateAds([] {}, ""));
    Play(0.1f);
    EXPECT_TRUE(OverlayShown());
    // The label fits seconds left rounded up: 0.1 s into a 5 s video 4.9 s remain and it reads 5,
    // and at 2.1 s the remaining 2.9 s read 3.
    EXPECT_EQ(Countdown(), "5");
    Play(2.f);
    EXPECT_EQ(Countdown(), "3");
    EXPECT_TRUE(engine::IsVisible(*world->Find("AdsLayer/Video/Close")));
}

TEST_F(DesktopNet, TheClosingWordsFitTheirBoxAndLeaveTheTitleClear) {
    Install(platform::AdFill::Ask);
    struct Case {
        const char* name;
        std::function<void()> show;
        const char* words;
    } cases[] = {
        {"interstitial", [] { Net()->ShowInterstitial("unit", "test"); }, "Thanks for watching"},
        {"rewarded", [this] { ads().AdsInstance->PlayStimulateAds([] {}, ""); }, "Reward earned!"},
    };
    // The interstitial case calls the network directly instead of going through the provider, so
    // its ad is loaded by hand here under the same unit name.
    Net()->LoadInterstitial("unit", true, {});
    Play(platform::DesktopAdNetwork::kLoadDelay + 0.1f);
    auto* title = world->Find("AdsLayer/Video/Title")->GetComponent<engine::Text>();
    auto* words = world->Find("AdsLayer/Video/Countdown")->GetComponent<engine::Text>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        // Just past the end of the video the closing words have replaced the countdown, and under
        // Ask the overlay stays up until it is closed.
        Play(platform::DesktopAdNetwork::kVideoSeconds + 0.2f);
        ASSERT_EQ(Countdown(), c.words);
        // Both labels sit on the overlay: their laid-out rects compared in its space.
        auto inOverlay = [&](const engine::Text& t) {
            // Shifts the text's own rect by its node's position. That makes the two labels
            // comparable because both are direct children of the overlay; scale and rotation are
            // not taken into account.
            engine::Rect r = t.LaidOutRect();
            engine::Vec3 at = t.GetNode().LocalPosition();
            return engine::Rect{r.x + at.x, r.y + at.y, r.w, r.h};
        };
        engine::Rect box = words->GetNode().LocalRect(), laid = words->LaidOutRect();
        // Half a unit of slack on each side absorbs rounding in the text layout.
        EXPECT_GE(laid.x, box.x - 0.5f);
        EXPECT_LE(laid.x + laid.w, box.x + box.w + 0.5f);
        EXPECT_GE(laid.y, box.y - 0.5f);
        EXPECT_LE(laid.y + laid.h, box.y + box.h + 0.5f);
        engine::Rect a = inOverlay(*words), b = inOverlay(*title);
        // Clear means that one label ends at or before the height where the other begins; touching
        // edges pass.
        EXPECT_TRUE(a.y + a.h <= b.y || b.y + b.h <= a.y) << "the words overlap the title";
        Net()->CloseShowing();
        // Waits out another load delay, so the next case does not ask for a video while one is
        // still loading.
        Play(platform::DesktopAdNetwork::kLoadDelay + 0.2f);
    }
}

TEST_F(DesktopNet, NoFillShowsTheToastAndNeverAVideo) {
    Install(platform::AdFill::Fill);
    ASSERT_TRUE(SetDesktopAdFill("nofill"));
    // The request is refused at once through the return value, and the reward callback must not
    // run at all.
    EXPECT_FALSE(ads().AdsInstance->PlayStimulateAds([] { FAIL(); }, ""));
    Play(0.2f);
    EXPECT_FALSE(OverlayShown());
    // Whole lists are compared here and for the events, so a second toast or an extra failure
    // event would fail the test as well.
    EXPECT_EQ(toasts, std::vector<int>{10033});
    EXPECT_EQ(EventNames(), std::vector<std::string>{"video_noAds"});
}

TEST_F(DesktopNet, BannerStripFollowsTheWishOnceLoaded) {
    Install(platform::AdFill::Fill);
    engine::Node* strip = world->Find("AdsLayer/Banner");
    Play(0.1f);
    EXPECT_FALSE(engine::IsVisible(*strip)) << "loaded, but nobody asked for it";
    ads().AdsInstance->ShowBanner(1);
    Play(0.1f);
    EXPECT_TRUE(engine::IsVisible(*strip));
    ads().AdsInstance->HideBanner();
    Play(0.1f);
    EXPECT_FALSE(engine::IsVisible(*strip));
}

TEST_F(DesktopNet, FillChosenBeforeInstallIsKeptAndUnknownModesAreRefused) {
    EXPECT_FALSE(SetDesktopAdFill("sometimes"));
    // The mode is set while no network is installed yet; it is remembered and wins over the Fill
    // passed to `Install`.
    ASSERT_TRUE(SetDesktopAdFill("nofill"));
    Install(platform::AdFill::Fill);
    EXPECT_EQ(Net()->Fill(), platform::AdFill::NoFill);
}

}  // namespace
