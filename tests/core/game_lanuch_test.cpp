// The start-up component: the five start frames, the per-frame work and its order, focus.
#include <SDL.h>
#include <sqlite3.h>

#include <map>

#include "support/test_world.h"

#include "log_capture.h"

#include "core/CommonObject.h"
#include "core/Helper.h"
#include "core/MusicSource.h"
#include "core/ToastTip.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/SceneDump.h"

namespace {

// Drives the start-up component through a built scene, stepping frames by hand and reading the
// results from the shared singletons. Frames 0 to 4 carry one start step each, so tests that need
// a finished start run about six frames first, while tests of the per-frame timers need only one.
// LaunchHooks lets a test replace calls to services such as ads, banners and scene loading with
// counters. Because the singletons outlive a world, a test that builds several scenes drops the
// world and resets them before each build.
class GameLanuchTest : public StartupWorld {};

// Each call to Frames(1) runs exactly one start step, so the checks after it pin both what that
// step did and what it must leave for a later one.
TEST_F(GameLanuchTest, StartStepsRunOnFiveConsecutiveFrames) {
    ASSERT_TRUE(BuildScene());
    ASSERT_NE(Find("CanvasRoot/Canvas/StartLoading"), nullptr);
    EXPECT_TRUE(EventTempData::Instance().Event_IsFirstGame());

    Frames(1);  // frame 0: step 1
    EXPECT_TRUE(GameLanuch::instance->IsCanUpdate);
    EXPECT_FALSE(CommonData::Instance().LanguageData.empty());
    EXPECT_TRUE(LoaderManager::Instance().loader);
    // The services are not started in the same frame as the tables; their hook is first called in
    // the next one.
    EXPECT_TRUE(sdkInitFrames.empty());

    Frames(1);  // frame 1: step 2
    ASSERT_EQ(sdkInitFrames.size(), 1u);
    EXPECT_FALSE(PanelController::Instance().IsSettingUp("StartPanel"));

    Frames(1);  // frame 2: step 3
    EXPECT_TRUE(PanelController::Instance().IsSettingUp("StartPanel"));
    // The cover must stay up while the start panel is being set up, or the player would see an
    // unfinished screen.
    EXPECT_TRUE(engine::IsVisible(*Find("CanvasRoot/Canvas/StartLoading")));

    Frames(1);  // frame 3: step 4 (the cover goes at the end of the frame)
    EXPECT_EQ(Find("CanvasRoot/Canvas/StartLoading"), nullptr);
    EXPECT_NE(Find("CanvasRoot/CanvasTips/clickPtc"), nullptr);
    EXPECT_TRUE(EventTempData::Instance().Event_IsFirstGame());

    Frames(1);  // frame 4: step 5
    // The first-game flag is still set after step 4 and is cleared here, so the earlier steps can
    // rely on it.
    EXPECT_FALSE(EventTempData::Instance().Event_IsFirstGame());
    EXPECT_EQ(sdkInitFrames.size(), 1u);
    EXPECT_NE(PanelController::Instance().Get("StartPanel"), nullptr);
}

// What a first start-up up to the start panel and one trip to the background leaves in the
// preference store, read back with plain SQLite as another reader of the store would.
TEST_F(GameLanuchTest, FreshStartUpWritesTheDocumentedValues) {
    ASSERT_TRUE(BuildScene());
    // Runs the SDK manager's own Init in the second start step, so that whatever it stores is part
    // of the result checked below.
    LaunchHooks::Instance().sdkInit = [] { SDKManager::Instance().Init(); };
    Wait(2);
    ASSERT_NE(PanelController::Instance().Get("StartPanel"), nullptr);
    world->SetFocus(false);
    Frames(1);
    // The world goes first, then the singletons, then the store, so the file is read after
    // everything that could write to it has been shut down.
    world.reset();
    ResetAllSingletons();
    LocalPrefs::Reset();  // close the store

    const std::string file = dir.path() + "/" + LocalPrefs::kFileName;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::map<std::string, std::string> rows;
    sqlite3_stmt* st = nullptr;
    // The type is read along with the value, so a number saved as text shows up as a difference:
    // integer:0 is not text:0.
    sqlite3_prepare_v2(db, "SELECT key, typeof(value), value FROM prefs", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) + ":" +
            reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);

