// The room's left-hand menu: what its buttons open and report, and the book button's
// place, countdown and shake.
#include "core/EventCenter.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"
#include "support/recording_analytics.h"
#include "support/scene_input.h"
#include "support/test_world.h"

namespace {

// One row of the button table: the test's name, the button's path under the panel, the entry
// expected in the opened list, and the name expected in the event. The test reads the first
// character of uiName to see whether an event is expected, so the pointer must not be null.
struct MenuCase {
    const char* name;
    const char* button;
    const char* opened;  // what the room asked for
    const char* uiName;  // the "ui_open" it sends, or nothing
};

// GoogleTest calls this to show the parameter in its output. It is found through the argument's
// type, so it has to stay in the same namespace as MenuCase.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.button; }

class MenuButtons : public RoomWorld, public ::testing::WithParamInterface<MenuCase> {
protected:
    void SetUp() override {
        // The base fixture comes first, so that the handlers set below are the ones in force
        // during the test.
        RoomWorld::SetUp();
        // The three handlers write to one list, each with its own word and, where there is one,
        // the argument. Comparing that list shows which screen was asked for, with what, and how
        // often.
        Links().openWebGame = [this](const std::string& which) { opened.push_back("web " + which); };
        Links().openContact = [this] { opened.push_back("contact"); };
        Links().openBook = [this](int param) { opened.push_back("book " + std::to_string(param)); };
    }
    std::vector<std::string> opened;
};

TEST_P(MenuButtons, OpenTheirScreenAndReportIt) {
    const MenuCase& c = GetParam();
    OpenRoom();
    // Installed after the room has opened, because opening sends a "ui_open" of its own that would
    // otherwise be counted as the button's.
    auto events = InstallRecordingAnalytics();
    auto* node = panel->panelTransform->Find(c.button);
    ASSERT_TRUE(node);
    node->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(opened, std::vector<std::string>{c.opened});
    std::vector<std::string> reported;
    for (const auto& e : *events)
        if (e.id == "ui_open" && e.params.size() == 1 && e.params[0].first == "ui_name")
            reported.push_back(std::get<std::string>(e.params[0].second));
    // Compares the whole list, so a second report from the same tap fails too.
    EXPECT_EQ(reported, *c.uiName ? std::vector<std::string>{c.uiName} : std::vector<std::string>{});
}

// The last argument turns the row's name into part of the test name. GoogleTest accepts letters,
// digits and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuButtons,
    ::testing::Values(MenuCase{"MoreGames", "UI/MenuPanel/LeftBtn/Matrix/MatrixButton", "web Game", "moregame"},
                      MenuCase{"MakeUp", "UI/MenuPanel/LeftBtn/H5Button", "web MakerUp", "makeup"},
                      MenuCase{"Contact", "UI/MenuPanel/LeftBtn/openContactBtn", "contact", "RoomContact"},
                      MenuCase{"Book", "UI/MenuPanel/LeftBtn/BookButton", "book 222", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The clear-room button asks first; only Yes clears, every answer puts the question away.
TEST_F(RoomWorld, ClearingTheRoomAsksAndOnlyYesClears) {
    // Yes comes last, as the room stays open through all three rounds. The pieces added in the No
    // and Close rounds remain, and Yes has to clear them together with its own.
    struct { const char* answer; bool cleared; } cases[] = {
        {"UI/DeleteTip/bg/No", false}, {"UI/DeleteTip/Close", false}, {"UI/DeleteTip/bg/Yes", true}};
    OpenRoom();
    auto tap = [&](const char* path) { panel->panelTransform->Find(path)->GetComponent<engine::Button>()->Click(); };
    auto* question = panel->panelTransform->Find("UI/DeleteTip");
    EXPECT_TRUE(GroupHidden(question));
    for (auto c : cases) {
        SCOPED_TRACE(c.answer);
        // Adds a piece in each round, so there is something that could be cleared.
        RoomData::Instance().RoomAllGridItem.at(30001)->OnClickItem();
        Step();
        tap("UI/MenuPanel/LeftBtn/DeleteAll");
        EXPECT_TRUE(GroupShown(question));
        EXPECT_FALSE(Placed().empty()) << "asking clears nothing";
        tap(c.answer);
        Step();
        EXPECT_TRUE(GroupHidden(question));
        EXPECT_EQ(Placed().empty(), c.cleared);
    }
}

// The opened room wants the banner at its place and tells the ad scene reporter it is an
// interstitial entry scene.
TEST_F(RoomWorld, OpeningAsksForTheBannerAndReportsItsAdScene) {
    std::vector<int> asked;
    std::vector<std::string> scenes;
    // Both handlers are set before the room opens, since the requests are made during opening. The
    // exact lists below also rule out a repeated request.
    Links().showBanner = [&](int position) { asked.push_back(position); };
    Links().reportInterstitialScene = [&](const std::string& scene) { scenes.push_back(scene); };
    OpenRoom();
    EXPECT_EQ(asked, std::vector<int>{1});
    EXPECT_EQ(scenes, std::vector<std::string>{"DIYPanel"});
}

// Looks the button up in the given panel. The pointer belongs to that opening of the room and must
// not be kept past CloseRoom.
engine::Node* BookButton(RoomPanel& panel) { return panel.panelTransform->Find("UI/MenuPanel/LeftBtn/BookButton"); }

// Until the air drop's box is first opened the book button stays away and the menu sits higher.
TEST_F(RoomWorld, BookButtonShowsOnceTheBoxWasOpened) {
    // Without the button the menu stands at y 193, with it at -70.2, which is 263.2 lower.
    struct { bool boxUnopened; bool shown; engine::Vec2 menuAt; } cases[] = {
        {true, false, {97, 193}}, {false, true, {94, -70.2f}}};
    for (auto c : cases) {
        SCOPED_TRACE(c.boxUnopened);
        // Set before opening, and the room is closed and reopened for each case, so the opening
        // has to read the flag afresh.
        CommonData::Instance().GameData().IsFirstOpenBox = c.boxUnopened;
        OpenRoom();
        EXPECT_EQ(BookButton(*panel)->ActiveSelf(), c.shown);
        EXPECT_EQ(panel->panelTransform->Find("UI/MenuPanel/LeftBtn")->rect().anchoredPosition, c.menuAt);
        CloseRoom();
    }
}

TEST_F(RoomWorld, BookButtonCountsDownWhileTheCountdownRuns) {
    OpenRoom();
    auto* time = BookButton(*panel)->Find("time")->GetComponent<engine::Text>();
    const std::string before = time->text;
    auto& game = CommonData::Instance().GameData();
    // Whole seconds are shown: 307.9 becomes 307, which is 5 x 60 + 7 and reads 05:07, where
    // rounding would give 05:08. The 0.9 also leaves room for the time the steps take off.
    game.bookTime = 307.9f;
    Step();
    EXPECT_EQ(time->text, before) << "no countdown running, the text is left alone";
    game.BookTimeIsStart = true;
    Step();
    EXPECT_EQ(time->text, "05:07");
}

// The countdown's end shakes the book button until the book panel asks it to stop; a closed
// room no longer listens.
TEST_F(RoomWorld, BookButtonShakesFromTheCountdownsEndUntilAskedToStop) {
    // Counted before the room opens, so the check at the end compares with this figure and does
    // not assume that nobody else listens.
    const size_t ends = EventCenter::ListenerCount(EventType::BookTimeCom);
    const size_t stops = EventCenter::ListenerCount(EventType::UpdateBookAni);
    OpenRoom();
    auto* book = BookButton(*panel);
    // Runs 30 steps and tells whether the button was off its upright angle after at least one of
    // them. A single step would not do, because a shake can pass through zero.
    auto turned = [&] {
        bool any = false;
        for (int i = 0; i < 30; ++i) {
            Step();
            any = any || book->rect().localEulerAngles != engine::Vec3{0, 0, 0};
        }
        return any;
    };
    EXPECT_FALSE(turned());
    EventCenter::Broadcast(EventType::BookTimeCom);
    EXPECT_TRUE(turned()) << "the countdown's end shakes the button";
    EventCenter::Broadcast(EventType::UpdateBookAni);
    // Checked without a step in between: the request itself must set the button upright, not a
    // later frame.
    EXPECT_EQ(book->rect().localEulerAngles, (engine::Vec3{0, 0, 0}));
    EXPECT_FALSE(turned()) << "and the book panel's request stops it";
    CloseRoom();
    EXPECT_EQ(EventCenter::ListenerCount(EventType::BookTimeCom), ends);
    EXPECT_EQ(EventCenter::ListenerCount(EventType::UpdateBookAni), stops);
    // With the panel gone, both events are sent once more. A listener left behind would now be
    // called on a closed room.
    EventCenter::Broadcast(EventType::BookTimeCom);
    EventCenter::Broadcast(EventType::UpdateBookAni);
}

}  // namespace

// The collapse button folds the menu and the catalogue away and brings them back, its two
// pictures telling which way the next tap goes.
TEST_F(RoomWorld, CollapseButtonFoldsTheMenuAndTheCatalogueAndBack) {
    OpenRoom();
    // Lets the opening settle before the resting positions are read.
    Step(30);
    auto* button = panel->FlexObj->GetComponent<engine::Button>();
    ASSERT_TRUE(button);
    // The stages build on each other: the second click starts from the collapsed state the first
    // one left.
    struct Stage {
        const char* name;
        float menuX, scrollX;
        bool flex1, flex2;
    } stages[] = {{"collapsed", -180, -180, false, true}, {"expanded again", 0, -540, true, false}};
    EXPECT_EQ(panel->menuPanel->rect().anchoredPosition.x, 0);
    EXPECT_EQ(panel->scroll->rect().anchoredPosition.x, -540);
    for (const auto& s : stages) {
        SCOPED_TRACE(s.name);
        button->Click();
        // The positions are compared exactly, so the slide must have finished within these 30
        // steps.
        Step(30);
        EXPECT_EQ(panel->menuPanel->rect().anchoredPosition.x, s.menuX);
        EXPECT_EQ(panel->scroll->rect().anchoredPosition.x, s.scrollX);
        // The two pictures swap, so one of them is enabled in each stage.
        EXPECT_EQ(panel->Flex1->enabled, s.flex1);
        EXPECT_EQ(panel->Flex2->enabled, s.flex2);
    }
}
