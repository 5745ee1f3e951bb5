// The contact and welcome window: its data, row filters and layout, the welcome rules,
// and what tapping a row does.
#include "panels/panels_world.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "core/ToastTip.h"
#include "core/log_capture.h"
#include "data/ConstClass.h"
#include "data/LocalPrefs.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"

namespace {

// ---- data ----

TEST(ContactData, OnlyTheLinesBetweenTheFirstAndTheLastAreRows) {
    struct Case {
        std::string text;
        size_t rows;
    };
    const std::string row =
        R"({"locaGame": 0, "icon": "a", "socialname": "A", "linkName": "x", "formLink": false, "country": 2})";
    const std::string one = "[\n" + row + ",\n]";
    // The bracket lines are no rows, a newline after the closing bracket adds none, and the comma
    // that ends a row's line is accepted. Empty text gives an empty result, not a failure.
    for (const Case& c : {Case{"[\n]", 0}, Case{"[\n]\n", 0}, Case{"", 0}, Case{one, 1}, Case{one + "\n", 1}}) {
        EXPECT_EQ(ParseContactRows(c.text, "test").size(), c.rows) << c.text;
    }
    // Rows are keyed by their line; a broken line is skipped, not the file.
    auto rows = ParseContactRows(std::string("[\n") + row + ",\n{broken\n" + row + "\n]", "test");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.begin()->first, 1);
    EXPECT_EQ(rows.rbegin()->first, 3);
    EXPECT_EQ(rows.at(1).socialname, "A");
    EXPECT_EQ(rows.at(1).country, 2);

    // Texts are keyed by their own ID, not by line, so their order in the file does not matter.
    auto texts = ParseContactTexts("[\n{\"ID\": 9090, \"text\": \"Copied\"},\n{\"ID\": 7, \"text\": \"Seven\"}\n]", "test");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts.at(9090).text, "Copied");
}

TEST(ContactData, RowFilters) {
    struct Case {
        ContactData row;
        bool shown;
        const char* why;
    };
    const int game = 1, country = 2;
    // Each row gets a link name, so only the game, the country, the kind of row and its address
    // can decide a case.
    auto make = [](int locaGame, bool link, const char* address, int rowCountry) {
        ContactData d;
        d.locaGame = locaGame;
        d.formLink = link;
        d.arriveLink = address;
        d.country = rowCountry;
        d.linkName = "x";
        return d;
    };
    for (const Case& c : {Case{make(0, false, "", 2), true, "every game, account row"},
                          Case{make(1, true, "https://a", 2), true, "this game, link row"},
                          Case{make(2, true, "https://a", 2), false, "another game"},
                          Case{make(0, true, "", 2), false, "link row without an address"},
                          Case{make(0, false, "", 1), false, "another language"},
                          Case{make(0, false, "", 3), false, "another language"}}) {
        // A locaGame of 0 fits every game, any other value in these cases must equal the game, and
        // the country must match exactly. Country comes before game in the call; both are ints, so
        // the compiler would not notice a swap.
        EXPECT_EQ(ShowsContactRow(c.row, country, game), c.shown) << c.why;
    }
}

TEST(ContactData, LinkTextWithALineBreakSitsLower) {
    // A line break in the link moves it 20 units down, from -38 to -58, while x stays at 235.
    EXPECT_EQ(ContactItem::LinkPosition("hello@example.com"), (engine::Vec2{235, -38}));
    EXPECT_EQ(ContactItem::LinkPosition("first line\nsecond"), (engine::Vec2{235, -58}));
}

// ---- welcome rules ----