    auto isDigits = [](const std::string& t) { return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos; };
    ASSERT_TRUE(rows.count("LastTime"));
    // The prefix "text:" is five characters long, which is why the digits are taken from position
    // 5.
    EXPECT_EQ(rows["LastTime"].rfind("text:", 0), 0u);
    EXPECT_TRUE(isDigits(rows["LastTime"].substr(5))) << rows["LastTime"];
    ASSERT_TRUE(rows.count("registerDate"));
    EXPECT_EQ(rows["lastOpenDate"], rows["registerDate"]) << "both dates are the first launch";
    // Compares lengths only: 5 for the prefix and 19 for the date and time make 24 characters.
    EXPECT_EQ(rows["registerDate"].size(), std::string("text:yyyy-MM-dd HH:mm:ss").size()) << rows["registerDate"];
    // These values change from run to run. With them removed, the map can be compared whole, so an
    // unexpected extra key fails the test as well.
    for (const char* key : {"LastTime", "registerDate", "lastOpenDate"}) rows.erase(key);
    std::map<std::string, std::string> expected = {
        {"Event_IsFirstGame", "integer:0"},  // cleared by the last start step
        {"FirstPlayGame", "integer:1"},      // the start panel has shown the first game
        {"MusicSwitch", "integer:0"},        // music on, read when the music starts
    };
    EXPECT_EQ(rows, expected);
}

// Guards the player's notice of a write the store refused at a frame's end: the "cannot be
// saved" toast shows once, the change waits, and it lands with the once-a-second retry.
TEST_F(GameLanuchTest, AChangeTheStoreRefusesIsToldOnceAndWrittenLater) {
    ASSERT_TRUE(BuildScene());
    Wait(2);
    ASSERT_NE(PanelController::Instance().Get("StartPanel"), nullptr);
    ASSERT_EQ(PanelController::Instance().Get<ToastTip>(), nullptr);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() + "/" + LocalPrefs::kFileName).c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the game's own connection cannot write
    // until this one commits.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LocalPrefs::Instance().SetList("DressItem", 1203);
    Frames(4);  // refused at the first frame's end, told in the next frame, set up after
    ToastTip* toast = PanelController::Instance().Get<ToastTip>();
    ASSERT_NE(toast, nullptr);
    const auto* text = Find("CanvasRoot/CanvasTips/Toast/Text")->GetComponent<engine::Text>();
    EXPECT_EQ(text->text, CommonData::Instance().LanguageData.at(13002).text);
    // Two seconds cover more than one retry while the lock is still held, so a repeated notice
    // would have brought the toast back.
    Wait(2);
    EXPECT_TRUE(toast->isCaching) << "told once, not at every refused try";
    EXPECT_TRUE(LocalPrefs::Instance().Failed());

    // Nothing was changed in this transaction; committing it just releases the lock.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Slightly longer than the one-second retry interval, so at least one new try falls within the
    // wait.
    Wait(1.1f);
    EXPECT_FALSE(LocalPrefs::Instance().Failed());
    EXPECT_EQ(LocalPrefs::Instance().PendingWrites(), 0u);
    // The late success is silent too: the toast has not come back.
    EXPECT_TRUE(toast->isCaching);
}

TEST_F(GameLanuchTest, StartCoverFollowsTheSystemLanguage) {
    struct Case {
        int code;
        const char* shown;
        const char* hidden;
    };
    // The cover has two pictures only, so all three Chinese codes share "cn", the traditional one
    // included.
    for (Case c : {Case{language_code::kEnglish, "en", "cn"}, Case{language_code::kChineseSimplified, "cn", "en"},
                   Case{language_code::kChineseTraditional, "cn", "en"}, Case{language_code::kChinese, "cn", "en"}}) {
        SCOPED_TRACE(c.code);
        world.reset();
        ResetAllSingletons();
        // The override is set after the reset and before the build, because the cover is checked
        // without running a single frame.
        LanguageManager::Instance().SetLanguageOverride(c.code);
        ASSERT_TRUE(BuildScene());
        EXPECT_TRUE(engine::IsVisible(*Find(std::string("CanvasRoot/Canvas/StartLoading/") + c.shown)));
        EXPECT_FALSE(engine::IsVisible(*Find(std::string("CanvasRoot/Canvas/StartLoading/") + c.hidden)));
    }
}

