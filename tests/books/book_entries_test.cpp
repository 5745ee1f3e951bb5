// The target book, its countdown and the book entries of the book panel.
#include "book_world.h"

#include <filesystem>

#include "books/BookCalls.h"
#include "core/EventCenter.h"
#include "core/ToastTip.h"
#include "dressup/DressData.h"
#include "dressup/DressOpenType.h"
#include "dressup/DressPanel.h"
#include "dressup/RoleItem.h"

namespace {

class BookEntries : public BookWorld {};

// Book 1: packs 1106#1206, 1306#1507, 1605#1806, countdown 300 s. Book 2: countdown 420 s.
constexpr const char* kBook1Pack1 = "1106,1206";
constexpr const char* kBook1Packs12 = "1106,1206,1306,1507";
// Every item of book 3, as the air drop or its three packs leave them.
constexpr const char* kBook3 = "708,1010,1207,1308,1509,1606";

// The target is the lowest book ID missing from the stored list, whatever the order of that list:
// "2,1,3" leads to book 4. With all eight obtained there is neither a target nor a running clock.
TEST_F(BookEntries, StartUpTargetsTheFirstBookNotObtained) {
    struct Case {
        const char* obtained;
        int target;  // -1: none
    };
    const Case cases[] = {{"", 1}, {"1", 2}, {"2,1,3", 4}, {"1,2,3,4,5,6,7,8", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("obtained: ") + c.obtained);
        Launch({{ConstClass::ShopADSSuit, c.obtained}});
        if (c.target < 0) {
            EXPECT_FALSE(Game().TargetBook);
            EXPECT_FALSE(Game().BookTimeIsStart);
            continue;
        }
        ASSERT_TRUE(Game().TargetBook);
        EXPECT_EQ(Game().TargetBook->ID, c.target);
        EXPECT_TRUE(Game().BookTimeIsStart);
        const float full = float(Game().TargetBook->Countdown);
        // Boot waits 1.5 s after the game has started, so the clock must already have moved, but
        // by less than 2 s. For book 1 that means a value between 298 and 300.
        EXPECT_LT(Game().bookTime, full);
        EXPECT_GT(Game().bookTime, full - 2.f);
    }
}

TEST_F(BookEntries, CountdownStartsFromFullAfterARelaunch) {
    Launch();
    Wait(290);
    // About one second is gone by the end of the boot, so 300 - 290 - 1 = 9 s should be left, give
    // or take one. This shows the clock is well down before the relaunch, which keeps the data dir
    // and must still begin near 300.
    EXPECT_NEAR(Game().bookTime, 300 - 290 - 1, 1.f);
    Relaunch();
    EXPECT_GT(Game().bookTime, 298.f);
}

TEST_F(BookEntries, ProgressLineCountsPacksFromTheDressItemList) {
    struct Case {
        const char* dressItems;
        const char* progress;
        int previewsShown;
    };
    // Pack 2 alone counts as two packs: only its first ID and the highest pack matter.
    const Case cases[] = {{"", "(0/6)", 0},     {kBook1Pack1, "(2/6)", 2},    {"1306", "(4/6)", 2},
                          {"1106,1306", "(4/6)", 4}, {"1605", "(6/6)", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dressItems);
        Launch({{ConstClass::DressItem, c.dressItems}});
        auto* panel = OpenBooks({BookPanel::kFromDress});
        ASSERT_TRUE(panel);
        EXPECT_EQ(Text(Entry(1) + "/ToBuy/AdsText"), Lang(11003) + " " + c.progress);
        int shown = 0;
        for (int i = 0; i < 6; ++i) shown += Visible(Entry(1) + "/mb/Image" + std::to_string(i) + "/Image");
        EXPECT_EQ(shown, c.previewsShown);
        // With the third pack counted the countdown button of the target loses its video icon.
        const bool whole = std::string(c.progress) == "(6/6)";
        EXPECT_EQ(Visible(Entry(1) + "/ToTime/Image"), !whole);
        EXPECT_FLOAT_EQ(Find(Entry(1) + "/ToTime/Text")->LocalPosition().x, whole ? 15.8f : 53.f);
    }
}

// The hints over the entry's buttons (the countdown's and the progress line) stand clear of
// the preview frames above them.
TEST_F(BookEntries, ButtonHintsStandClearOfThePreviews) {
    Launch();
    ASSERT_TRUE(OpenBooks({BookPanel::kFromDress}));
    ASSERT_EQ(Game().TargetBook->ID, 1);
    auto overlap = [](engine::Rect a, engine::Rect b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (const std::string& hint : {Entry(1) + "/ToTime/AdsText", Entry(1) + "/ToTime/timeText", Entry(2) + "/ToBuy/AdsText"}) {
        ASSERT_TRUE(Visible(hint)) << hint;
        const engine::Rect h = Find(hint)->ScreenRect();
        const std::string entry = hint.substr(0, hint.find("/To"));
        for (int i = 0; i < 6; ++i) {
            const std::string frame = entry + "/mb/Frame" + std::to_string(i);
            EXPECT_FALSE(overlap(h, Find(frame)->ScreenRect())) << hint << " over " << frame;
        }
    }
}

// Follows one pack through the whole cycle: counting face, ready face, free collect, then the
// counting face again for the same book.
TEST_F(BookEntries, EndOfCountdownShowsTheReadyFaceAndCollectsForFree) {
    Launch();
    auto* panel = OpenBooks({BookPanel::kFromDress});
    ASSERT_TRUE(panel);
    EXPECT_TRUE(Visible(Entry(1) + "/ToTime"));
    EXPECT_FALSE(Visible(Entry(1) + "/ToBuy"));
    EXPECT_EQ(Text(Entry(1) + "/ToTime/AdsText"), Lang(11002));
    EXPECT_EQ(Text(Entry(1) + "/ToTime/Text"), Lang(10092));
    // The waits in Boot (1.5 s) and OpenBooks (0.5 s) have used up about two seconds, and 04:57 is
    // 4 * 60 + 57 = 297 s. A longer wait in either helper changes this text.
    EXPECT_EQ(Text(Entry(1) + "/ToTime/timeText"), "04:57");

    // Shortens the countdown to one second, so that the next wait carries it past its end while
    // the panel is open.
    Game().bookTime = 1.f;
    Wait(1.5f);
    EXPECT_TRUE(Game().IsReceiveBook);
    EXPECT_EQ(Text(Entry(1) + "/ToTime/AdsText"), Lang(11001));
    EXPECT_EQ(Text(Entry(1) + "/ToTime/Text"), Lang(10066));
    EXPECT_FALSE(Visible(Entry(1) + "/ToTime/Image"));
    // A second look after more time: a clock that went on running would have written a new text by
    // now.
    Wait(2);
    EXPECT_EQ(Text(Entry(1) + "/ToTime/timeText"), "") << "the time stops once the pack is ready";

    ASSERT_TRUE(TapEntry(1, "ToTime"));
    EXPECT_TRUE(ads->labels.empty()) << "a ready pack needs no video";
    // Right after the tap the toast may be open or still being set up, so either state counts.
    EXPECT_TRUE(PanelController::Instance().Get<ToastTip>() || PanelController::Instance().IsSettingUp(ToastTip::kName))
        << "the collect is announced";
    EXPECT_TRUE(Has(Game().GetDressItem(), 1106));
    EXPECT_TRUE(Has(Game().GetDressItem(), 1206));
    EXPECT_FALSE(Game().IsReceiveBook);
    EXPECT_TRUE(Game().BookTimeIsStart);
    // Only the first of three packs was given, so book 1 remains the target and its own 300 s
    // begin again.
    EXPECT_EQ(Game().TargetBook->ID, 1);
    EXPECT_GT(Game().bookTime, 299.f);
    EXPECT_EQ(Text(Entry(1) + "/ToTime/AdsText"), Lang(11002));
    EXPECT_TRUE(Visible(Entry(1) + "/ToTime/Image"));
}

TEST_F(BookEntries, VideoOnTheCountingTargetCollectsAndRestartsTheCountdown) {
    Launch();
    ASSERT_TRUE(OpenBooks({BookPanel::kFromDress}));
    Game().bookTime = 100.f;
    ads->pays = false;
    ASSERT_TRUE(TapEntry(1, "ToTime"));
    EXPECT_FALSE(Has(Game().GetDressItem(), 1106)) << "an unfinished video grants nothing";
    EXPECT_LT(Game().bookTime, 100.f);

    ads->pays = true;
    ASSERT_TRUE(TapEntry(1, "ToTime"));
    EXPECT_EQ(ads->labels, (std::vector<std::string>{"suit", "suit"}));
    EXPECT_TRUE(Has(Game().GetDressItem(), 1106));
    EXPECT_GT(Game().bookTime, 299.f);
    EXPECT_EQ(Text(Entry(1) + "/ToBuy/AdsText"), Lang(11003) + " (0/6)")
        << "the target's video button is hidden and keeps its text";
}

// Packs 1 and 2 are owned from the start, so one collect completes book 1. The countdown then
// passes to the next book not obtained, or ends when books 2 to 8 are already there.
TEST_F(BookEntries, ThirdPackOfTheTargetMovesTheCountdownOn) {
    struct Case {
        const char* obtained;
        int next;  // -1: no book left
    };
    const Case cases[] = {{"", 2}, {"2,3,4,5,6,7,8", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obtained);
        Launch({{ConstClass::DressItem, kBook1Packs12}, {ConstClass::ShopADSSuit, c.obtained}});
        ASSERT_TRUE(OpenBooks({BookPanel::kFromDress}));
        ASSERT_EQ(Game().TargetBook->ID, 1);
        // Half a second left and a wait of one second bring the ready state, so the tap below
        // needs no video.
        Game().bookTime = 0.5f;
        Wait(1);
        ASSERT_TRUE(TapEntry(1, "ToTime"));
        EXPECT_TRUE(Has(Game().GetADSDressSuit(), 1));
        EXPECT_TRUE(Visible(Entry(1) + "/OneDress"));
        EXPECT_FALSE(Visible(Entry(1) + "/ToBuy"));
        EXPECT_FALSE(Visible(Entry(1) + "/ToTime"));
        EXPECT_FALSE(Game().IsReceiveBook);
        if (c.next < 0) {
            EXPECT_FALSE(Game().TargetBook);
            EXPECT_FALSE(Game().BookTimeIsStart);
            // With no target left, the countdown button has to be gone from all eight entries, not
            // just from the one completed last.
            for (int id = 1; id <= 8; ++id) EXPECT_FALSE(Visible(Entry(id) + "/ToTime")) << id;
            continue;
        }
        ASSERT_TRUE(Game().TargetBook);
        EXPECT_EQ(Game().TargetBook->ID, c.next);
        // Book 2 has a countdown of 420 s, so a value above 419 shows that the new book's own time
        // was taken and not the 300 s of book 1.
        EXPECT_GT(Game().bookTime, 419.f);
        EXPECT_TRUE(Visible(Entry(c.next) + "/ToTime"));
        // The new target's button has the counting face: the end of book 1's countdown
        // left it alone.
        EXPECT_TRUE(Visible(Entry(c.next) + "/ToTime/Image"));
        EXPECT_FLOAT_EQ(Find(Entry(c.next) + "/ToTime/Text")->LocalPosition().x, 53.f);
        EXPECT_EQ(Text(Entry(c.next) + "/ToTime/AdsText"), Lang(11002));
        // 420 s less these 0.2 s is about 419.8, shown without its fraction as 06:59 (6 * 60 + 59
        // = 419).
        Wait(0.2f);
        EXPECT_EQ(Text(Entry(c.next) + "/ToTime/timeText"), "06:59") << "the panel's clock follows the new target";
    }
}

TEST_F(BookEntries, VideosForAnotherBookFillItAndLeaveTheCountdownAlone) {
    Launch();
    ASSERT_TRUE(OpenBooks({BookPanel::kFromDress}));
    EXPECT_EQ(Text(Entry(3) + "/ToBuy/AdsText"), Lang(11003) + " (0/6)");
    for (const char* progress : {"(2/6)", "(4/6)"}) {
        ASSERT_TRUE(TapEntry(3, "ToBuy"));
        EXPECT_EQ(Text(Entry(3) + "/ToBuy/AdsText"), Lang(11003) + " " + progress);
        EXPECT_FALSE(Has(Game().GetADSDressSuit(), 3));
    }
    const float before = Game().bookTime;
    ASSERT_TRUE(TapEntry(3, "ToBuy"));
    EXPECT_TRUE(Has(Game().GetADSDressSuit(), 3));
    EXPECT_TRUE(Visible(Entry(3) + "/OneDress"));
    EXPECT_FALSE(Visible(Entry(3) + "/ToBuy"));
    for (int id : {708, 1010, 1207, 1308, 1509, 1606}) EXPECT_TRUE(Has(Game().GetDressItem(), id)) << id;
    EXPECT_EQ(Game().TargetBook->ID, 1);
    EXPECT_LE(Game().bookTime, before) << "the countdown was not restarted";
    EXPECT_EQ(ads->labels.size(), 3u);
}

// A video's pack comes with its toast, also when the panel (and so the entry) went while
// the video played.
TEST_F(BookEntries, VideoPackIsGivenAndAnnouncedWhetherThePanelStayedOrNot) {
    struct Case {
        int book;
        const char* button;
        bool panelCloses;
        const char* dressItems;  // before
        int pack;                // the pack the video gives
        int target;              // afterwards
        float countdown;         // afterwards at least (0: left alone)
    };
    // Book 3 by its video button; the counting target, book 1, by its countdown button; its
    // third pack moves the countdown on to book 2.
    const Case cases[] = {
        {3, "ToBuy", false, "", 1, 1, 0},  {3, "ToBuy", true, "", 1, 1, 0},
        {1, "ToTime", false, "", 1, 1, 299}, {1, "ToTime", true, "", 1, 1, 299},
        {1, "ToTime", true, kBook1Packs12, 3, 2, 419},
    };
    for (const Case& c : cases) {
        // The trace names button, panel state and owned items, which together tell the five cases
        // apart.
        SCOPED_TRACE(std::string(c.button) + (c.panelCloses ? ", panel closed, " : ", panel open, ") + c.dressItems);
        Launch({{ConstClass::DressItem, c.dressItems}});
        // A target's pack stops the book buttons' shake; another book's leaves them be.
        int stops = 0;
        EventCenter::AddListener(EventType::UpdateBookAni, MakeListener<>(ListenerKey::Tag(this, "stops"), [&] { ++stops; }));
        ASSERT_TRUE(OpenBooks({BookPanel::kFromDress}));
        // Holds back the payout, so that the panel can be closed between the request for the video
        // and its reward.
        ads->holds = true;
        ASSERT_TRUE(TapEntry(c.book, c.button));
        // A stored callback proves that the tap did ask for a video; without it the call to held
        // below would throw.
        ASSERT_TRUE(ads->held);
        if (c.panelCloses) {
            ASSERT_TRUE(Tap(std::string(kBookPanel) + "/BG/Close"));
            Wait(0.5f);
            // The case means nothing unless the panel is really gone before the payout arrives.
            ASSERT_FALSE(PanelController::Instance().Get<BookPanel>());
        }
        // A middle value separates the two outcomes: a restarted clock stands above 299 or 419,
        // one left alone is at most 100.
        Game().bookTime = 100.f;
        ads->held();
        Frames(2);
        EXPECT_EQ(Text("CanvasRoot/CanvasTips/Toast/Text"), Lang(10054));
        const BookJsonObject& book = *CommonData::Instance().BookTable.find(c.book);
        // Packs are numbered from 1 in the cases and from 0 here, so packs[c.pack - 1] is the pack
        // given and packs[c.pack] the one after it. For book 1 and pack 1 these are 1106,1206 and
        // 1306,1507. Pack 3 has no follower, hence the check for c.pack < 3 below.
        const std::string* packs[] = {&book.UnlockPack1, &book.UnlockPack2, &book.UnlockPack3};
        for (int id : books::ParseIds(*packs[c.pack - 1], "pack")) EXPECT_TRUE(Has(Game().GetDressItem(), id)) << id;
        if (c.pack < 3) {
            EXPECT_FALSE(Has(Game().GetDressItem(), books::ParseIds(*packs[c.pack], "pack").front())) << "one pack only";
        }
        // The book counts as obtained only once its third pack has been given.
        EXPECT_EQ(Has(Game().GetADSDressSuit(), c.book), c.pack == 3);
        ASSERT_TRUE(Game().TargetBook);
        EXPECT_EQ(Game().TargetBook->ID, c.target);
        if (c.countdown > 0) EXPECT_GT(Game().bookTime, c.countdown);
        else EXPECT_LE(Game().bookTime, 100.f);
        EXPECT_EQ(stops, c.book == 1 ? 1 : 0);
    }
}

// A pack of one item fills its first preview and leaves the second one empty.
TEST_F(BookEntries, OneItemPackPreviewsItsOnlyItem) {
    Launch({{ConstClass::DressItem, "1106"}});
    CommonData::Instance().BookTable.find(1)->UnlockPack1 = "1106";
    auto* panel = OpenBooks({BookPanel::kFromDress});
    ASSERT_TRUE(panel);
    const auto& previews = panel->BookDict.at(1)->dressImage;
    EXPECT_EQ(previews[0]->GetComponent<engine::Image>()->SpriteName(), "1106");
    EXPECT_FALSE(previews[1]->GetComponent<engine::Image>()->sprite);
    EXPECT_EQ(previews[2]->GetComponent<engine::Image>()->SpriteName(), "1306");
    EXPECT_EQ(Text(Entry(1) + "/ToBuy/AdsText"), Lang(11003) + " (2/6)");
}

TEST_F(BookEntries, ListScrollsToTheBookOfInterest) {
    struct Case {
        const char* obtained;
        PanelArgs args;
        std::optional<float> y;  // nothing: where the view puts it
    };
    // The offset is row * 623 - 823 with rows counted from 0. Book 3 gives 2 * 623 - 823 = 423,
    // and book 5 gives 4 * 623 - 823 = 1669.
    const Case cases[] = {
        {"1,2", {BookPanel::kFromDress}, 423.f},               // target book 3 is row 2
        {"", {BookPanel::kFromRoom, 5}, 4 * 623.f - 823.f},    // a requested book wins
        {"", {BookPanel::kFromDress, 99}, std::nullopt},       // not a book: left alone
        {"1,2,3,4,5,6,7,8", {BookPanel::kFromDress}, std::nullopt},  // no target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obtained);
        Launch({{ConstClass::ShopADSSuit, c.obtained}});
        auto* panel = OpenBooks(c.args);
        ASSERT_TRUE(panel);
        // A case without a value expects the list at its resting place, y = 0.
        EXPECT_FLOAT_EQ(panel->CreateTransform->rect().anchoredPosition.y, c.y.value_or(0.f));
    }
}

// A requested book that has no entry does not move the list, not even for a frame.
TEST_F(BookEntries, UnknownRequestedBookNeverMovesTheList) {
    Launch();
    // Opened directly, because OpenBooks waits half a second and a short jump of the list within
    // that time would go unseen.
    PanelController::Instance().OpenByName(BookPanel::kName, {BookPanel::kFromDress, 99});
    const std::string content = std::string(kBookPanel) + "/BG/SuitPanel/Scroll View/Viewport/mask2d/Content";
    float farthest = 0;
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        // The list may not exist in the first frames, so the search is repeated in every frame and
        // a missing node is passed over.
        if (const engine::Node* list = Find(content)) farthest = std::max(farthest, std::abs(list->rect().anchoredPosition.y));
    }
    // Without a panel the farthest offset would be 0 as well, so its presence is required before
    // that number is judged.
    ASSERT_TRUE(PanelController::Instance().Get<BookPanel>());
    EXPECT_EQ(farthest, 0.f);
}

// The list is built five table rows a frame.
TEST_F(BookEntries, ListIsBuiltFiveRowsAFrame) {
    Launch();
    PanelController::Instance().OpenByName(BookPanel::kName, {BookPanel::kFromDress});
    const std::string content = std::string(kBookPanel) + "/BG/SuitPanel/Scroll View/Viewport/mask2d/Content";
    std::vector<size_t> seen;  // entries after each frame, while it grows
    // Ends when all eight entries are there, or after 20 frames so that a list that stops growing
    // cannot hang the test.
    for (int frame = 0; frame < 20 && (seen.empty() || seen.back() < 8); ++frame) {
        Frames(1);
        const engine::Node* list = Find(content);
        const size_t n = list ? list->Children().size() : 0;
        // Notes a count only when it changes, and skips the frames before the first entry. Eight
        // rows at five a frame therefore leave 5 and then 8.
        if (n && (seen.empty() || seen.back() != n)) seen.push_back(n);
    }
    EXPECT_EQ(seen, (std::vector<size_t>{5, 8}));
}

TEST_F(BookEntries, FirstBookRowFurtherDownTheTableGetsItsRowAsLevel) {
    Launch();
    // Rows 1 and 2 become non-book rows: book 3 is the first book and the target.
    for (int id : {1, 2}) CommonData::Instance().BookTable.find(id)->isSuit = SuitType::Dress;
    // The target was chosen during the boot, when row 1 was still a book, so it has to be chosen
    // again from the changed table.
    Game().TargetBook = *CommonData::Instance().BookTable.find(Game().GetBookId());
    ASSERT_EQ(Game().TargetBook->ID, 3);
    auto* panel = OpenBooks({BookPanel::kFromDress});
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->BookDict.count(1), 0u);
    // The level is the row in the whole table counted from 0, not the place among the books. Book
    // 3 keeps level 2 though it is the first entry, and the list scrolls to 2 * 623 - 823 = 423.
    EXPECT_EQ(panel->BookDict.at(3)->level, 2);
    EXPECT_FLOAT_EQ(panel->CreateTransform->rect().anchoredPosition.y, 423.f);
}