// "Not today" counts in the player's days: fourteen hours east of UTC the clock reads the
// local fields, not UTC's (and not an empty date).
TEST(ContactClock, ReadsTheDevicesLocalDateAndTime) {
    const char* old = std::getenv("TZ");
    // Copied before setenv, which may change or free the storage the getenv pointer refers to.
    std::string saved = old ? old : "";
    // POSIX writes the offset with the sign reversed: "UTC-14" is a zone fourteen hours ahead of
    // UTC.
    setenv("TZ", "UTC-14", 1);
    tzset();
    std::time_t before = std::time(nullptr);
    std::tm now = ContactPanel::LocalNow();
    std::time_t after = std::time(nullptr);
    // The zone is put back before any expectation runs, because the environment is shared by the
    // whole process. A variable that was not set is removed again rather than left empty.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    // timegm reads the local fields as if they were UTC, so the result runs ahead of the real time
    // by the zone's offset, 14 * 3600 = 50400 seconds. The readings before and after the call
    // allow for a second that ticks over in between.
    std::time_t fieldsAsUtc = timegm(&now);
    EXPECT_GE(fieldsAsUtc, before + 14 * 3600);
    EXPECT_LE(fieldsAsUtc, after + 14 * 3600);
}

// Runs the window at its two places in the scene: the welcome one under the title screen's
// StartPanel and the one the menu button opens directly under Canvas. The different paths let a
// test tell which of the two exists.
class ContactPanelTest : public PanelsWorld {
protected:
    void TearDown() override {
        // StartWithPanels installs a clock that reads this fixture's `today`, so it must be
        // replaced before the fixture goes away.
        ContactPanel::Clock() = RealClock();
        PanelsWorld::TearDown();
    }
    // The welcome window's root, when it exists and is not being destroyed.
    engine::Node* Welcome() const {
        engine::Node* n = Find(kWelcome);
        return n && !n->IsDestroyed() ? n : nullptr;
    }
    // Existing is not enough to count as shown: the welcome window is created first and waits, so
    // the node must also be visible and at full scale.
    bool WelcomeShown() const {
        engine::Node* n = Welcome();
        return n && engine::IsVisible(*n) && n->rect().localScale.x == 1;
    }
    static constexpr const char* kWelcome = "CanvasRoot/Canvas/StartPanel/contactPanel";
    static constexpr const char* kMenuPanel = "CanvasRoot/Canvas/contactPanel";
};

TEST_F(ContactPanelTest, WelcomeRulesOverDays) {
    using namespace contact_keys;
    auto& prefs = LocalPrefs::Instance();
    // First read: nothing silenced; the keys are written, the day as today's.
    EXPECT_FALSE(ContactPanel::WelcomeSilenced(Day(2026, 12, 24)));
    // The default of -1 tells a key that was never written from one written as 0.
    EXPECT_EQ(prefs.GetInt(kWelcomeDay, -1), 24);
    EXPECT_EQ(prefs.GetInt(kTodayNotTip, -1), 0);
    EXPECT_EQ(prefs.GetInt(kNeverTip, -1), 0);

    // "Not today" on the 27th: silent for the rest of that day only.
    ContactPanel::SilenceToday(Day(2026, 12, 27));
    EXPECT_EQ(prefs.GetInt(kWelcomeDay, -1), 27);
    EXPECT_EQ(prefs.GetString(kNotTipDate, ""), "2026-12-27");
    // Asked twice because asking must not use up the silence: the second answer on the same day is
    // the same.
    EXPECT_TRUE(ContactPanel::WelcomeSilenced(Day(2026, 12, 27)));
    EXPECT_TRUE(ContactPanel::WelcomeSilenced(Day(2026, 12, 27)));
    // The same day of the next month is another day.
    EXPECT_FALSE(ContactPanel::WelcomeSilenced(Day(2027, 1, 27)));
    // The day number 27 matches the stored one, but the stored date is 2026-12-27, so the silence
    // is over and the read itself clears the flag.
    EXPECT_EQ(prefs.GetInt(kTodayNotTip, -1), 0);
    // Silenced on the 28th, then read on the 29th, which clears the flag; a clock set back to the
    // 28th therefore finds no silence left.
    ContactPanel::SilenceToday(Day(2027, 1, 28));
    EXPECT_FALSE(ContactPanel::WelcomeSilenced(Day(2027, 1, 29)));
    EXPECT_FALSE(ContactPanel::WelcomeSilenced(Day(2027, 1, 28))) << "a day that is over stays over";

    // "Never" holds on every day.
    prefs.SetInt(kNeverTip, 1);
    // The last call for the 28th left the daily flag out of play, so the silence on these days can
    // come only from the "never" key.
    for (int d : {1, 24, 28}) EXPECT_TRUE(ContactPanel::WelcomeSilenced(Day(2027, 2, d)));
}