// Bold Chinese is drawn in the forms of the player's region once the texts are read.
TEST_F(GameLanuchTest, TaiwanReadsBoldChineseInTraditionalForms) {
    // Only the traditional code turns the forms on. Simplified Chinese and English both leave them
    // off.
    for (auto [code, traditional] : {std::pair{language_code::kChineseTraditional, true},
                                     std::pair{language_code::kChineseSimplified, false},
                                     std::pair{language_code::kEnglish, false}}) {
        SCOPED_TRACE(code);
        world.reset();
        ResetAllSingletons();
        LanguageManager::Instance().SetLanguageOverride(code);
        ASSERT_TRUE(BuildScene());
        Frames(1);  // step 1 reads the texts
        EXPECT_EQ(world->fonts().TraditionalHan(), traditional);
    }
}

TEST_F(GameLanuchTest, WideScreensSwitchEveryScalerToHeightMatching) {
    struct Case {
        engine::Vec2 screen;
        std::optional<bool> preset;
        float match;
    };
    // Width divided by height decides: 1536 by 2048 is 0.75 and matches height, while 1080 by 1920
    // is 0.5625 and matches width. The third case has the same tall screen, but the preset
    // overrides its shape.
    for (Case c : {Case{{1536, 2048}, {}, 1.f}, Case{{1080, 1920}, {}, 0.f}, Case{{1080, 1920}, true, 1.f},
                   Case{{1920, 1080}, {}, 1.f}}) {
        SCOPED_TRACE(c.screen.x);
        world.reset();
        ResetAllSingletons();
        // The screen size must be in place before the scene is built, since no frame runs before
        // the scalers are checked.
        MakeWorld(c.screen);
        GameSettings s;
        s.isPad = c.preset;
        ASSERT_TRUE(BuildScene(s));
        std::vector<engine::CanvasScaler*> scalers;
        Find("CanvasRoot")->GetComponentsInChildren(scalers);
        // Asserting the count first keeps the loop below from passing on an empty or partial list.
        ASSERT_EQ(scalers.size(), 4u);
        for (auto* scaler : scalers) EXPECT_EQ(scaler->matchWidthOrHeight, c.match);
    }
}

// A resized window re-chooses the layout: wide fits by height, tall by width again; a preset
// tablet layout stays on every shape.
TEST_F(GameLanuchTest, ResizedScreenRechoosesTheScalerMatch) {
    struct Case {
        std::optional<bool> preset;
        std::vector<std::pair<engine::Vec2, float>> steps;  // screen, expected match
    };
    // The sizes are applied one after another to the same running scene, so 1, 0, 1, 0 proves that
    // the choice goes both ways. With the preset the expected match stays 1 throughout.
    for (const Case& c : {Case{{}, {{{1920, 1080}, 1.f}, {{1080, 1920}, 0.f}, {{1200, 1600}, 1.f}, {{540, 960}, 0.f}}},
                          Case{true, {{{1080, 1920}, 1.f}, {{1920, 1080}, 1.f}, {{540, 960}, 1.f}}}}) {
        world.reset();
        ResetAllSingletons();
        MakeWorld({1080, 1920});
        GameSettings s;
        s.isPad = c.preset;
        ASSERT_TRUE(BuildScene(s));
        Frames(1);
        for (auto [screen, match] : c.steps) {
            SCOPED_TRACE(screen.x);
            world->SetScreenSize(screen);
            // The new size takes effect during the next frame's work, so one frame has to run
            // before the check.
            Frames(1);
            std::vector<engine::CanvasScaler*> scalers;
            Find("CanvasRoot")->GetComponentsInChildren(scalers);
            ASSERT_EQ(scalers.size(), 4u);
            for (auto* scaler : scalers) EXPECT_EQ(scaler->matchWidthOrHeight, match);
            // The flag other code reads must agree with the scalers after each resize.
            EXPECT_EQ(GameLanuch::instance->IsPad, match == 1.f);
        }
    }
}

