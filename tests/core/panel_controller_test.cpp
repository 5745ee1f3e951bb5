// The panel framework: open, re-show, caching timeline, loading screen, "ui_open".
#include "support/recording_analytics.h"
#include "support/test_world.h"

#include "log_capture.h"

#include "core/Helper.h"
#include "core/LoadingPanel.h"
#include "core/ToastTip.h"
#include <set>

#include "engine/assets/SpriteLibrary.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneDump.h"
#include "engine/ui/Slider.h"

namespace {

// A panel that counts its steps; its set-up takes `setUpFrames` frames.
struct Counts {
    // These are globals and not panel members, because a closed panel may already be destroyed
    // when a test reads its counts. `created` counts OnInit calls, so re-showing an instance
    // leaves it unchanged.
    int created = 0, shows = 0, animations = 0, destroyed = 0;
    std::vector<std::string> lastArgs;
};
Counts g_counts;

// The static settings take the place of constructor arguments, since Open builds the instance
// itself. OnInit copies `cache` and `loading` into the new instance, so a test sets them before
// Open; a later change does not touch a panel that exists. `setUpFrames` is read on each pass of
// the loop in Inited.
class ProbePanel : public PanelBase {
public:
    static constexpr const char* kName = "ProbePanel";
    static inline CacheType cache = CacheType::RealTime;
    static inline bool loading = false;
    static inline int setUpFrames = 1;
    std::string PanelName() const override { return kName; }
    void OnInit() override {
        ++g_counts.created;
        // The view comes from a borrowed template, so its node is found in the scene as
        // CanvasWindows/Toast and not under the panel's own name.
        PanelPath = "Windows/Toast";
        cacheType = cache;
        isLoading = loading;
        panelOrder = PanelOrder::CanvasWindows;
    }
    // Yields once per set-up frame; the controller registers the panel after this routine has
    // ended. With 5 the panel stays in set-up for five frames, which leaves a test room to call
    // Close or Open in between.
    engine::Routine Inited() override {
        for (int i = 0; i < setUpFrames; ++i) co_await engine::NextFrame{};
    }
    void OnShow(const PanelArgs& para) override {
        PanelBase::OnShow(para);
        ++g_counts.shows;
        // Cleared on each show, so the list holds the arguments of the latest one. An argument
        // that is not a string is recorded as "?", which keeps the positions right.
        g_counts.lastArgs.clear();
        for (size_t i = 0; i < para.size(); ++i) g_counts.lastArgs.push_back(PanelArg<std::string>(para, i).value_or("?"));
    }
    void OpenAnimation() override {
        PanelBase::OpenAnimation();
        ++g_counts.animations;
    }
    void OnDestroy() override { ++g_counts.destroyed; }
};

class PanelControllerTest : public StartupWorld {
protected:
    void SetUp() override {
        StartupWorld::SetUp();
        // The counts and the static settings outlive a test, so they go back to their defaults
        // here; otherwise one test's cache type or set-up length would carry over into the next.
        g_counts = {};
        ProbePanel::cache = CacheType::RealTime;
        ProbePanel::loading = false;
        ProbePanel::setUpFrames = 1;
        ASSERT_TRUE(BuildScene());
        Frames(8);  // past the start sequence
    }
    PanelController& panels() { return PanelController::Instance(); }
    // Null while the panel is still in set-up and again after its destruction, so look it up anew
    // after a step that may change either.
    PanelBase* probe() { return panels().Get(ProbePanel::kName); }
    // Being registered is not enough to count as shown: a cached panel stays registered with alpha
    // 0.
    bool ProbeShown() {
        PanelBase* p = probe();
        return p && p->canvasGroup && p->canvasGroup->alpha == 1.f && engine::IsVisible(*p->panelTransform.get());
    }
};

TEST_F(PanelControllerTest, OpenSetsUpRegistersAndShowsOnItsLayer) {
    panels().Open<ProbePanel>({std::string("a")});
    EXPECT_EQ(probe(), nullptr);  // registered only once its set-up ends
    EXPECT_TRUE(panels().IsSettingUp(ProbePanel::kName));
    // One set-up frame is configured, so two frames are enough for the panel to be registered and
    // shown.
    Frames(2);
    ASSERT_NE(probe(), nullptr);
    EXPECT_TRUE(ProbeShown());
    EXPECT_EQ(probe()->panelTransform->Parent(), Find("CanvasRoot/CanvasWindows"));
    EXPECT_EQ(g_counts.shows, 1);
    EXPECT_EQ(g_counts.lastArgs, std::vector<std::string>{"a"});
}

TEST_F(PanelControllerTest, ReopeningAnOpenPanelReshowsTheSameInstance) {
    panels().Open<ProbePanel>();
    Frames(2);
    PanelBase* first = probe();
    panels().Open<ProbePanel>({std::string("b")});
    // No frame is stepped after the second Open, so the checks also prove that a re-show happens
    // within the call: one instance, two shows, two animations.
    EXPECT_EQ(probe(), first);
    EXPECT_EQ(g_counts.created, 1);
    EXPECT_EQ(g_counts.shows, 2);
    EXPECT_EQ(g_counts.animations, 2);
}

TEST_F(PanelControllerTest, ReopeningDuringSetUpMakesNoSecondInstanceAndShowsTheLatestArguments) {
    ProbePanel::setUpFrames = 5;
    auto events = InstallRecordingAnalytics();
    panels().Open<ProbePanel>({std::string("first")});
    Frames(1);
    panels().Close(ProbePanel::kName);  // not registered yet: no effect
    panels().Open<ProbePanel>({std::string("second")});
    // One frame has passed since the first Open, so this makes seven, more than the five of the
    // set-up. The second Open only replaced the waiting arguments, hence one show with "second".
    Frames(6);
    EXPECT_EQ(g_counts.created, 1);
    EXPECT_EQ(g_counts.shows, 1);
    EXPECT_EQ(g_counts.lastArgs, std::vector<std::string>{"second"});
    EXPECT_TRUE(ProbeShown());
    // Both Open calls are reported, although they led to a single instance and a single show.
    EXPECT_EQ(events->size(), 2u);
}

TEST_F(PanelControllerTest, EveryOpenSendsUiOpenWithTheClassName) {
    ProbePanel::cache = CacheType::Cache;
    auto events = InstallRecordingAnalytics();
    panels().Open<ProbePanel>();   // new
    Frames(2);
    panels().Open<ProbePanel>();   // open: re-show
    panels().Close(ProbePanel::kName);
    panels().Open<ProbePanel>();   // cached: re-show
    // Asserted before the loop, since a loop over an empty list would pass without checking
    // anything.
    ASSERT_EQ(events->size(), 3u);
    for (auto& e : *events) {
        EXPECT_EQ(e.id, "ui_open");
        ASSERT_EQ(e.params.size(), 1u);
        EXPECT_EQ(e.params[0].first, "ui_name");
        EXPECT_EQ(std::get<std::string>(e.params[0].second), "ProbePanel");
    }
}

// Guards the release step of a panel's destruction: once the view is gone, the pictures only
// it showed stay decoded in the loader's and the engine's caches (within their budgets), so
// the next screen asking for them gets them without a decode; a picture shown elsewhere stays.
TEST_F(PanelControllerTest, DestroyingAPanelKeepsThePicturesOnlyItShowedDecoded) {
    ASSERT_TRUE(LoaderManager::Instance().loader);
    panels().Open<ProbePanel>();
    Frames(2);
    engine::Node* view = probe()->panelTransform.get();
    // Adds a child image to the panel's view and moves the sprite into it, so the test keeps no
    // reference of its own through this helper.
    auto show = [&](const char* name, engine::SpritePtr sprite) {
        auto node = world->CreateNode(name, view);
        node->AddComponent<engine::Image>()->sprite = std::move(sprite);
    };
    show("Loaded", LoaderManager::Instance().ItemSprite("1001"));
    show("Library", world->sprites().Get("item/1002", "1002"));
    // Held by the test through the whole run, playing the part of a picture that is also shown
    // elsewhere.
    engine::SpritePtr kept = LoaderManager::Instance().ItemSprite("1003");
    show("Shared", kept);
    // Weak pointers watch the two sprites without keeping them alive. A strong pointer here would
    // make the checks after the close pass even if the caches had dropped them.
    std::weak_ptr<engine::Sprite> loaded = view->Find("Loaded")->GetComponent<engine::Image>()->sprite;
    std::weak_ptr<engine::Sprite> library = view->Find("Library")->GetComponent<engine::Image>()->sprite;
    ASSERT_FALSE(loaded.expired());
    ASSERT_FALSE(library.expired());
    panels().Close(ProbePanel::kName);
    // The panel is RealTime, so Close destroys it; the frame lets the destruction finish before
    // the caches are examined. `view` must not be used from here on.
    Frames(1);
    ASSERT_FALSE(loaded.expired());
    ASSERT_FALSE(library.expired());
    // Compares object identity: a picture decoded again would come back as another Sprite object.
    EXPECT_EQ(LoaderManager::Instance().ItemSprite("1001"), loaded.lock()) << "not decoded again";
    EXPECT_EQ(world->sprites().Get("item/1002", "1002"), library.lock());
    EXPECT_EQ(LoaderManager::Instance().ItemSprite("1003"), kept);
}

TEST_F(PanelControllerTest, ClosingByPolicy) {
    struct Case {
        CacheType cache;
        bool registeredAfterClose;
        bool registeredAfter6s;
    };
    // RealTime is gone as soon as Close returns, Cache stays registered until its 5 s timer fires,
    // and Always is still there after the 6 s wait.
    for (Case c : {Case{CacheType::RealTime, false, false}, Case{CacheType::Cache, true, false},
                   Case{CacheType::Always, true, true}}) {
        SCOPED_TRACE(int(c.cache));
        ProbePanel::cache = c.cache;
        panels().Open<ProbePanel>();
        Frames(2);
        panels().Close(ProbePanel::kName);
        EXPECT_EQ(probe() != nullptr, c.registeredAfterClose);
        // Skipped for RealTime, which has no instance left. A closed panel that is kept must be
        // invisible and must also let clicks through to what lies below it.
        if (PanelBase* p = probe()) {
            EXPECT_TRUE(p->isCaching);
            EXPECT_EQ(p->canvasGroup->alpha, 0.f);
            EXPECT_FALSE(p->canvasGroup->blocksRaycasts);
        }
        Wait(6);
        EXPECT_EQ(probe() != nullptr, c.registeredAfter6s);
        // Removes the instance that Always leaves behind. Without this the next case added to the
        // table would re-show the old panel, with its old cache type, and not create one.
        if (PanelBase* p = probe()) p->Destroy(p, ProbePanel::kName), Frames(1);
    }
}

// Reopening does not cancel a running timer. When the timer fires it takes the panel if that is
// caching at the moment, whichever Close put it there, so the second close gets about 2 s of
// caching and not 5.
TEST_F(PanelControllerTest, CachedPanelReopenedThenClosedAgainGoesWithTheFirstTimer) {
    ProbePanel::cache = CacheType::Cache;
    panels().Open<ProbePanel>();
    Frames(2);
    panels().Close(ProbePanel::kName);  // t = 0: timer due at 5 s
    PanelBase* first = probe();
    Wait(2);
    panels().Open<ProbePanel>();  // t = 2: same instance, no longer caching
    EXPECT_EQ(probe(), first);
    EXPECT_FALSE(first->isCaching);
    EXPECT_EQ(g_counts.created, 1);
    Wait(1);
    panels().Close(ProbePanel::kName);  // t = 3: a second timer, due at 8 s
    Wait(1.9f);
    EXPECT_EQ(probe(), first);  // t = 4.9
    Wait(0.2f);
    EXPECT_EQ(probe(), nullptr);  // t = 5.1: the first timer destroyed it
    // OnDestroy is counted after a further frame, while the registration is already gone above.
    Frames(1);
    EXPECT_EQ(g_counts.destroyed, 1);
}

TEST_F(PanelControllerTest, CachedPanelReopenedSurvivesItsTimer) {
    ProbePanel::cache = CacheType::Cache;
    panels().Open<ProbePanel>();
    Frames(2);
    panels().Close(ProbePanel::kName);
    Wait(2);
    panels().Open<ProbePanel>();
    // With the 2 s before the reopening this reaches 6 s, past the 5 s timer. The timer finds the
    // panel no longer caching and leaves it alone.
    Wait(4);
    EXPECT_TRUE(ProbeShown());
    EXPECT_EQ(g_counts.destroyed, 0);
}

TEST_F(PanelControllerTest, LoadingPanelsShowNoEarlierThanOneSecondBehindTheLoadingScreen) {
    ProbePanel::loading = true;
    // Ten frames make the set-up long enough to tell apart from the one-second minimum: the panel
    // is due after both, one following the other.
    ProbePanel::setUpFrames = 10;
    panels().Open<ProbePanel>();
    Frames(2);
    ASSERT_NE(panels().Get(LoadingPanel::kName), nullptr);
    EXPECT_TRUE(engine::IsVisible(*Find("CanvasRoot/CanvasTips/LoadingPanel")));
    // The view is in the scene from the start, hidden as its template has it.
    EXPECT_NE(Find("CanvasRoot/CanvasWindows/Toast"), nullptr);
    Wait(1.0f);
    EXPECT_EQ(probe(), nullptr);  // 1 s + ten set-up frames not yet over
    // Leaves time for the ten set-up frames that follow the first second.
    Wait(0.25f);
    ASSERT_NE(probe(), nullptr);
    EXPECT_TRUE(ProbeShown());
    // The loading screen is taken away after the panel has appeared, so the player does not see a
    // gap between the two.
    Frames(1);
    EXPECT_EQ(panels().Get(LoadingPanel::kName), nullptr);
    EXPECT_EQ(Find("CanvasRoot/CanvasTips/LoadingPanel"), nullptr);
}

TEST_F(PanelControllerTest, LoadingBarFillsByTwoHundredthsAFrameAndStopsWithThePanel) {
    panels().Open<LoadingPanel>({1.0f});
    Frames(2);
    auto* loading = panels().Get<LoadingPanel>();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->slider);
    // Read and not assumed to be zero, because the bar may have moved during the two frames above.
    float start = loading->slider->Value();
    Frames(10);
    // Ten frames at 0.02 each give 0.2; the tolerance of 0.021 allows for one frame more or less.
    EXPECT_NEAR(loading->slider->Value() - start, 0.2f, 0.021f);
    panels().Close(LoadingPanel::kName);
    Frames(80);  // the fill routine ends with the destroyed panel (ASan would catch a stale one)
    EXPECT_EQ(Find("CanvasRoot/CanvasTips/LoadingPanel"), nullptr);
}