TEST_F(ContactPanelTest, WelcomeShowsThreeSecondsAfterCreation) {
    StartWithPanels();
    PlaceWelcomePanel(*world);
    Frames(2);
    ASSERT_TRUE(Welcome());
    EXPECT_FALSE(WelcomeShown());
    // Nothing of it takes a press while it waits.
    EXPECT_FALSE(engine::IsVisible(*Welcome()));
    // The two waits straddle the delay: about 2.8 seconds in, the window is still hidden, and
    // about 3.1 seconds in, it shows.
    Wait(2.8f);
    EXPECT_FALSE(WelcomeShown());
    Wait(0.3f);
    EXPECT_TRUE(WelcomeShown());
    // In front of the title screen's own nodes.
    engine::Node* title = Find("CanvasRoot/Canvas/StartPanel");
    EXPECT_EQ(title->Child(title->ChildCount() - 1), Welcome());
    EXPECT_TRUE(Welcome()->Find("ScrollView")->GetComponent<engine::ScrollRect>()->enabled);
}

// A returning player gets the cross-promotion window first; the welcome window waits for it
// to close instead of showing behind it.
TEST_F(ContactPanelTest, WelcomeWaitsForTheCrossPromotionWindow) {
    StartWithPanels();
    // Written before the relaunch, since the new run reads its preferences afresh from the same
    // data dir and must find the player already known.
    LocalPrefs::Instance().SetInt(ConstClass::FirstGame, 1);
    Relaunch();
    PlaceWelcomePanel(*world);
    Wait(2);
    ASSERT_TRUE(PanelController::Instance().Get("MatrixPanel")) << "a returning player's first window";
    // Together with the 2 seconds before, this is well past the three-second delay, so what still
    // holds the welcome back is the other window and not the timer.
    Wait(5);
    ASSERT_TRUE(Welcome());
    EXPECT_FALSE(WelcomeShown()) << "not behind the cross-promotion window";
    ASSERT_TRUE(Tap("CanvasRoot/CanvasWindows/MatrixPanel/Window/Close"));
    Wait(1);
    EXPECT_FALSE(PanelController::Instance().Get("MatrixPanel"));
    EXPECT_TRUE(WelcomeShown());
}

TEST_F(ContactPanelTest, NeverKeepsTheWelcomeAwayButNotTheMenuButton) {
    StartWithPanels();
    PlaceWelcomePanel(*world);
    Wait(3.2f);
    ASSERT_TRUE(WelcomeShown());
    ASSERT_TRUE(Tap(std::string(kWelcome) + "/neverText"));
    // The tap closes the window, and the frame after it lets the removal take effect before the
    // tree is searched.
    Frames(1);
    EXPECT_FALSE(Welcome());
    EXPECT_EQ(LocalPrefs::Instance().GetInt(contact_keys::kNeverTip, 0), 1);

    // A later start in the same data dir: the welcome closes itself at creation.
    Relaunch();
    PlaceWelcomePanel(*world);
    Frames(2);
    // The title screen must be there, or the missing welcome below would prove nothing: its path
    // runs through StartPanel.
    ASSERT_TRUE(Find("CanvasRoot/Canvas/StartPanel"));
    // Longer than the three-second delay, so a welcome that was merely still waiting would have
    // shown by now.
    Wait(3.5f);
    EXPECT_FALSE(Welcome());
    // The menu button opens it at once.
    ASSERT_TRUE(OpenContactBtn::Open(*world));
    Frames(1);
    engine::Node* opened = Find(kMenuPanel);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(engine::IsVisible(*opened));
    EXPECT_EQ(opened->rect().localScale.x, 1);
}