TEST_F(BookEntries, OnlyAnAirDropPanelAnnouncesItsClosing) {
    Launch();
    int heard = 0;
    EventCenter::AddListener(EventType::FirstCloseBook, MakeListener<>(ListenerKey::Tag(this, "count"), [&] { ++heard; }));
    for (int code : {BookPanel::kFromDress, BookPanel::kFromRoom, BookPanel::kFromAirDrop, 444}) {
        SCOPED_TRACE(code);
        // One listener serves all four rounds, so the count starts again before each opening.
        heard = 0;
        ASSERT_TRUE(OpenBooks({code}));
        ASSERT_TRUE(Tap(std::string(kBookPanel) + "/BG/Close"));
        Wait(0.2f);
        EXPECT_FALSE(PanelController::Instance().Get<BookPanel>());
        EXPECT_EQ(heard, code == BookPanel::kFromAirDrop ? 1 : 0);
    }
}

// A panel that goes without being closed (its scene torn down) takes its listeners along.
TEST_F(BookEntries, PanelDestroyedWithoutClosingLeavesNoListenerBehind) {
    Launch();
    const EventType events[] = {EventType::UpdateBookItem, EventType::BookTimeCom};
    std::vector<size_t> before;
    // Other parts of the game may listen to the same events, so the counts before the opening are
    // the measure and not zero.
    for (EventType e : events) before.push_back(EventCenter::ListenerCount(e));
    auto* panel = OpenBooks({BookPanel::kFromDress});
    ASSERT_TRUE(panel);
    // Shows that the panel does add a listener; otherwise equal counts at the end would prove
    // nothing.
    ASSERT_GT(EventCenter::ListenerCount(EventType::UpdateBookItem), before[0]);
    // Removes the component directly, past the close button, so the clean-up has to happen on
    // destruction.
    panel->node()->DestroyComponent(panel);
    Frames(1);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(EventCenter::ListenerCount(events[i]), before[i]) << i;
    EventCenter::Broadcast(EventType::UpdateBookItem);  // reaches nothing that is gone
}