// Each round closes the panel and steps a frame, so the next Open builds a new one and draws
// again. If draws are even and independent, the chance that 40 of them miss one of the five names
// is about 5 × 0.8^40, below one in a thousand. Comparing whole sets also catches a name outside
// the range.
TEST_F(PanelControllerTest, LoadingBackgroundIsDrawnFromTheGlobalRange) {
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        panels().Open<LoadingPanel>({1.0f});
        Frames(2);
        auto* image = Find("CanvasRoot/CanvasTips/LoadingPanel/BG")->GetComponent<engine::Image>();
        ASSERT_TRUE(image->sprite);
        seen.insert(image->sprite->Name());
        panels().Close(LoadingPanel::kName);
        Frames(1);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"60001", "60002", "60003", "60004", "60005"}));
}

TEST_F(PanelControllerTest, UnknownNamesAndMissingTemplatesOpenNothing) {
    EXPECT_EQ(panels().OpenByName("NoSuchPanel"), nullptr);
    // Inherits kName, so probe() and IsSettingUp look for it under "ProbePanel". The path is
    // replaced after the base OnInit, which would otherwise overwrite it.
    struct Broken : ProbePanel {
        void OnInit() override {
            ProbePanel::OnInit();
            PanelPath = "Panel/DoesNotExist";
        }
    };
    EXPECT_EQ(panels().Open<Broken>(), nullptr);
    Frames(2);
    EXPECT_EQ(probe(), nullptr);
    EXPECT_FALSE(panels().IsSettingUp(ProbePanel::kName));
}