TEST_F(ContactPanelTest, NotTodayKeepsTheWelcomeAwayForTheRestOfTheDay) {
    StartWithPanels();
    PlaceWelcomePanel(*world);
    Wait(3.2f);
    ASSERT_TRUE(Tap(std::string(kWelcome) + "/nextText"));
    Frames(1);
    EXPECT_FALSE(Welcome());
    struct Case {
        std::tm day;
        bool shown;
    };
    // The fixture's clock starts on 24 December 2026, so the first case is a second start on the
    // day "not today" was tapped and the second is the day after.
    for (Case c : {Case{Day(2026, 12, 24), false}, Case{Day(2026, 12, 25), true}}) {
        // The clock reads `today` when it is called, so the date must be in place before the new
        // run asks whether the welcome is silenced.
        today = c.day;
        Relaunch();
        PlaceWelcomePanel(*world);
        Wait(3.5f);
        // A returning player's cross-promotion window comes first; the welcome waits for it.
        ASSERT_TRUE(Tap("CanvasRoot/CanvasWindows/MatrixPanel/Window/Close"));
        // Gives a welcome that was only held back time to appear after the close, so that its
        // absence on the 24th means it was silenced.
        Wait(0.5f);
        EXPECT_EQ(WelcomeShown(), c.shown) << c.day.tm_mday;
    }
}

TEST_F(ContactPanelTest, MenuOpensTheWaitingWelcomeInsteadOfASecondWindow) {
    StartWithPanels();
    PlaceWelcomePanel(*world);
    Frames(2);
    ASSERT_TRUE(Welcome());
    // Opened only two frames after creation, far short of the delay, so it is the menu and not the
    // timer that brings the window up.
    ContactPanel* opened = OpenContactBtn::Open(*world);
    EXPECT_TRUE(WelcomeShown());
    // The menu hands back the component already in the scene, and no second window appears at the
    // menu's own path.
    EXPECT_EQ(opened, Welcome()->GetComponent<ContactPanel>());
    EXPECT_FALSE(Find(kMenuPanel));
    ASSERT_TRUE(Tap(std::string(kWelcome) + "/closeBtn"));
    Frames(1);
    EXPECT_FALSE(Welcome());
    // The plain close button only closes; it must not record the player's "never".
    EXPECT_EQ(LocalPrefs::Instance().GetInt(contact_keys::kNeverTip, 0), 0);
}

// Routine ids are world-wide: a handle kept after its routine ended would stop whatever
// routine holds that id next time the window is closed or opened.
TEST_F(ContactPanelTest, TheWindowForgetsItsShowRoutineOnceItIsOver) {
    StartWithPanels();
    PlaceWelcomePanel(*world);
    Frames(2);
    auto* waiting = Welcome()->GetComponent<ContactPanel>();
    // Copied out because the window zeroes its field when the menu takes over, while the test
    // still has to ask about the old id.
    engine::RoutineId pending = waiting->waitCoroutine;
    ASSERT_TRUE(world->routines().IsRunning(pending));
    // The menu takes the waiting welcome over: its show is called off.
    ASSERT_EQ(OpenContactBtn::Open(*world), waiting);
    EXPECT_FALSE(world->routines().IsRunning(pending));
    // Zero stands for "no routine". With the handle cleared, the ClosePanel below has no old id to
    // stop.
    EXPECT_EQ(waiting->waitCoroutine, 0u);
    waiting->ClosePanel();
    EXPECT_EQ(waiting->waitCoroutine, 0u);
    Frames(1);

    // A welcome that showed itself holds nothing either.
    Relaunch();
    PlaceWelcomePanel(*world);
    Wait(3.2f);
    ASSERT_TRUE(WelcomeShown());
    // Here the routine ran to its end instead of being stopped, and the field must be cleared on
    // that path too.
    EXPECT_EQ(Welcome()->GetComponent<ContactPanel>()->waitCoroutine, 0u);
}