TEST_F(BookEntries, CloseButtonClearsTheFirstTimeFlagAndAsksForAnInterstitial) {
    Launch();
    ASSERT_TRUE(EventTempData::Instance().Event_IsFirstClickCloseBookBtn());
    ASSERT_TRUE(OpenBooks({BookPanel::kFromRoom}));
    // Drops any interstitial asked for up to here, so that only the request made by closing is
    // counted.
    ads->inserts.clear();
    ASSERT_TRUE(Tap(std::string(kBookPanel) + "/BG/Close"));
    EXPECT_FALSE(EventTempData::Instance().Event_IsFirstClickCloseBookBtn());
    using Insert = std::pair<std::string, std::string>;
    EXPECT_EQ(ads->inserts, (std::vector<Insert>{{"", ""}})) << "one interstitial, no label, no scene";
}

// The list is as long as the rows up to the last book: no empty space after it.
TEST_F(BookEntries, ListEndsWithTheLastBookRow) {
    struct Case {
        std::vector<int> notBooks;  // rows turned into other kinds
        float height;
    };
    // The height reaches to the last book's row, and gaps before it still count. Without rows 7
    // and 8 it is 6 * 623 = 3738; without rows 1 and 8 the last book is on row 7, so it is 7 * 623
    // = 4361 although only six entries are shown.
    const Case cases[] = {{{}, 8 * 623.f}, {{7, 8}, 6 * 623.f}, {{1, 8}, 7 * 623.f}, {{1, 2, 3, 4, 5, 6, 7, 8}, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.notBooks));
        Launch();
        for (int id : c.notBooks) CommonData::Instance().BookTable.find(id)->isSuit = SuitType::Dress;
        auto* panel = OpenBooks({BookPanel::kFromRoom});
        ASSERT_TRUE(panel);
        EXPECT_FLOAT_EQ(panel->CreateTransform->rect().sizeDelta.y, c.height);
        // Each entry stands at its table row, one pitch apart.
        for (const auto& [id, item] : panel->BookDict) {
            const engine::Vec2 at = Find(Entry(id))->rect().anchoredPosition;
            EXPECT_FLOAT_EQ(at.x, 0.f) << id;
            // Rows go downwards with negative y: book 1 is at 0 and book 3 at -2 * 623 = -1246.
            EXPECT_FLOAT_EQ(at.y, -623.f * float(id - 1)) << id;
        }
    }
}