TEST_F(PanelControllerTest, LoadingPanelWithoutAViewTakesTheLoadingScreenAway) {
    struct BrokenLoading : ProbePanel {
        void OnInit() override {
            ProbePanel::OnInit();
            // Set after the base call, which copies the static `loading`, false here, into the
            // same field.
            isLoading = true;
            PanelPath = "Panel/DoesNotExist";
        }
    };
    panels().Open<BrokenLoading>();
    Wait(1.f);
    EXPECT_EQ(probe(), nullptr);
    EXPECT_FALSE(panels().IsSettingUp(ProbePanel::kName));
    // Nothing is left covering the screen or waiting to show.
    EXPECT_EQ(panels().Get(LoadingPanel::kName), nullptr);
    EXPECT_FALSE(panels().IsSettingUp(LoadingPanel::kName));
    EXPECT_EQ(Find("CanvasRoot/CanvasTips/LoadingPanel"), nullptr);
}

TEST_F(PanelControllerTest, PressAnimationBouncesAndThenCallsBack) {
    panels().Open<ProbePanel>();
    Frames(2);
    engine::Node* view = probe()->panelTransform.get();
    auto* button = view->AddComponent<engine::Button>();
    // Starting from 2 shows that the bounce is relative to the view's own scale: 0.9 × 2 = 1.8 at
    // 0.1 s, then back to 2. A bounce to a fixed 0.9 would fail.
    view->rect().localScale = {2, 2, 1};
    int called = 0;
    probe()->OnClickEventForButton(button, [&] { ++called; });
    button->Click();
    Wait(0.1f);
    EXPECT_NEAR(view->rect().localScale.x, 1.8f, 0.03f);
    // The callback waits for the end of the bounce, so at 0.1 s it has not run and at 0.22 s it
    // has run once.
    EXPECT_EQ(called, 0);
    Wait(0.12f);
    EXPECT_NEAR(view->rect().localScale.x, 2.f, 1e-4);
    EXPECT_EQ(called, 1);
}