TEST_F(ContactPanelTest, AWindowThatCannotBeBuiltLeavesNothingOnScreen) {
    StartWithPanels();
    // A packaging fault: the view comes without its window component.
    world->templates().factory().Register("ContactPanel",
                                          [](engine::Node&, const nlohmann::json&, engine::BuildContext&) {});
    // Capturing starts before the panel is placed, so the message logged while building is caught.
    LogCapture log;
    PlaceWelcomePanel(*world);
    Frames(2);
    EXPECT_FALSE(Find(kWelcome)) << "no inert window over the title screen";
    EXPECT_TRUE(log.Contains("the welcome window \"Prefabs/contactPanel\" could not be built"));
    // The menu path meets the same fault: it returns null, and callers must check for that,
    // leaving no half-built node at its own place in the scene.
    EXPECT_EQ(OpenContactBtn::Open(*world), nullptr);
    Frames(1);
    EXPECT_FALSE(Find(kMenuPanel));
    EXPECT_TRUE(log.Contains("ContactPanel: \"Prefabs/contactPanel\" could not be built"));
}

// ---- rows ----

TEST_F(ContactPanelTest, LinkRowsOpenTheBrowserAndAccountRowsCopyWithAToast) {
    StartWithPanels();
    ASSERT_TRUE(OpenContactBtn::Open(*world));
    Frames(2);
    engine::Node* content = Find(std::string(kMenuPanel) + "/ScrollView/Viewport/Content");
    ASSERT_TRUE(content);
    engine::Node* linkRow = nullptr;
    engine::Node* accountRow = nullptr;
    // One pass checks the language of every row and keeps the first link row and the first account
    // row; the shipped data must contain both kinds for the test to go on.
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        auto* item = content->Child(i)->GetComponent<ContactItem>();
        ASSERT_TRUE(item);
        EXPECT_EQ(item->data.country, 2) << "English rows only";
        if (item->data.formLink && !linkRow) linkRow = content->Child(i);
        if (!item->data.formLink && !accountRow) accountRow = content->Child(i);
    }
    ASSERT_TRUE(linkRow && accountRow);

    auto& link = linkRow->GetComponent<ContactItem>()->data;
    linkRow->Find("urlNameText")->GetComponent<engine::Button>()->Click();
    // Asserted, not expected, because the next line reads element 0.
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0], link.arriveLink);
    EXPECT_TRUE(clipboard->text.empty());

    auto& account = accountRow->GetComponent<ContactItem>()->data;
    accountRow->Find("urlNameText")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(clipboard->text, account.linkName);
    // Still the one address from the link row: an account row copies its name and opens nothing.
    EXPECT_EQ(opener->opened.size(), 1u);
    Frames(3);
    auto* tip = PanelController::Instance().Get<ToastTip>();
    ASSERT_TRUE(tip);
    engine::Node* toast = tip->panelTransform.get();
    ASSERT_TRUE(toast);
    bool saysCopied = false;
    std::vector<engine::Text*> texts;
    // The text may sit on any node below the toast's root, so all of them are gathered and one
    // match is enough.
    toast->GetComponentsInChildren(texts);
    for (auto* t : texts) saysCopied |= t->text == "Copied to the clipboard!";
    EXPECT_TRUE(saysCopied);
}