TEST_F(BookEntries, MembersOfAnOwnedSuitShowTheirWearButton) {
    // Suit 2 holds books 6 and 7.
    Launch({{ConstClass::ShopSuit, "2"}});
    ASSERT_TRUE(OpenBooks({BookPanel::kFromDress}));
    for (int id : {6, 7}) {
        EXPECT_TRUE(Visible(Entry(id) + "/OneDress")) << id;
        EXPECT_FALSE(Visible(Entry(id) + "/ToBuy")) << id;
    }
    // Book 5 lies outside the suit and must still offer its video button, so owning the suit opens
    // its members only.
    EXPECT_TRUE(Visible(Entry(5) + "/ToBuy"));
    EXPECT_FALSE(Visible(Entry(5) + "/OneDress"));
}

// A book the player owns through a suit (the rate reward's suit 1 holds book 8, suit 2
// books 6 and 7) is never the target: its countdown would hide under "Owned" for good.
TEST_F(BookEntries, BooksOfAnOwnedSuitAreNeverTheTarget) {
    struct Case {
        const char* suits;
        const char* obtained;
        int target;  // at start-up; -1: none
    };
    const Case cases[] = {
        {"1", "1,2,3,4,5,6,7", -1}, {"2", "1,2,3,4,5", 8}, {"2,1", "1,2,3,4,5", -1}, {"1", "", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.suits) + " / " + c.obtained);
        Launch({{ConstClass::ShopSuit, c.suits}, {ConstClass::ShopADSSuit, c.obtained}});
        if (c.target < 0) {
            EXPECT_FALSE(Game().TargetBook);
            EXPECT_FALSE(Game().BookTimeIsStart);
            EXPECT_EQ(Game().GetBookId(), -1);
            continue;
        }
        ASSERT_TRUE(Game().TargetBook);
        EXPECT_EQ(Game().TargetBook->ID, c.target);
    }
    // Obtaining the last book before an owned suit's books moves the countdown past them.
    Launch({{ConstClass::ShopSuit, "2"}, {ConstClass::ShopADSSuit, "1,2,3,4"}});
    ASSERT_EQ(Game().TargetBook->ID, 5);
    books::RechooseTarget();
    Game().SetADSDressSuit(5);
    books::RechooseTarget();
    ASSERT_TRUE(Game().TargetBook);
    EXPECT_EQ(Game().TargetBook->ID, 8);
}