// A scene packed without its canvas, or a controller without a host for its set-ups, is a
// packaging error: a log line and no panel, never a crash.
using BareWorldTest = StartupWorld;

TEST_F(BareWorldTest, PanelsWithoutACanvasRootLogAndOpenNothing) {
    // This fixture does not go through PanelControllerTest::SetUp, so counts left by earlier tests
    // are cleared here.
    g_counts = {};
    MakeWorld();
    auto hostNode = world->CreateNode("Host");
    auto* host = hostNode->AddComponent<engine::Behaviour>();
    LogCapture log;
    PanelController::Instance().Init(host);
    EXPECT_TRUE(log.Contains("the scene has no CanvasRoot"));
    EXPECT_EQ(PanelController::Instance().Open<ProbePanel>(), nullptr);
    EXPECT_TRUE(log.Contains("cannot open ProbePanel before Init found the scene"));
    Frames(2);
    EXPECT_EQ(PanelController::Instance().Get(ProbePanel::kName), nullptr);
    EXPECT_FALSE(PanelController::Instance().IsSettingUp(ProbePanel::kName));
    // Open gives up before OnInit, so no panel object was set up at all.
    EXPECT_EQ(g_counts.created, 0);
}

TEST_F(BareWorldTest, ACanvasRootWithoutOneOfItsLayersNamesIt) {
    MakeWorld();
    auto canvasRoot = world->CreateNode("CanvasRoot");
    for (const char* layer : {"Canvas", "CanvasEffect", "CanvasWindows"}) canvasRoot->CreateChild(layer);
    auto hostNode = world->CreateNode("Host");
    LogCapture log;
    PanelController::Instance().Init(hostNode->AddComponent<engine::Behaviour>());
    // The whole log is compared, so the three layers that exist must not be reported, nor the
    // root.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"PanelController: CanvasRoot has no layer CanvasTips"});
}