TEST_F(GameLanuchTest, PerFrameWorkRunsRewardThenBookThenCoolDown) {
    ASSERT_TRUE(BuildScene());
    // This first frame also advances the cool-down timer once, which is why the values below start
    // from one frame and not from zero.
    Frames(1);
    std::vector<std::string> order;
    CommonData& common = CommonData::Instance();
    BookJsonObject book;
    book.ID = 1;
    book.Countdown = 30;
    common.GameData().TargetBook = book;
    common.GameData().BookTimeIsStart = true;
    common.GameData().bookTime = 30;
    common.canPlayInsert = false;
    float bookBefore = 0, insertBefore = 0;
    // The hook copies both timers at the moment it is called, so the order within the frame can be
    // read from their values afterwards.
    LaunchHooks::Instance().rewardHandOff = [&] {
        order.push_back("reward");
        bookBefore = common.GameData().bookTime;
        insertBefore = GameLanuch::instance->insertTimer;
    };
    Frames(1);
    ASSERT_EQ(order.size(), 1u);
    // When the hand-off runs, neither the countdown nor the cool-down has moved yet.
    EXPECT_FLOAT_EQ(bookBefore, 30.f);
    EXPECT_FLOAT_EQ(insertBefore, kFrame);
    // By the end of the frame the countdown has lost one frame and the cool-down has gained its
    // second.
    EXPECT_NEAR(common.GameData().bookTime, 30.f - kFrame, 1e-4);
    EXPECT_NEAR(GameLanuch::instance->insertTimer, 2 * kFrame, 1e-4);

    // A failing step is logged; the rest of the frame's work still runs.
    LaunchHooks::Instance().rewardHandOff = [] { throw std::runtime_error("ads gone"); };
    Frames(1);
    EXPECT_NEAR(common.GameData().bookTime, 30.f - 2 * kFrame, 1e-4);
    EXPECT_NEAR(GameLanuch::instance->insertTimer, 3 * kFrame, 1e-4);
}

TEST_F(GameLanuchTest, LoadSeneEmptiesTheRebuiltSlotsAndLoadsTheScene) {
    ASSERT_TRUE(BuildScene());
    Frames(6);
    std::string loaded;
    int slots = 0;
    // Both hooks only record that they were called, so no real scene is loaded in the middle of
    // the test.
    LaunchHooks::Instance().resetSceneSlots = [&] { ++slots; };
    LaunchHooks::Instance().loadScene = [&](const std::string& name) { loaded = name; };
    CommonData::Instance().canPlayInsert = true;
    ASSERT_TRUE(PanelController::HasInstance());
    GameLanuch::instance->LoadSene("Main");
    // Asks HasInstance because Instance would create a new object and hide whether the old one was
    // dropped.
    EXPECT_FALSE(CommonData::HasInstance());
    EXPECT_FALSE(PanelController::HasInstance());
    EXPECT_EQ(slots, 1);
    EXPECT_EQ(loaded, "Main");
}

TEST_F(GameLanuchTest, CoolDownGrantsAfterTheConfiguredSecondsAndHoldsWhileGranted) {
    ASSERT_TRUE(BuildScene());
    Frames(1);
    CommonData& common = CommonData::Instance();
    GameLanuch& launch = *GameLanuch::instance;
    int cd = common.GameData().GetInsertCD();
    // The first wait is half a second short of the cool-down, so the setting must be longer than
    // that for the test to mean anything.
    ASSERT_GT(cd, 1);
    common.canPlayInsert = false;
    launch.insertTimer = 0;
    LogCapture log;
    // With a cool-down of 30, for example, the first wait ends at 29.5 s and the second at 30.1 s,
    // so the grant must fall between them.
    Wait(float(cd) - 0.5f);
    EXPECT_FALSE(common.canPlayInsert);
    Wait(0.6f);
    EXPECT_TRUE(common.canPlayInsert);
    EXPECT_TRUE(log.Contains("cool-down over"));
    // Granting sets the timer back to zero, so the next cool-down starts without any left-over
    // time.
    EXPECT_FLOAT_EQ(launch.insertTimer, 0.f);
    Wait(3);
    EXPECT_FLOAT_EQ(launch.insertTimer, 0.f);  // open: the timer does not advance
    // Taking the permission away is what starts the timer again; one frame later it holds exactly
    // one frame's time.
    common.canPlayInsert = false;
    Frames(1);
    EXPECT_NEAR(launch.insertTimer, kFrame, 1e-5);  // restarts from 0
}