// A link that cannot be opened gets its address copied, and the toast says so; a copy that
// fails never says "Copied".
TEST_F(ContactPanelTest, FailedOpeningsAndCopiesAreToldAsTheyAre) {
    struct Case {
        bool opens, copies;
        bool link;               // tap a link row, else an account row
        const char* clipboard;   // "link", "account" or "" (nothing copied)
        int toast;               // contact text shown (0: none)
    };
    // Opening is tried first and copying is the fallback: a link that opens leaves the clipboard
    // and the toast alone, one that does not is copied, and if that fails too the toast reports
    // the failure. Account rows only copy.
    const Case cases[] = {
        {true, true, true, "", 0},
        {false, true, true, "link", ContactPanel::kLinkCopiedText},
        {false, false, true, "", ContactPanel::kCopyFailedText},
        {true, true, false, "account", ContactPanel::kCopiedText},
        {true, false, false, "", ContactPanel::kCopyFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.opens << c.copies << c.link);
        // Each case has its own run, so the toast of the case before cannot be taken for this
        // one's.
        Relaunch();
        opener->works = c.opens;
        clipboard->works = c.copies;
        // The clipboard belongs to the fixture and not to the run, so text copied in an earlier
        // case is emptied by hand.
        clipboard->text.clear();
        auto* panel = OpenContactBtn::Open(*world);
        ASSERT_TRUE(panel);
        Frames(2);
        engine::Node* content = Find(std::string(kMenuPanel) + "/ScrollView/Viewport/Content");
        ContactItem* row = nullptr;
        for (size_t i = 0; i < content->ChildCount() && !row; ++i) {
            auto* item = content->Child(i)->GetComponent<ContactItem>();
            if (item->data.formLink == c.link) row = item;
        }
        ASSERT_TRUE(row);
        // Turns the case's word into the text expected on the clipboard, which is known only once
        // the row has been found.
        const std::string copied = std::string(c.clipboard) == "link"      ? row->data.arriveLink
                                   : std::string(c.clipboard) == "account" ? row->data.linkName
                                                                           : "";
        row->OnClickLink();
        EXPECT_EQ(clipboard->text, copied);
        Frames(3);
        auto* tip = PanelController::Instance().Get<ToastTip>();
        // Stays empty when there is no toast, which is just what the cases with toast 0 expect.
        std::string shown;
        if (tip && tip->panelTransform) {
            std::vector<engine::Text*> texts;
            tip->panelTransform->GetComponentsInChildren(texts);
            for (auto* t : texts) shown += t->text;
        }
        if (c.toast == 0) {
            EXPECT_EQ(shown, "");
        } else {
            // An empty text is found in any string, so without this check a missing contact text
            // would let the search below pass.
            EXPECT_FALSE(panel->Text(c.toast).empty());
            EXPECT_NE(shown.find(panel->Text(c.toast)), std::string::npos) << shown;
        }
    }
}

TEST_F(ContactPanelTest, TheSystemLanguageChoosesTheRowsAndTheTexts) {
    struct Case {
        int language;
        int country;
        const char* title;
    };
    for (Case c : {Case{language_code::kChineseSimplified, 1, "关注我们"}, Case{language_code::kChinese, 1, "关注我们"},
                   Case{language_code::kChineseTraditional, 3, "關注我們"}, Case{language_code::kEnglish, 2, "Follow us"}}) {
        // The steps of Relaunch are written out here because Relaunch itself sets the language to
        // English. The override has to come before the scene starts, so that the panels are built
        // in that language.
        ResetAll();
        world.reset();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dataDir));
        LanguageManager::Instance().SetLanguageOverride(c.language);
        StartWithPanels();
        ASSERT_TRUE(OpenContactBtn::Open(*world));
        Frames(2);
        EXPECT_EQ(Find(std::string(kMenuPanel) + "/Title/Text")->GetComponent<engine::Text>()->text, c.title);
        engine::Node* content = Find(std::string(kMenuPanel) + "/ScrollView/Viewport/Content");
        ASSERT_TRUE(content);
        // Without a single row the loop below would check nothing and still pass.
        EXPECT_GT(content->ChildCount(), 0u) << c.language;
        for (size_t i = 0; i < content->ChildCount(); ++i)
            EXPECT_EQ(content->Child(i)->GetComponent<ContactItem>()->data.country, c.country) << c.language;
    }
}