TEST_F(PanelControllerTest, APanelWhoseLayerIsMissingIsNotShownAnywhere) {
    Find("CanvasRoot/CanvasWindows")->Destroy();
    Frames(1);
    // Init looks the layers up again; without it the controller would still refer to the destroyed
    // node.
    panels().Init(Find("CanvasRoot")->GetComponent<GameLanuch>());
    // Created after Init, so the log holds what Open writes and not Init's own message about the
    // layer.
    LogCapture log;
    EXPECT_EQ(panels().Open<ProbePanel>(), nullptr);
    // The message gives the layer as a number: 2 is CanvasWindows, the order that ProbePanel asks
    // for.
    EXPECT_TRUE(log.Contains("no layer 2 for panel ProbePanel"));
    Frames(2);
    EXPECT_EQ(probe(), nullptr);
    EXPECT_FALSE(panels().IsSettingUp(ProbePanel::kName));
    EXPECT_EQ(Find("CanvasRoot/Toast"), nullptr);
}

TEST_F(PanelControllerTest, PanelsWithoutAHostLogAndOpenNothing) {
    // The canvas is complete here, so a missing host alone is enough for Open to refuse, with the
    // same message as for a missing canvas.
    panels().Init(nullptr);
    LogCapture log;
    EXPECT_EQ(panels().Open<ProbePanel>(), nullptr);
    EXPECT_TRUE(log.Contains("cannot open ProbePanel before Init found the scene"));
    Frames(2);
    EXPECT_EQ(probe(), nullptr);
    EXPECT_EQ(Find("CanvasRoot/CanvasWindows/Toast"), nullptr);
}

}  // namespace