TEST_F(GameLanuchTest, BookCountdownBroadcastsOnceAndStops) {
    ASSERT_TRUE(BuildScene());
    Frames(1);
    int broadcasts = 0;
    EventCenter::AddListener(EventType::BookTimeCom, MakeListener<>(ListenerKey::Tag(this, "book"), [&] { ++broadcasts; }));
    GameData& game = CommonData::Instance().GameData();
    BookJsonObject book;
    book.ID = 3;
    book.Countdown = 2;
    game.TargetBook = book;
    game.BookTimeIsStart = false;
    // A left-over value below the full countdown, chosen so that the hold visibly puts it back to
    // 2.
    game.bookTime = 0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(game.bookTime, 2.f);  // held at the full countdown until started
    game.BookTimeIsStart = true;
    // After 1.9 of the 2 seconds nothing may be sent yet; the next 0.2 s carry the countdown past
    // zero.
    Wait(1.9f);
    EXPECT_EQ(broadcasts, 0);
    Wait(0.2f);
    EXPECT_EQ(broadcasts, 1);
    EXPECT_FALSE(game.BookTimeIsStart);
    EXPECT_TRUE(game.IsReceiveBook);
    // With the flag cleared, a countdown that was still running would reach zero again within
    // these 3 seconds, since a full one takes 2.
    game.IsReceiveBook = false;
    Wait(3);
    EXPECT_EQ(broadcasts, 1);
}

// A phone stops the game in the background: the book countdown, the interstitial cool-down
// and the services' ticker see no time while the app is unfocused (guards the focus check
// of the frame clock).
TEST_F(GameLanuchTest, UnfocusedTimeAdvancesNoGameTimer) {
    ASSERT_TRUE(BuildScene());
    Frames(1);
    double servicesTime = 0;
    LaunchHooks::Instance().servicesUpdate = [&](float dt) { servicesTime += dt; };
    CommonData& common = CommonData::Instance();
    GameData& game = common.GameData();
    BookJsonObject book;
    book.ID = 3;
    // Longer than the 45 seconds spent unfocused, so time counted by mistake would show as a lower
    // value and not as a finished countdown.
    book.Countdown = 100;
    game.TargetBook = book;
    game.BookTimeIsStart = true;
    game.bookTime = 100;
    common.canPlayInsert = false;
    GameLanuch::instance->insertTimer = 0;
    Frames(1);
    // The starting values are taken after a focused frame, so the comparison covers the unfocused
    // stretch alone.
    float book0 = game.bookTime, insert0 = GameLanuch::instance->insertTimer;
    double services0 = servicesTime;
    world->SetFocus(false);
    Wait(45);
    EXPECT_FLOAT_EQ(game.bookTime, book0);
    EXPECT_FLOAT_EQ(GameLanuch::instance->insertTimer, insert0);
    EXPECT_DOUBLE_EQ(servicesTime, services0);
    world->SetFocus(true);
    Wait(2);
    // Only the two focused seconds are taken off. The time away is not made up on return, and the
    // tolerance allows for a few frames of rounding.
    EXPECT_NEAR(game.bookTime, book0 - 2, 0.05);
    EXPECT_NEAR(servicesTime, services0 + 2, 0.05);
}

// Counts how often a stand-in rate award panel is opened.
int g_rateAwards = 0;
// Registered under the award panel's name, so a request for that name opens this class and can be
// counted without the real panel's content.
class RateAwardStandIn : public PanelBase {
public:
    static constexpr const char* kName = "RateAwardPanel";
    std::string PanelName() const override { return kName; }
    void OnInit() override {
        ++g_rateAwards;
        // Borrows the toast's view, so the controller has a template to build for this panel.
        PanelPath = "Windows/Toast";
        panelOrder = PanelOrder::CanvasTips;
    }
};