TEST_F(ContactPanelTest, InEveryLanguageTheShippedRowsShowWithoutScrollingAndBothAnswersShareOneSize) {
    for (int language : {language_code::kEnglish, language_code::kChineseSimplified, language_code::kChineseTraditional}) {
        SCOPED_TRACE(language);
        ResetAll();
        world.reset();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dataDir));
        LanguageManager::Instance().SetLanguageOverride(language);
        StartWithPanels();
        ASSERT_TRUE(OpenContactBtn::Open(*world));
        Frames(2);
        const engine::Rect view = Find(std::string(kMenuPanel) + "/ScrollView/Viewport")->ScreenRect();
        engine::Node* content = Find(std::string(kMenuPanel) + "/ScrollView/Viewport/Content");
        ASSERT_TRUE(content && content->ChildCount() > 0u);
        for (size_t i = 0; i < content->ChildCount(); ++i) {
            const engine::Rect row = content->Child(i)->ScreenRect();
            // Half a unit of slack on each edge absorbs rounding in the layout; a row beyond it
            // would need scrolling to be read.
            EXPECT_GE(row.y, view.y - 0.5f) << "row " << i;
            EXPECT_LE(row.y + row.h, view.y + view.h + 0.5f) << "row " << i << " is cut by the list's edge";
        }
        auto* notToday = Find(std::string(kMenuPanel) + "/nextText/Text")->GetComponent<engine::Text>();
        auto* never = Find(std::string(kMenuPanel) + "/neverText/Text")->GetComponent<engine::Text>();
        // Both labels must settle on one size, so the longer answer in a language decides for the
        // shorter one too.
        EXPECT_EQ(notToday->FittedSize(), never->FittedSize()) << notToday->text << " / " << never->text;
        for (auto* label : {notToday, never}) {
            // The laid-out width is measured against the label's own box, as equal sizes alone
            // would not show that the text fits.
            const engine::Rect box = label->GetNode().LocalRect(), laid = label->LaidOutRect();
            EXPECT_LE(laid.w, box.w + 0.5f) << label->text << " fits its button";
        }
    }
}

TEST_F(ContactPanelTest, RowsShowTheirDataAndPlaceTwoLineLinksLower) {
    StartWithPanels();
    ASSERT_TRUE(OpenContactBtn::Open(*world));
    Frames(2);
    engine::Node* content = Find(std::string(kMenuPanel) + "/ScrollView/Viewport/Content");
    ASSERT_TRUE(content && content->ChildCount() > 0);
    bool sawTwoLines = false;
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        engine::Node* row = content->Child(i);
        const ContactData& d = row->GetComponent<ContactItem>()->data;
        EXPECT_EQ(row->Find("nameText")->GetComponent<engine::Text>()->text, d.socialname);
        EXPECT_EQ(row->Find("urlNameText")->GetComponent<engine::Text>()->text, d.linkName);
        EXPECT_TRUE(row->Find("icon")->GetComponent<engine::Image>()->sprite) << d.icon;
        // The expected height is worked out from the row's data: one line at -38, two at -58. The
        // link and its underline must both sit there, or the line would cut through the text.
        float y = d.linkName.find('\n') != std::string::npos ? -58.f : -38.f;
        sawTwoLines |= y == -58.f;
        EXPECT_EQ(row->Find("urlNameText")->rect().anchoredPosition.y, y) << d.linkName;
        EXPECT_EQ(row->Find("underLine")->rect().anchoredPosition.y, y) << d.linkName;
        // The line under the link is as wide as the link text.
        float textWidth = row->Find("urlNameText")->GetComponent<engine::Text>()->PreferredWidth();
        EXPECT_NEAR(row->Find("underLine/Line")->Size().x, textWidth, 0.5f) << d.linkName;
    }
    // Keeps the lower position covered: if the shipped rows lost their two-line link, the loop
    // would pass without testing it.
    EXPECT_TRUE(sawTwoLines) << "the shipped rows have a two-line link";
}