TEST_F(BookEntries, WearingFromTheRoomSavesItAndDressesTheOutfit) {
    // A returning player with book 3 obtained.
    Launch();
    // Set between the two boots: Relaunch keeps the data dir, where a second Launch would empty
    // it.
    LocalPrefs::Instance().SetInt(ConstClass::FirstGame, 1);
    Relaunch({{ConstClass::ShopADSSuit, "3"}, {ConstClass::DressItem, kBook3}});
    if (Visible("CanvasRoot/CanvasWindows/MatrixPanel/Window/Close")) Tap("CanvasRoot/CanvasWindows/MatrixPanel/Window/Close");
    ASSERT_TRUE(Tap("CanvasRoot/Canvas/StartPanel/BG/Start"));
    Wait(3);
    ASSERT_TRUE(PanelController::Instance().Get("RoomPanel"));
    // Any earlier save is removed first, so a file found later must come from leaving the room
    // here.
    std::filesystem::remove(dataDir + "/RoomSave_0.data");
    ASSERT_TRUE(OpenBooks({BookPanel::kFromRoom}));
    ASSERT_TRUE(TapEntry(3, "OneDress"));
    Wait(3);
    // (The book panel is up again: the dress panel's first opening of a launch shows it.)
    EXPECT_FALSE(PanelController::Instance().Get("RoomPanel"));
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/RoomSave_0.data")) << "closing the room saves it";
    ASSERT_TRUE(DressPanel::Instance);
    ASSERT_TRUE(DressData::HasInstance());
    for (int id : {708, 1010, 1207, 1308, 1509, 1606})
        EXPECT_TRUE(DressData::Instance().RoleItemDict().count(id)) << id << " is worn";
}

