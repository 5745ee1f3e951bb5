// The title screen's branches, the cross-promotion screen, the debug panel and toasts.
#include "support/test_world.h"

#include "core/GMPanel.h"
#include "core/MatrixPanel.h"
#include "core/ToastTip.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneDump.h"
#include "platform/BuildConfig.h"

namespace {

// Stand-ins for the dress and room panels, recording how they were opened.
std::vector<std::pair<std::string, PanelArgs>> g_opened;
// Each name makes a separate class with its own kName. Registered under "DressPanel" or
// "RoomPanel", it is what the title screen gets when it opens a panel of that name.
template <const char* Name>
class StandIn : public PanelBase {
public:
    static constexpr const char* kName = Name;
    std::string PanelName() const override { return kName; }
    void OnInit() override {
        PanelPath = "Windows/Toast";
        panelOrder = PanelOrder::CanvasWindows;
    }
    void OnShow(const PanelArgs& para) override {
        PanelBase::OnShow(para);
        // Recorded on show and not on Open, so a test has to let the set-up frames pass before it
        // reads the list.
        g_opened.emplace_back(kName, para);
    }
};
// Named arrays, because a string literal cannot be used as a template argument.
constexpr char kDress[] = "DressPanel";
constexpr char kRoom[] = "RoomPanel";

class StartPanelsTest : public StartupWorld {
protected:
    void SetUp() override {
        StartupWorld::SetUp();
        g_opened.clear();
        PanelController::RegisterPanel<StandIn<kDress>>();
        PanelController::RegisterPanel<StandIn<kRoom>>();
    }
    // One launch on the same data dir: a new world and fresh singletons over the same prefs.
    void Launch(int language = language_code::kEnglish) {
        world.reset();
        ResetAllSingletons();
        // The old prefs object goes before a new one is made over the same folder, so values have
        // to come back from storage. That is what makes a second Launch a returning player.
        LocalPrefs::Reset();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dir.path()));
        LanguageManager::Instance().SetLanguageOverride(language);
        PanelController::RegisterPanel<StandIn<kDress>>();
        PanelController::RegisterPanel<StandIn<kRoom>>();
        ASSERT_TRUE(BuildScene());
        Frames(8);
    }
    static constexpr const char* kStart = "CanvasRoot/Canvas/StartPanel/BG/Start";
};

TEST_F(StartPanelsTest, FirstLaunchCreatesACharacterAndTheNextOneGoesToTheRoom) {
    Launch();
    // The tap lands on the button, so Tap succeeds, but nothing is opened during the first second.
    ASSERT_TRUE(Tap(kStart));  // within the first second: not wired yet
    EXPECT_TRUE(g_opened.empty());
    Wait(1.0f);
    EXPECT_EQ(PanelController::Instance().Get("MatrixPanel"), nullptr);  // first game: no promotion
    ASSERT_TRUE(Tap(kStart));
    Frames(2);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0].first, "DressPanel");
    EXPECT_EQ(PanelArg<int>(g_opened[0].second, 0), StartPanel::kDressOpenCreate);
    // Starting the first game clears both first-time flags; the second launch below depends on
    // this having been stored.
    EXPECT_FALSE(EventTempData::Instance().Event_IsFirstClickStartBtn());
    EXPECT_FALSE(CommonData::Instance().GameData().IsFirstGame());

    // Emptied so that entry 0 below belongs to the second launch.
    g_opened.clear();
    Launch();
    Wait(1.1f);
    // A returning player gets the cross-promotion screen by itself, once.
    EXPECT_NE(PanelController::Instance().Get("MatrixPanel"), nullptr);
    // The promotion was opened over the title screen, so it is closed before Start is tapped.
    ASSERT_TRUE(Tap("CanvasRoot/CanvasWindows/MatrixPanel/Window/Close"));
    Frames(2);
    ASSERT_TRUE(Tap(kStart));
    Frames(2);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0].first, "RoomPanel");
    // The room is opened without arguments, unlike the dress panel, which is told to create a
    // character.
    EXPECT_TRUE(g_opened[0].second.empty());
    EXPECT_EQ(Find("CanvasRoot/Canvas/StartPanel"), nullptr);
}

TEST_F(StartPanelsTest, StartPanelPicksTheTargetBookAndLinksThePolicy) {
    Launch();
    platform::BuildConfig build = platform::CurrentBuildConfig();
    // Taken after Launch, which resets the singletons; a reference from before would point to a
    // destroyed object.
    GameData& game = CommonData::Instance().GameData();
    ASSERT_TRUE(game.TargetBook);
    EXPECT_TRUE(game.BookTimeIsStart);
    // With nothing chosen yet, the target is the book with the lowest key in the table's order.
    EXPECT_EQ(game.TargetBook->ID, CommonData::Instance().BookTable.begin()->second.ID);
    ASSERT_TRUE(Tap("CanvasRoot/Canvas/StartPanel/BG/Policy"));
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0], build.privacyUrl);
    // Without this, two empty addresses would satisfy the comparison above.
    EXPECT_FALSE(opener->opened[0].empty());
}

