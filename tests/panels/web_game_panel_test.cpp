// The web mini-game window: pages, back and close, music and banner, the web view's use.
#include "panels/panels_world.h"

#include <algorithm>

#include "core/LaunchHooks.h"
#include "platform/BuildConfig.h"
#include "support/scene_input.h"

namespace {

// Opens the web game window in a running scene, taps its buttons and checks what the web view,
// music, banner and analytics did. In the fixture's tests Start() comes first: it brings up the
// scene, then sets the two page addresses the window picks from. After a tap, Frames or Wait lets
// closing, loading and fading run before the result is read. View() gives access to the recorded
// calls of the current view, while the shared journal keeps entries that can still be read once a
// view is destroyed.
class WebGamePanelTest : public PanelsWorld {
protected:
    // The scene with the two addresses of a test build.
    void Start() {
        StartWithPanels();
        // The config is copied, changed and put back whole, so every field other than the two
        // addresses keeps its value.
        platform::BuildConfig build = platform::CurrentBuildConfig();
        build.webGameListUrl = "https://games.test/list.html";
        build.webGameUrl = "https://games.test/makeup.html";
        platform::SetCurrentBuildConfig(build);
    }
    void TearDown() override {
        // The build config lives outside the fixture, so the test addresses are cleared here or
        // they would reach the next test.
        platform::SetCurrentBuildConfig({});
        PanelsWorld::TearDown();
    }
    // Compares whole entries, so the fade time has to match to its two decimals. It searches the
    // entire journal and tells only that a call happened, not when or how often.
    bool Journaled(const std::string& call) const {
        return std::find(journal->begin(), journal->end(), call) != journal->end();
    }
    static constexpr const char* kBack = "CanvasRoot/CanvasWindows/H5GamePanel/ban/backBtn";
    static constexpr const char* kClose = "CanvasRoot/CanvasWindows/H5GamePanel/ban/closeBtn";
};

TEST_F(WebGamePanelTest, GameSelectsTheListAndAnyOtherValueTheMakeUpGame) {
    Start();
    struct Case {
        const char* model;
        const char* url;
    };
    // The match is exact: lower-case "game" is not "Game", so it gets the make-up address like any
    // other text.
    for (Case c : {Case{"Game", "https://games.test/list.html"}, Case{"MakerUp", "https://games.test/makeup.html"},
                   Case{"game", "https://games.test/makeup.html"}}) {
        ASSERT_TRUE(OpenWebGame(c.model)) << c.model;
        ASSERT_TRUE(View());
        EXPECT_EQ(View()->url, c.url) << c.model;
        EXPECT_TRUE(View()->IsActive());
        ASSERT_TRUE(Tap(kClose));
        // The window has to be gone before the next round, so that each value is tested on a fresh
        // opening.
        Frames(2);
        EXPECT_FALSE(PanelController::Instance().Get<H5GamePanel>()) << c.model;
    }
}

TEST_F(WebGamePanelTest, BackAfterTheMakeUpGameShowsTheGameListAndCloseHidesTheView) {
    Start();
    ASSERT_TRUE(OpenWebGame("MakerUp"));
    ASSERT_TRUE(Tap(kBack));
    EXPECT_EQ(View()->url, "https://games.test/list.html");
    // Back loads the list first and shows the view after that, which makes the show the last call
    // recorded.
    EXPECT_EQ(View()->calls.back(), "show 0.40");
    Frames(2);
    EXPECT_EQ(engine::IsVisible(*Find("CanvasRoot/CanvasWindows/H5GamePanel/ban/Ribbon/Title")), true);
    EXPECT_EQ(Find("CanvasRoot/CanvasWindows/H5GamePanel/ban/Ribbon/Title")->GetComponent<engine::Text>()->text,
              "More games");
    ASSERT_TRUE(Tap(kClose));
    Frames(2);
    EXPECT_TRUE(Journaled("hide 0.40"));
    // The panel is gone at once; its view ends the fade-out first.
    EXPECT_FALSE(Journaled("destroyed"));
    // Half a second outlasts the 0.40 second fade-out; the two frames before it did not.
    Wait(0.5f);
    EXPECT_TRUE(Journaled("destroyed"));
    // The panel's own opening, then back and close, as the analytics names them.
    EXPECT_EQ(*uiOpened, (std::vector<std::string>{"H5GamePanel", "LoadingPanel", "return", "close"}));
    EXPECT_FALSE(Find("CanvasRoot/CanvasWindows/H5GamePanel"));
}

TEST_F(WebGamePanelTest, MusicComesBackAsItWasBeforeOpening) {
    Start();
    // The round with the switch off guards the other direction: closing must not start music that
    // was silent before.
    for (bool on : {true, false}) {
        CommonData::Instance().GameData().SetMusicSwitch(on);
        ASSERT_EQ(MusicPlaying(), on);
        ASSERT_TRUE(OpenWebGame("MakerUp"));
        EXPECT_FALSE(MusicPlaying()) << "music while the web game is open (was " << on << ")";
        // Back puts a second page in the same window. The silence at that moment must not be taken
        // for the state to restore on closing.
        ASSERT_TRUE(Tap(kBack));
        ASSERT_TRUE(Tap(kClose));
        Frames(2);
        EXPECT_EQ(MusicPlaying(), on);
        // The switch itself was never touched.
        EXPECT_EQ(CommonData::Instance().GameData().MusicSwitch(), on);
        Relaunch();
    }
}

TEST_F(WebGamePanelTest, BannerStaysHiddenWhileOpenAndComesBackOnFocusGain) {
    Start();
    sdk->BannerLoads();
    LaunchHooks::Instance().showBanner();
    // A banner has to be on screen first, or finding it hidden later would prove nothing.
    ASSERT_TRUE(sdk->bannerDisplayed);
    ASSERT_TRUE(OpenWebGame("Game"));
    EXPECT_FALSE(sdk->bannerDisplayed);
    // Two seconds give anything delayed the time to bring the banner back by mistake.
    Wait(2);
    EXPECT_FALSE(sdk->bannerDisplayed);
    // Away and back while the page is up: the banner does not come over the page.
    world->SetFocus(false);
    Frames(1);
    world->SetFocus(true);
    Frames(1);
    EXPECT_FALSE(sdk->bannerDisplayed);
    ASSERT_TRUE(Tap(kClose));
    Frames(2);
    EXPECT_FALSE(sdk->bannerDisplayed) << "closing is not what brings the banner back";
    // The same focus loss and gain as above, now with the window closed. Only that differs, so it
    // was the open page that held the banner back.
    world->SetFocus(false);
    Frames(1);
    world->SetFocus(true);
    Frames(1);
    EXPECT_TRUE(sdk->bannerDisplayed);
}

TEST_F(WebGamePanelTest, ViewIsSetUpForPagesAndFollowsItsArea) {
    Start();
    ASSERT_TRUE(OpenWebGame("Game"));
    const auto& s = View()->settings;
    EXPECT_TRUE(s.fileAccess && s.fileAccessFromFileUrls && s.wideViewPort && s.loadWithOverview && s.javaScript &&
                s.spinnerWhileLoading);
    // The order matters here: the load at index 1 comes before the show at index 2, so the view
    // already has its page to fetch when it fades in.
    EXPECT_EQ(View()->calls[1], "load https://games.test/list.html");
    EXPECT_EQ(View()->calls[2], "show 0.40");
    // Lays the scene out first so that the area's rectangle is current, then allows one unit of
    // difference on each side for rounding.
    auto expectCovers = [&] {
        world->LayoutNow();
        engine::Rect r = Find("CanvasRoot/CanvasWindows/H5GamePanel/webView")->ScreenRect();
        platform::WebViewRect f = View()->frame;
        EXPECT_NEAR(f.x, r.x, 1);
        EXPECT_NEAR(f.y, r.y, 1);
        EXPECT_NEAR(f.w, r.w, 1);
        EXPECT_NEAR(f.h, r.h, 1);
        // Two empty rectangles would also match each other, so the width has to be real.
        EXPECT_GT(f.w, 0);
    };
    expectCovers();
    // The window gets smaller: the view follows its area.
    world->SetScreenSize({540, 960});
    // The panel needs frames of its own to hand the new rectangle to the view; the layout call in
    // expectCovers moves only the area.
    Frames(2);
    expectCovers();
    EXPECT_LT(View()->frame.w, 600);
    // Pumps add up from the opening on, so more than ten shows that the panel keeps driving its
    // view and not only when something changes.
    EXPECT_GT(View()->pumps, 10);
}

// A page that keeps loading until the test lets it finish.
struct SlowPage : platform::FakeWebView {
    // A held page counts the pump but never reaches the base class, whose Pump is what ends a
    // load. After the release the next pump finishes it.
    void Pump(float dt) override {
        if (hold) ++pumps;
        else FakeWebView::Pump(dt);
    }
    // Held from the start, because the panel begins to load before the test gets hold of the view.
    bool hold = true;
};

TEST_F(WebGamePanelTest, TheFrameNamesThePageShowsItsAddressAndSpinsWhileItLoads) {
    Start();
    SlowPage* page = nullptr;
    // Set before the window opens, since that is when the panel asks for its view. The panel owns
    // the view; the raw pointer is good only while the view lives and lets the test release the
    // page.
    H5GamePanel::Factory() = [&page] {
        auto v = std::make_unique<SlowPage>();
        page = v.get();
        return v;
    };
    const std::string frame = "CanvasRoot/CanvasWindows/H5GamePanel/";
    auto text = [&](const char* path) { return Find(frame + path)->GetComponent<engine::Text>()->text; };
    ASSERT_TRUE(OpenWebGame("MakerUp"));
    ASSERT_TRUE(page);
    EXPECT_EQ(text("ban/Ribbon/Title"), "Make-up game");
    EXPECT_EQ(text("webView/Address/Text"), "games.test/makeup.html");
    EXPECT_EQ(text("webView/Placeholder/Status"), "Loading…");
    engine::Node* spinner = Find(frame + "webView/Placeholder/Spinner");
    EXPECT_TRUE(GroupShown(spinner));
    float angle = spinner->rect().localEulerAngles.z;
    Wait(2.f);
    EXPECT_NE(spinner->rect().localEulerAngles.z, angle) << "the spinner turns while the page loads";

    page->hold = false;
    Frames(2);
    EXPECT_EQ(text("webView/Placeholder/Status"), "");
    EXPECT_TRUE(GroupHidden(spinner));
    // Read again after the load ended, so that the next check compares two resting positions and
    // not one from the turning phase.
    angle = spinner->rect().localEulerAngles.z;
    Wait(0.5f);
    EXPECT_EQ(spinner->rect().localEulerAngles.z, angle) << "and stands still once it is there";
    // Opened again for the game list: the same view, the list's name and address.
    PanelController::Instance().OpenByName(H5GamePanel::kName, {std::string("Game")});
    Frames(2);
    EXPECT_EQ(text("ban/Ribbon/Title"), "More games");
    EXPECT_EQ(text("webView/Address/Text"), "games.test/list.html");
}

TEST_F(WebGamePanelTest, ReloadOnlyWhileTheViewIsUp) {
    Start();
    H5GamePanel* panel = OpenWebGame("MakerUp");
    ASSERT_TRUE(panel);
    panel->OnReLoaded();
    EXPECT_EQ(View()->calls.back(), "reload https://games.test/makeup.html");
    // A fade time of zero makes the view inactive at once, so the second reload meets a hidden
    // view.
    View()->Hide(0);
    // Counted after the Hide, which records a call of its own.
    size_t before = View()->calls.size();
    panel->OnReLoaded();
    EXPECT_EQ(View()->calls.size(), before);
}

TEST_F(WebGamePanelTest, WithoutAWebViewTheFrameStillOpensAndCloses) {
    Start();
    // With no factory there is no view at all, so the checks below use the scene's nodes and the
    // music, never View().
    H5GamePanel::Factory() = nullptr;
    // Switched on so that the last check can show the music coming back even when no view was ever
    // made.
    CommonData::Instance().GameData().SetMusicSwitch(true);
    ASSERT_TRUE(OpenWebGame("Game"));
    EXPECT_TRUE(Visible(kClose));
    ASSERT_TRUE(Tap(kBack));
    ASSERT_TRUE(Tap(kClose));
    Frames(2);
    EXPECT_FALSE(Find("CanvasRoot/CanvasWindows/H5GamePanel"));
    EXPECT_TRUE(MusicPlaying());
}

// A page that cannot load gives way to the game's own page (its art, its words); retry
// loads it again with the view hidden, and the view comes back only once the page is in.
TEST_F(WebGamePanelTest, APageThatCannotLoadShowsTheGamesOwnPageUntilARetryReachesIt) {
    Start();
    bool offline = true;
    // Each view made here starts unreachable and is entered in the journal and in views, so
    // Journaled() and View() work as with the usual factory. Later the test changes the flag on
    // the view itself, not this variable.
    H5GamePanel::Factory() = [this, &offline] {
        auto v = std::make_unique<platform::FakeWebView>();
        v->journal = journal;
        v->unreachable = offline;
        views.push_back(v.get());
        return v;
    };
    const std::string frame = "CanvasRoot/CanvasWindows/H5GamePanel/";
    auto text = [&](const std::string& path) { return Find(frame + path)->GetComponent<engine::Text>()->text; };
    auto offlineShown = [&] { return engine::IsVisible(*Find(frame + "webView/Offline")); };
    // Counts the shows of any fade time from index from on. Callers pass the number of calls made
    // so far, which leaves out earlier shows and gives 0 when nothing was added.
    auto showsSince = [&](size_t from) {
        const auto& calls = View()->calls;
        return std::count_if(calls.begin() + std::ptrdiff_t(from), calls.end(),
                             [](const std::string& c) { return c.starts_with("show"); });
    };
    H5GamePanel* panel = OpenWebGame("MakerUp");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->OfflineShown());
    EXPECT_TRUE(offlineShown());
    EXPECT_FALSE(View()->IsActive()) << "the view's own error page is not shown";
    EXPECT_TRUE(Journaled("hide 0.00")) << "at once, not faded out over the game's page";
    EXPECT_EQ(text("webView/Offline/Title"), "The page can't be reached");
    EXPECT_EQ(text("webView/Offline/Message"), "Check your internet connection, then try again.");
    EXPECT_EQ(text("webView/Offline/Retry/Text"), "Try again");
    EXPECT_EQ(text("webView/Placeholder/Status"), "") << "nothing says it is still loading";
    EXPECT_EQ(text("webView/Address/Text"), "games.test/makeup.html");