// Once the last book is obtained no countdown runs: the book buttons of the dress and room
// screens show no time instead of the last one they wrote.
TEST_F(BookEntries, BookButtonsShowNoTimeOnceEveryBookIsObtained) {
    for (const char* screen : {"DressPanel", "RoomPanel"}) {
        SCOPED_TRACE(screen);
        // Book 8, the last, has two packs collected.
        Launch({{ConstClass::ShopADSSuit, "1,2,3,4,5,6,7"}, {ConstClass::DressItem, "709,907,1208,1313"}});
        CommonData::Instance().isFirstOpenDress = false;
        Game().IsFirstOpenBox = false;
        PanelController::Instance().OpenByName(screen, {DressOpenType::Create});
        Wait(3);
        const std::string label = std::string("CanvasRoot/Canvas/") + screen + "/UI/MenuPanel/LeftBtn/BookButton/time";
        ASSERT_TRUE(Game().TargetBook);
        ASSERT_EQ(Game().TargetBook->ID, 8);
        EXPECT_NE(Text(label), "") << "the countdown shows";
        books::CollectTargetPack(*Game().TargetBook);
        Wait(1);
        ASSERT_FALSE(Game().TargetBook);
        EXPECT_EQ(Text(label), "");
        PanelController::Instance().Close(screen);
        Wait(1);
    }
}