// Traditional Chinese players read the title and the start cover in their own characters.
TEST_F(StartPanelsTest, TitleAndCoverLabelsComeInTheLanguagesOwnScript) {
    struct Case {
        int language;
        const char* layout;
        const char* start;
        const char* tagline;
        const char* policy;
        const char* coverHint;
    };
    const Case cases[] = {
        {language_code::kChineseTraditional, "cn", "開始遊戲", "打扮娃娃 · 佈置小屋", "隱私政策", "正在準備衣櫥…"},
        {language_code::kChineseSimplified, "cn", "开始游戏", "打扮娃娃 · 布置小屋", "隐私政策", "正在准备衣橱…"},
        {language_code::kEnglish, "en", "PLAY", "Dress up · Decorate · Share", "Privacy Policy", "Getting the wardrobe ready…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        world.reset();
        ResetAllSingletons();
        LanguageManager::Instance().SetLanguageOverride(c.language);
        ASSERT_TRUE(BuildScene());
        // Launch is not used here because its eight frames would run past the cover.
        Frames(2);  // the texts are read; the cover is still up
        // Returns a marker with the path when the node or its Text is missing, so the failure
        // message says which label was not found and the test does not crash.
        auto text = [&](const std::string& path) {
            engine::Node* n = Find(path);
            auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
            return t ? t->text : std::string("<none at ") + path + ">";
        };
        EXPECT_EQ(text(std::string("CanvasRoot/Canvas/StartLoading/") + c.layout + "/Hint"), c.coverHint);
        Frames(6);
        const std::string bg = "CanvasRoot/Canvas/StartPanel/BG/";
        EXPECT_EQ(text(bg + c.layout + "/StartLabel"), c.start);
        EXPECT_EQ(text(bg + c.layout + "/Tagline"), c.tagline);
        // rfind with position 0 is a prefix test: it gives 0 when the label begins with the
        // expected words and npos otherwise. The label may go on after them.
        EXPECT_EQ(text(bg + "Policy").rfind(c.policy, 0), 0u) << text(bg + "Policy");
    }
}

TEST_F(StartPanelsTest, VersionButtonsStoreTheChoiceAndQuit) {
    struct Case {
        const char* button;
        int version;
    };
    // Both cases share the same prefs, so "New" has to replace the 1 that "Old" stored with 0.
    for (Case c : {Case{"Old", 1}, Case{"New", 0}}) {
        Launch();
        // The counter adds up across cases, so it starts from zero for each tap.
        quits = 0;
        ASSERT_TRUE(Tap(std::string("CanvasRoot/Canvas/StartPanel/BG/") + c.button));
        // The default of -1 differs from both choices, so a value that was not stored fails in
        // either case.
        EXPECT_EQ(LocalPrefs::Instance().GetInt("VersionType", -1), c.version);
        EXPECT_EQ(quits, 1);
    }
}

TEST_F(StartPanelsTest, CrossPromotionIconOpensTheGameClearsTheFlagAndCloses) {
    Launch();
    MatrixPanel::Games() = {{"Pet Salon", "https://example.org/pets"}, {"Cake Shop", "https://example.org/cakes"}};
    ASSERT_TRUE(Tap("CanvasRoot/Canvas/StartPanel/Matrix/MatrixButton"));
    Frames(2);
    // Grid cells are numbered from 1. With two games, cell 2 is the last one shown and cell 3 is
    // hidden; tapping cell 2 opens the second entry, the cake game.
    EXPECT_TRUE(engine::IsVisible(*Find("CanvasRoot/CanvasWindows/MatrixPanel/Window/Grid/2")));
    EXPECT_FALSE(engine::IsVisible(*Find("CanvasRoot/CanvasWindows/MatrixPanel/Window/Grid/3")));
    // Opening the promotion does not clear the flag; the tap on a game does.
    EXPECT_TRUE(EventTempData::Instance().Event_IsFirstClickMatrixBtn());
    ASSERT_TRUE(Tap("CanvasRoot/CanvasWindows/MatrixPanel/Window/Grid/2"));
    EXPECT_EQ(opener->opened.back(), "https://example.org/cakes");
    EXPECT_FALSE(EventTempData::Instance().Event_IsFirstClickMatrixBtn());
    EXPECT_EQ(Find("CanvasRoot/CanvasWindows/MatrixPanel"), nullptr);
}

TEST_F(StartPanelsTest, PromotedGamesComeFromTheBuildConfiguration) {
    auto games = ParseMatrixGames(R"({"links": {"otherGames": [{"name": "A", "url": "https://a"}, {"name": "B"}],
                                                "webGame": "https://w"}})");
    // `webGame` is not added when the list gives a usable entry. It serves as the fallback in the
    // next case, where the list is absent.
    ASSERT_EQ(games.size(), 1u);  // the entry without an address is dropped
    EXPECT_EQ(games[0].url, "https://a");
    auto fallback = ParseMatrixGames(R"({"links": {"webGame": "https://w"}})");
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback[0].url, "https://w");
    // Text that is not JSON gives an empty list and no exception.
    EXPECT_TRUE(ParseMatrixGames("not json").empty());
}