    // Still no network: the retry fails again without the view flashing up.
    size_t before = View()->calls.size();
    ASSERT_TRUE(Tap(frame + "webView/Offline/Retry"));
    Frames(3);
    EXPECT_EQ(View()->calls[before], "load https://games.test/makeup.html");
    EXPECT_EQ(showsSince(before), 0);
    EXPECT_TRUE(offlineShown());

    // Back on line: the page loads and the view fades in over the panel.
    View()->unreachable = false;
    before = View()->calls.size();
    ASSERT_TRUE(Tap(frame + "webView/Offline/Retry"));
    Frames(3);
    EXPECT_FALSE(panel->OfflineShown());
    EXPECT_FALSE(offlineShown());
    // Exactly one: the view is not shown when the retry starts and again when the page arrives.
    EXPECT_EQ(showsSince(before), 1);
    EXPECT_TRUE(View()->IsActive());
    // The recording view has no document to take a title from and gives the address of the loaded
    // page.
    EXPECT_EQ(View()->Title(), "https://games.test/makeup.html");

    // Back from an offline page leads to the game list like any other.
    View()->unreachable = true;
    ASSERT_TRUE(Tap(kBack));
    Frames(3);
    ASSERT_TRUE(offlineShown());
    View()->unreachable = false;
    // The failed page is already the list, and back still has to load it again instead of leaving
    // the failure up.
    ASSERT_TRUE(Tap(kBack));
    Frames(3);
    EXPECT_FALSE(offlineShown());
    EXPECT_EQ(View()->url, "https://games.test/list.html");
    EXPECT_TRUE(View()->IsActive());
}

// The recording view fails as a real one would on a host that never resolves.
TEST(FakeWebView, AHostUnderInvalidNeverLoads) {
    // The last label of the host decides, with the port left out: "invalid:8080" fails, while
    // "invalid.games.test" ends in "test" and loads. The top-level name "invalid" is reserved and
    // never resolves.
    struct Case {
        const char* url;
        bool fails;
    } cases[] = {{"https://games.invalid/list.html", true}, {"http://invalid:8080/", true},
                 {"https://games.test/list.html", false}, {"https://invalid.games.test/", false}};
    for (Case c : cases) {
        platform::FakeWebView v;
        v.Load(c.url);
        v.Pump(0);
        EXPECT_EQ(!v.LoadError().empty(), c.fails) << c.url;
        // True for failing hosts as well: a failed load is over, not still pending.
        EXPECT_FALSE(v.IsLoading());
        // No pump follows, so even a host that will fail again has no error yet.
        v.Reload();
        EXPECT_EQ(v.LoadError(), "") << "a new try starts clean";
    }
}

}  // namespace