TEST_F(GameLanuchTest, StoreReturnNeedsAnAbsenceOfOneSecond) {
    ASSERT_TRUE(BuildScene());
    PanelController::RegisterPanel<RateAwardStandIn>();
    // The counter is a global and keeps its value between tests, so it is cleared before use.
    g_rateAwards = 0;
    int banners = 0, hidden = 0;
    LaunchHooks::Instance().showBanner = [&] { ++banners; };
    LaunchHooks::Instance().hideBanner = [&] { ++hidden; };
    // Enough frames to get past the five start steps, so the focus changes meet a finished
    // start-up.
    Frames(6);
    GameLanuch& launch = *GameLanuch::instance;
    launch.isToStore = true;

    world->SetFocus(false);
    // An absence of 0.8 s is too short: no award opens, and the store flag stays set for the next
    // return.
    Wait(0.8f);
    world->SetFocus(true);
    EXPECT_EQ(g_rateAwards, 0);
    EXPECT_TRUE(launch.isToStore);

    world->SetFocus(false);
    // Exactly one second already counts, so the limit is inclusive. The award is requested within
    // SetFocus itself, as no frame runs before the check.
    Wait(1.0f);
    world->SetFocus(true);
    EXPECT_EQ(g_rateAwards, 1);
    EXPECT_FALSE(launch.isToStore);

    world->SetFocus(false);
    // Long enough, but the previous return used up the store flag, so no second award opens.
    Wait(2.f);
    world->SetFocus(true);
    EXPECT_EQ(g_rateAwards, 1);
    // Three trips to the background hide and show the banner once each, whether or not an award
    // was opened.
    EXPECT_EQ(banners, 3);
    EXPECT_EQ(hidden, 3);
    EXPECT_FALSE(CommonData::Instance().GameData().LastTime().empty());
}

TEST_F(GameLanuchTest, StoreReturnOpensTheRealAwardWithoutAnAdProvider) {
    ASSERT_TRUE(BuildScene());
    Frames(6);
    GameLanuch::instance->isToStore = true;
    world->SetFocus(false);
    Wait(1.5f);
    world->SetFocus(true);
    // The panel is requested on return but set up over the following frames, so it is looked up
    // only after two of them.
    Frames(2);
    PanelBase* award = PanelController::Instance().Get("RateAwardPanel");
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->PanelPath, "Windows/RateAwardPanel");
    EXPECT_FALSE(GameLanuch::instance->isToStore);
}

TEST_F(GameLanuchTest, MusicFollowsTheSwitchAndTheMusicEvent) {
    // The switch is turned off before the scene exists, so the music source has to read the stored
    // value when it starts.
    CommonData::Instance().GameData().SetMusicSwitch(false);
    ASSERT_TRUE(BuildScene());
    MusicSource* music = Find("CanvasRoot")->GetComponent<MusicSource>();
    ASSERT_NE(music, nullptr);
    // Headless: no audio device at all, yet the state below is tracked the same.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_FALSE(music->Audible());
    EXPECT_FALSE(music->IsPlaying());
    // The event alone starts the music; the stored switch is not changed first.
    EventCenter::Broadcast(EventType::Music, true);
    EXPECT_TRUE(music->IsPlaying());
    // The setter stops the music without a broadcast from this test, so the source follows the
    // switch as well as the event.
    CommonData::Instance().GameData().SetMusicSwitch(false);
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(GameLanuchTest, SecondTouchRestartsTheEffectAndDropsTheFirstFades) {
    ASSERT_TRUE(BuildScene());
    Frames(6);
    CommonObject& effect = *CommonObject::instance;
    ASSERT_TRUE(effect.clickEff_1);
    EXPECT_EQ(effect.clickStars.size(), 6u);
    auto touch = [&](engine::Vec2 p) {
        world->PushInput({engine::InputEvent::Kind::PointerDown, p, {}, {}});
        Frames(1);
        // The release is only queued here and is handled in the first frame of the wait that
        // follows.
        world->PushInput({engine::InputEvent::Kind::PointerUp, p, {}, {}});
    };
    touch({200, 300});
    Wait(0.5f);
    touch({800, 1500});
    // The effect must have moved from the first touch point to the second, within two pixels.
    engine::Vec2 at = effect.clickPtc->ScreenRect().Center();
    EXPECT_NEAR(at.x, 800, 2);
    EXPECT_NEAR(at.y, 1500, 2);
    // 0.3 s after the second touch the first touch's ring fade (due at 0.7 s) would have begun.
    Wait(0.3f);
    // At this point about 0.8 s have passed since the first touch, so a fade left over from it
    // would already have lowered the ring's alpha.
    EXPECT_GT(effect.clickEff_1->color.a, 0.45f);
    Wait(0.8f);
    // About 1.1 s after the second touch its own fades have ended, so dropping the first set did
    // not leave the ring or the stars on screen.
    EXPECT_LT(effect.clickEff_1->color.a, 0.01f);
    for (auto& star : effect.clickStars) EXPECT_LT(star->color.a, 0.01f);
}

}  // namespace