// A pack got while the dress panel is open is in its catalogue at once, hidden items too.
TEST_F(BookEntries, PackGotOverTheOpenDressPanelShowsItsItemsAtOnce) {
    Launch();
    // The first opening of the dress panel in a launch brings up the book panel by itself.
    // Clearing the flag keeps it away until the test opens it.
    CommonData::Instance().isFirstOpenDress = false;
    PanelController::Instance().OpenByName("DressPanel", {DressOpenType::Create});
    Wait(3);
    ASSERT_TRUE(DressData::HasInstance());
    // Book 3's first pack: 708, a suit item the catalogue hides until it is owned, and 1010.
    ASSERT_FALSE(DressData::Instance().Item(708)->IsShown());
    ASSERT_TRUE(OpenBooks({BookPanel::kFromDress}));
    ASSERT_TRUE(TapEntry(3, "ToBuy"));
    for (int id : {708, 1010}) {
        EXPECT_TRUE(DressData::Instance().Item(id)->IsShown()) << id;
        EXPECT_FALSE(DressData::Instance().Item(id)->isAdsItem) << id;
    }
}

TEST_F(BookEntries, WearingOnTheOpenDressPanelReplacesTheOutfit) {
    Launch({{ConstClass::ShopADSSuit, "3"}, {ConstClass::DressItem, kBook3}});
    CommonData::Instance().isFirstOpenDress = false;
    PanelController::Instance().OpenByName("DressPanel", {DressOpenType::Create});
    Wait(3);
    ASSERT_TRUE(DressPanel::Instance);
    // Puts on 1103, which is not in book 3, as the piece that has to come off when the book's
    // outfit is worn.
    DressItemMgr::Instance().CreateByData(DressData::Instance().Item(1103));
    Wait(0.2f);
    ASSERT_TRUE(DressData::Instance().RoleItemDict().count(1103));
    // Collects the worn items of the body category. A worn ID without a row in the dress table is
    // passed over.
    auto bodies = [] {
        std::vector<int> worn;
        for (const auto& [id, item] : DressData::Instance().RoleItemDict()) {
            const DressJsonObject* row = CommonData::Instance().DressTableData().find(id);
            if (row && row->BigEquipTypeID == BigEquipType::Body) worn.push_back(id);
        }
        return worn;
    };
    const std::vector<int> body = bodies();
    // Two empty lists would also be equal, so a body must be worn before the change for the later
    // comparison to count.
    ASSERT_FALSE(body.empty());
    ASSERT_TRUE(OpenBooks({BookPanel::kFromDress}));
    ASSERT_TRUE(TapEntry(3, "OneDress"));
    Wait(0.5f);
    EXPECT_FALSE(PanelController::Instance().Get<BookPanel>());
    EXPECT_FALSE(DressData::Instance().RoleItemDict().count(1103)) << "the earlier outfit came off";
    EXPECT_EQ(bodies(), body) << "the body stays on";
    for (int id : {708, 1010, 1207, 1308, 1509, 1606})
        EXPECT_TRUE(DressData::Instance().RoleItemDict().count(id)) << id << " is worn";
}

}  // namespace