// ---- underline ----

class UnderLineTest : public PanelsWorld {
protected:
    // A link text of `text` with an underscore text and a line picture, underlined by `type`.
    UnderLine* Build(const std::string& text, int type) {
        // Needs only the assets and a bare world, not the game's scene. Each call replaces the
        // world and the nodes, so `url`, `under` and `line` always refer to the latest build, and
        // pointers kept from an earlier one are stale.
        engine::WorldOptions o;
        o.assetsDir = ATELIER_TEST_ASSETS;
        world = std::make_unique<engine::World>(o);
        root = world->CreateNode("Row");
        auto make = [&](const char* name) {
            engine::NodePtr n = root->CreateChild(name);
            n->SetSize({600, 60});
            auto* t = n->AddComponent<engine::Text>();
            t->fontSize = 34;
            // Without wrapping, a link wider than the 600-unit node stays on one line and its
            // preferred width is that of the whole text.
            t->wrap = false;
            return t;
        };
        url = make("url");
        url->text = text;
        under = make("under");
        line = root->CreateChild("line");
        // The width of 10 is a marker: a test that still finds it knows the line picture was not
        // resized.
        line->SetSize({10, 4});
        auto* u = root->AddComponent<UnderLine>();
        u->URL = url;
        u->URL_UderLine = under;
        u->Line_Image = line.get();
        u->Type = type;
        return u;
    }
    // These handles hold the nodes, while the two text pointers below only borrow components that
    // live on them.
    engine::NodePtr root, line;
    engine::Text* url = nullptr;
    engine::Text* under = nullptr;
};

TEST_F(UnderLineTest, TypeZeroWritesTheNearestCountOfUnderscores) {
    for (const char* text : {"hello@atelier.example.com", "@AtelierDollHouse", "atelier.example.com"}) {
        Build(text, 0)->SetURLUnderLine(0);
        // This first build only serves to measure: a lone underscore in the same font and size
        // gives the unit width.
        under->text = "_";
        float one = under->PreferredWidth();
        // The nearest whole count, not the next lower one: a link 310 wide over underscores of 20
        // would give 15.5 and so 16, and one 305 wide gives 15.
        int expected = int(std::nearbyint(url->PreferredWidth() / one));
        ASSERT_GE(expected, 2);
        // Built anew so the underscore put in for measuring cannot pass for the component's own
        // output.
        Build(text, 0)->SetURLUnderLine(0);
        EXPECT_EQ(under->text, std::string(size_t(expected), '_')) << text;
        EXPECT_EQ(line->Size().x, 10) << "type 0 leaves the line picture alone";
    }
    // Too short for two: a single underscore.
    Build("i", 0)->SetURLUnderLine(0);
    EXPECT_EQ(under->text, "_");
    // A link exactly as wide as two or three underscores gets just that many.
    for (const char* text : {"__", "___"}) {
        Build(text, 0)->SetURLUnderLine(0);
        // The link is itself made of underscores, so its text is also the expected underline; a
        // count that is off by one at an exact fit would show here.
        EXPECT_EQ(under->text, text);
    }
}

TEST_F(UnderLineTest, TypeOneSizesTheLineAndOtherTypesDoNothing) {
    Build("hello@atelier.example.com", 1)->SetURLUnderLine(1);
    EXPECT_FLOAT_EQ(line->Size().x, url->PreferredWidth());
    // Only the width follows the text; the thickness stays as built.
    EXPECT_EQ(line->Size().y, 4);
    EXPECT_TRUE(under->text.empty());

    // A type other than 0 and 1 touches neither form of underline: the picture keeps its width and
    // the underscore text stays empty.
    Build("hello@atelier.example.com", 2)->SetURLUnderLine(2);
    EXPECT_EQ(line->Size().x, 10);
    EXPECT_TRUE(under->text.empty());
}

}  // namespace