TEST_F(StartPanelsTest, DebugPanelOpensFromGmAndCloses) {
    Launch();
    int inserts = 0;
    // Set after Launch, because the reset in there would discard the hook along with its
    // singleton.
    LaunchHooks::Instance().playInsert = [&] { ++inserts; };
    ASSERT_TRUE(Tap("CanvasRoot/Canvas/StartPanel/GM"));
    Frames(2);
    auto* gm = PanelController::Instance().Get<GMPanel>();
    ASSERT_NE(gm, nullptr);
    gm->Inter();
    EXPECT_EQ(inserts, 1);
    ASSERT_TRUE(Tap("CanvasRoot/Canvas/GMPanel/Close"));
    Frames(1);
    EXPECT_EQ(Find("CanvasRoot/Canvas/GMPanel"), nullptr);
}

TEST_F(StartPanelsTest, SecondToastReplacesTheFirstAndStaysOnePointOneSeconds) {
    Launch();
    auto& panels = PanelController::Instance();
    // Looks the node up on each call, so it reads what the toast shows at that moment.
    auto text = [&] { return Find("CanvasRoot/CanvasTips/Toast/Text")->GetComponent<engine::Text>()->text; };
    panels.Open<ToastTip>({ToastType::Text, std::string("first")});
    Frames(2);
    ToastTip* toast = panels.Get<ToastTip>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(text(), "first");
    Wait(0.5f);
    // The first id of the language table, shown by its text.
    const auto& lang = CommonData::Instance().LanguageData;
    ASSERT_FALSE(lang.empty());
    panels.Open<ToastTip>({ToastType::LangID, lang.begin()->first});
    EXPECT_EQ(panels.Get<ToastTip>(), toast);
    EXPECT_EQ(text(), lang.begin()->second.text);
    // The slide runs from about -300 up to 0, so a value below -299 means it has just restarted.
    EXPECT_LT(toast->panelTransform->LocalPosition().y, -299.f);  // the slide starts again
    // This is 1.05 s after the second request but over 1.55 s after the first. Had the first
    // toast's closing time still counted, the toast would be caching by now.
    Wait(1.05f);
    EXPECT_FALSE(toast->isCaching);
    EXPECT_FLOAT_EQ(toast->panelTransform->LocalPosition().y, 0.f);
    Wait(0.1f);
    EXPECT_TRUE(toast->isCaching);  // closed 1.1 s after the second request
    // The closed toast is still cached after this wait, so the next Open re-shows the same
    // instance.
    Wait(2.f);
    panels.Open<ToastTip>({ToastType::Text, std::string("again")});
    EXPECT_EQ(panels.Get<ToastTip>(), toast);  // reused while cached
    EXPECT_FALSE(toast->isCaching);
}

// Guards the missing-text stop of the toast: a text ID the language table lacks never
// shows the previous toast's text; the toast closes at once.
TEST_F(StartPanelsTest, ToastWithAMissingTextIdShowsNothing) {
    Launch();
    auto& panels = PanelController::Instance();
    panels.Open<ToastTip>({ToastType::Text, std::string("first")});
    Frames(2);
    ToastTip* toast = panels.Get<ToastTip>();
    ASSERT_NE(toast, nullptr);
    // Confirms that the chosen id is absent; if the table ever gains it, the test stops here and
    // does not fail for an unclear reason.
    ASSERT_FALSE(CommonData::Instance().LanguageData.contains(999999));
    panels.Open<ToastTip>({ToastType::LangID, 999999});
    Frames(1);
    // Closed within one frame, not after the usual 1.1 s.
    EXPECT_TRUE(toast->isCaching);
    EXPECT_FALSE(engine::IsVisible(*Find("CanvasRoot/CanvasTips/Toast/Text")));
    panels.Open<ToastTip>({ToastType::Text, std::string("next")});
    Wait(0.5f);
    // The text node was hidden for the missing id, so a later toast has to turn it on again.
    EXPECT_TRUE(engine::IsVisible(*Find("CanvasRoot/CanvasTips/Toast/Text")));  // the next one shows
}

}  // namespace
