// The air drop: its fall cycle, the first-box phase, the book and item offers, and the
// suit reward window it opens.
#include "book_world.h"

#include <cmath>
#include <set>

#include "ads/AdScenarioManager.h"
#include "books/BookCalls.h"
#include "books/BookRewardSuitPanel.h"
#include "core/EventCenter.h"
#include "core/ToastTip.h"
#include "dressup/DressData.h"
#include "dressup/DressOpenType.h"
#include "dressup/DressPanel.h"
#include "panels/ContactPanel.h"
#include "panels/H5GamePanel.h"
#include "panels/SidePanels.h"

namespace {

class AirDrop : public BookWorld {
protected:
    // Opens the air drop by itself (no dress panel), past the first-box phase unless asked.
    AirPanel* OpenAir(bool firstBox = false) {
        Game().IsFirstOpenBox = firstBox;
        PanelController::Instance().OpenByName(AirPanel::kName);
        Frames(3);
        return PanelController::Instance().Get<AirPanel>();
    }
    float DropY() const { return Find(std::string(kAirPanel) + "/Air")->LocalPosition().y; }
    void SetRewardList(const std::string& ids) { CommonData::Instance().GlobalTable.find("ShakingSuitReward")->param1 = ids; }
    std::string Offer(const std::string& rest) const { return std::string(kAirPanel) + "/SuitPanel/" + rest; }
};

TEST_F(AirDrop, FallsForTenSecondsThenEveryFiftyRestartedByEachInteraction) {
    Launch();
    auto* air = OpenAir();
    ASSERT_TRUE(air);
    const float start = air->oldPos.y;
    const float stop = Find(std::string(kAirPanel) + "/Target")->LocalPosition().y;
    ASSERT_GT(start, stop + 100);
    // Timed from the first frame the drop moves.
    for (int i = 0; i < 120 && DropY() == start; ++i) Frames(1);
    ASSERT_LT(DropY(), start);
    // Times from the opening: fall, rest at the start for 40 s, fall again.
    struct Step {
        float wait;
        float y;  // as a fraction from start (0) to stop (1)
    };
    // At 5, 9.9, 10.1, 49.7, 55 and 60.2 s.
    const Step steps[] = {{5, 0.5f}, {4.9f, 0.99f}, {0.2f, 0}, {39.6f, 0}, {5.3f, 0.5f}, {5.2f, 0}};
    for (const Step& s : steps) {
        Wait(s.wait);
        EXPECT_NEAR(DropY(), start + (stop - start) * s.y, 12.f) << "after " << s.wait;
    }
    // A closed offer restarts the pause: no fall for another 40 s.
    Wait(20);
    air->OnClickClose();
    Wait(39.5f);
    EXPECT_FLOAT_EQ(DropY(), start);
    Wait(5.5f);
    EXPECT_NEAR(DropY(), (start + stop) / 2, 12.f);
}

TEST_F(AirDrop, OfferWindowsShowTheirTexts) {
    Launch();
    ASSERT_TRUE(OpenAir());
    const std::pair<const char*, int> texts[] = {
        {"BG/YesButton/Text", 10034}, {"BG/title/Text", 10064},         {"window/YesButton/Text", 10034},
        {"window/title/Text", 10064}, {"window/ReceiveBtn/Text", 10066},
    };
    for (const auto& [path, id] : texts) EXPECT_EQ(Text(Offer(path)), Lang(id)) << path;
}

// The stars of the drop and of the book offer start to twinkle 0.3 s apart, and go on.
TEST_F(AirDrop, StarsStartTwinklingOneAfterAnother) {
    Launch();
    ASSERT_TRUE(OpenAir());
    struct Star {
        engine::Image* image;
        float alpha;       // before it twinkles
        float started = -1;  // seconds after the opening when its alpha first fell
    };
    std::vector<std::vector<Star>> groups;
    for (const char* path : {"Air/star", "SuitPanel/BG/star"}) {
        std::vector<engine::Image*> images;
        Find(std::string(kAirPanel) + "/" + path)->GetComponentsInChildren(images);
        ASSERT_GE(images.size(), 2u) << path;
        auto& group = groups.emplace_back();
        for (auto* image : images) group.push_back({image, image->color.a});
    }
    const float opened = 3 * kFrame;
    for (int frame = 1; frame * kFrame < 2.5f; ++frame) {
        Frames(1);
        for (auto& group : groups) {
            for (auto& star : group) {
                if (star.started < 0 && star.image->color.a < star.alpha - 0.01f) star.started = opened + frame * kFrame;
            }
        }
    }
    for (const auto& group : groups) {
        for (size_t k = 0; k < group.size(); ++k) {
            EXPECT_NEAR(group[k].started, 0.3f * float(k + 1), 0.06f) << "star " << k;
        }
    }
    // The fade goes back and forth for good: a second, long after, still sees it all.
    Wait(5);
    float low = 1, high = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        low = std::min(low, groups[0][0].image->color.a);
        high = std::max(high, groups[0][0].image->color.a);
    }
    EXPECT_LT(low, 0.1f);
    EXPECT_GT(high, 0.9f);
}

TEST_F(AirDrop, FirstLandingOfALaunchOpensTheBookPanel) {
    Launch();
    auto* air = OpenAir(true);
    ASSERT_TRUE(air);
    Wait(9.5f);
    EXPECT_FALSE(PanelController::Instance().Get<BookPanel>());
    EXPECT_NEAR(DropY(), air->oldPos.y * 0.05f, 12.f) << "the first flight goes down to 0";
    Wait(1);
    auto* books = PanelController::Instance().Get<BookPanel>();
    ASSERT_TRUE(books);
    EXPECT_TRUE(books->isBox);
    EXPECT_FLOAT_EQ(DropY(), air->oldPos.y);
    ASSERT_TRUE(Tap(std::string(kBookPanel) + "/BG/Close"));
    Wait(0.2f);
    // Nobody took the first-box phase away (the dress panel does): a tap opens the panel again.
    ASSERT_TRUE(Game().IsFirstOpenBox);
    air->OnClickAirButton();
    Wait(0.5f);
    EXPECT_TRUE(PanelController::Instance().Get<BookPanel>());
    EXPECT_FALSE(Visible(Offer("BG/YesButton")));
    // Later landings do nothing by themselves.
    ASSERT_TRUE(Tap(std::string(kBookPanel) + "/BG/Close"));
    Game().IsFirstOpenBox = false;
    Wait(51);
    EXPECT_FALSE(PanelController::Instance().Get<BookPanel>());
}

TEST_F(AirDrop, BookOfferNeedsAsManyVideosAsTestAirAB) {
    struct Case {
        int testAB;  // 0: the key is absent
        std::vector<std::string> progress;  // after each video but the last
    };
    // 0 and below mean the default, as an absent key does.
    const Case cases[] = {{0, {}}, {3, {"(1/3)", "(2/3)"}}, {-2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testAB);
        Launch();
        if (c.testAB) LocalPrefs::Instance().SetInt("TestAirAB", c.testAB);
        // A damaged list of another kind does not cost the book its items.
        if (c.testAB < 0) LocalPrefs::Instance().SetInt(ConstClass::DressItem, 5);
        auto* air = OpenAir();
        ASSERT_TRUE(air);
        ASSERT_TRUE(Tap(std::string(kAirPanel) + "/Air"));
        ASSERT_TRUE(Visible(Offer("BG/YesButton")));
        EXPECT_FALSE(Visible(Offer("window/YesButton")));
        EXPECT_EQ(air->kachaPool, (std::vector<int32_t>{3, 4, 5}));
        const int book = air->kachaPool[air->ran];
        const int need = c.testAB > 0 ? c.testAB : 1;
        EXPECT_NE(Text(Offer("BG/Des")).find("(0/" + std::to_string(need) + ")"), std::string::npos);
        for (const std::string& line : c.progress) {
            ASSERT_TRUE(Tap(Offer("BG/YesButton")));
            EXPECT_NE(Text(Offer("BG/Des")).find(line), std::string::npos) << Text(Offer("BG/Des"));
            EXPECT_FALSE(Has(Game().GetADSDressSuit(), book));
        }
        ASSERT_TRUE(Tap(Offer("BG/YesButton")));
        EXPECT_EQ(ads->labels, std::vector<std::string>(need, "AirDrop"));
        EXPECT_TRUE(Has(Game().GetADSDressSuit(), book));
        for (int id : CommonData::Instance().BookTable.find(book)->group.suitId) EXPECT_TRUE(Has(Game().GetDressItem(), id));
        EXPECT_EQ(EventTempData::Instance().SuitUnlockNum(), 1);
        EXPECT_FALSE(Visible(Offer("BG/YesButton")));

        // The reward window shows the book and leads to it in the book panel.
        Wait(0.5f);
        auto* reward = PanelController::Instance().Get<BookRewardSuitPanel>();
        ASSERT_TRUE(reward);
        EXPECT_EQ(reward->ri.RewardID, book);
        EXPECT_FALSE(Visible("CanvasRoot/CanvasWindows/BookRewardSuitPanel/BG/Des"));
        EXPECT_FALSE(Visible("CanvasRoot/CanvasWindows/BookRewardSuitPanel/BG/defaultButton"));
        EXPECT_FALSE(Visible("CanvasRoot/CanvasWindows/BookRewardSuitPanel/BG/YesButton/ads"));
        ASSERT_TRUE(Tap("CanvasRoot/CanvasWindows/BookRewardSuitPanel/BG/YesButton"));
        Wait(0.5f);
        EXPECT_FALSE(PanelController::Instance().Get<BookRewardSuitPanel>());
        auto* books = PanelController::Instance().Get<BookPanel>();
        ASSERT_TRUE(books);
        EXPECT_FLOAT_EQ(books->CreateTransform->rect().anchoredPosition.y, BookPanel::ScrollY(book - 1));
        EXPECT_FALSE(books->isBox);
        EXPECT_TRUE(Visible(Entry(book) + "/OneDress"));
    }
}

// The suit reward window: the book's cover under a glow that keeps turning, one button; the
// air drop's layout without the description and the video mark.
TEST_F(AirDrop, SuitRewardWindowShowsTheBookUnderATurningGlow) {
    const std::string w = "CanvasRoot/CanvasWindows/BookRewardSuitPanel/BG/";
    auto angle = [&] { return Find(w + "shan")->rect().localEulerAngles.z; };
    // How far the glow turned, in degrees 0..360, from `from`.
    auto turned = [&](float from) { return std::fmod(angle() - from + 720.f, 360.f); };
    for (bool isBox : {true, false}) {
        SCOPED_TRACE(isBox);
        Launch();
        RewardInfo info;
        // The second picture is not of a cover's size: the window takes the picture's own.
        info.showImage = isBox ? books::Sprite("book", "3") : books::Sprite("ui", "lock");
        ASSERT_TRUE(info.showImage);
        info.RewardID = 3;
        info.isBox = isBox;
        PanelController::Instance().OpenByName(BookRewardSuitPanel::kName, {info});
        Wait(0.5f);
        ASSERT_TRUE(PanelController::Instance().Get<BookRewardSuitPanel>());
        auto* cover = Find(w + "show")->GetComponent<engine::Image>();
        EXPECT_EQ(cover->SpriteName(), isBox ? "3" : "lock");
        EXPECT_FLOAT_EQ(Find(w + "show")->rect().sizeDelta.x, float(info.showImage->Width()));
        EXPECT_FLOAT_EQ(Find(w + "show")->rect().sizeDelta.y, float(info.showImage->Height()));
        EXPECT_EQ(Text(w + "title/Text"), Lang(10067));
        EXPECT_EQ(Text(w + "YesButton/Text"), Lang(10066));
        EXPECT_EQ(Text(w + "Des"), Lang(10086));
        EXPECT_EQ(Visible(w + "Des"), !isBox);
        EXPECT_EQ(Visible(w + "YesButton/ads"), !isBox);
        EXPECT_TRUE(Visible(w + "YesButton"));
        EXPECT_FALSE(Visible(w + "defaultButton"));
        const engine::Vec3 yes = Find(w + "YesButton")->LocalPosition();
        EXPECT_FLOAT_EQ(yes.x, 0.f);
        EXPECT_FLOAT_EQ(yes.y, -471.f);
        if (isBox) {
            const engine::Vec3 caption = Find(w + "YesButton/Text")->LocalPosition();
            EXPECT_FLOAT_EQ(caption.x, 18.f);
            EXPECT_FLOAT_EQ(caption.y, 0.9f);
        }
        // A turn every 2 s, evenly, for good.
        const float start = angle();
        Wait(0.5f);
        EXPECT_NEAR(turned(start), 90.f, 3.f);
        Wait(2.f);
        EXPECT_NEAR(turned(start), 90.f, 3.f);
        Wait(0.25f);
        EXPECT_NEAR(turned(start), 135.f, 3.f);
    }
}

// Each tap draws the offered book afresh from every candidate, and shows its cover.
TEST_F(AirDrop, EveryCandidateBookComesUpAndShowsItsCover) {
    Launch();
    auto* air = OpenAir();
    ASSERT_TRUE(air);
    std::set<int32_t> offered;
    for (int tap = 0; tap < 40; ++tap) {
        ASSERT_TRUE(Tap(std::string(kAirPanel) + "/Air"));
        ASSERT_EQ(air->kachaPool, (std::vector<int32_t>{3, 4, 5}));
        ASSERT_GE(air->ran, 0);
        ASSERT_LT(air->ran, 3);
        const int32_t book = air->kachaPool[air->ran];
        offered.insert(book);
        EXPECT_EQ(Find(Offer("BG/show"))->GetComponent<engine::Image>()->SpriteName(), std::to_string(book));
    }
    EXPECT_EQ(offered, (std::set<int32_t>{3, 4, 5}));
}

// The air drop and the book panel each tell the ad service they are rewarded-video scenes.
TEST_F(AirDrop, AirDropAndBookPanelReportTheirRewardedScenes) {
    Launch();
    AdScenarioManager::Instance().Bind(sdk, "R", "I");  // the book stand-in ads leave it unbound
    sdk->rewardedScenarios.clear();
    ASSERT_TRUE(OpenAir());
    EXPECT_EQ(sdk->rewardedScenarios, std::vector<std::string>{"AirPanel"});
    ASSERT_TRUE(OpenBooks({BookPanel::kFromDress}));
    EXPECT_EQ(sdk->rewardedScenarios, (std::vector<std::string>{"AirPanel", "suit"}));
}

TEST_F(AirDrop, OffersItemsOnceAsManyBooksAreObtainedAsTheListHolds) {
    struct Case {
        const char* list;
        const char* obtained;
        const char* offer;  // "book", "items" or "toast"
    };
    const Case cases[] = {
        {"3#4#5", "1,2", "book"},      // counts decide: 2 < 3
        {"3#4#5", "1,2,6", "items"},   // three obtained, none of them listed
        {"3#4#5#6", "3,4,5,6", "items"},
        {"3#3#4", "3,4", "toast"},     // every listed book obtained, fewer than listed
        {"3#4#99", "3,4", "toast"},    // 99 is no book
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.obtained);
        Launch({{ConstClass::ShopADSSuit, c.obtained}});
        SetRewardList(c.list);
        auto* air = OpenAir();
        ASSERT_TRUE(air);
        ASSERT_TRUE(Tap(std::string(kAirPanel) + "/Air"));
        Frames(2);
        const std::string offer = c.offer;
        EXPECT_EQ(Visible(Offer("BG/YesButton")), offer == "book");
        EXPECT_EQ(Visible(Offer("window/YesButton")), offer == "items");
        EXPECT_EQ(PanelController::Instance().Get<ToastTip>() != nullptr || PanelController::Instance().IsSettingUp("ToastTip"),
                  offer == "toast");
        if (offer == "items") {
            EXPECT_EQ(air->ItemIdList.size(), 3u);
            EXPECT_EQ(Text(Offer("window/Des")), books::FormatText(Lang(10253), 0, 1));
            // Each slot of the list shows its item's picture.
            const auto& slots = Find(Offer("window/ItemList"))->Children();
            ASSERT_EQ(slots.size(), air->ItemIdList.size());
            for (size_t i = 0; i < slots.size(); ++i) {
                auto* picture = slots[i]->Find("show")->GetComponent<engine::Image>();
                EXPECT_TRUE(picture->enabled) << i;
                EXPECT_EQ(picture->SpriteName(), std::to_string(air->ItemIdList[i])) << i;
            }
        }
    }
}

// A payout after the offered book was obtained elsewhere (the next tap found none left)
// grants nothing.
TEST_F(AirDrop, PayoutWithNoBookLeftOnOfferGrantsNothing) {
    Launch();
    SetRewardList("3#99");
    auto* air = OpenAir();
    ASSERT_TRUE(air);
    ASSERT_TRUE(Tap(std::string(kAirPanel) + "/Air"));
    ASSERT_EQ(air->kachaPool, (std::vector<int32_t>{3}));
    Game().SetADSDressSuit(3);  // obtained in the book panel meanwhile
    ASSERT_TRUE(Tap(std::string(kAirPanel) + "/Air"));
    ASSERT_TRUE(air->kachaPool.empty());
    air->AdsCallBack();
    Wait(0.5f);
    EXPECT_FALSE(PanelController::Instance().Get<BookRewardSuitPanel>());
    EXPECT_EQ(EventTempData::Instance().SuitUnlockNum(), 0);
    EXPECT_EQ(Game().GetADSDressSuit(), (std::vector<int32_t>{3}));
}

TEST_F(AirDrop, ItemRewardFreesTheItemsInTheOpenCatalogue) {
    Launch({{ConstClass::ShopADSSuit, "3,4,5"}});
    Game().IsFirstOpenBox = false;
    CommonData::Instance().isFirstOpenDress = false;
    PanelController::Instance().OpenByName("DressPanel", {DressOpenType::Create});
    Wait(11);
    auto* air = PanelController::Instance().Get<AirPanel>();
    ASSERT_TRUE(air) << "the dress panel opens the air drop after 10 s";
    ASSERT_TRUE(Tap(std::string(kAirPanel) + "/Air"));
    ASSERT_TRUE(Visible(Offer("window/YesButton")));
    const auto items = air->ItemIdList;
    ASSERT_EQ(items.size(), 3u);
    for (int id : items) ASSERT_TRUE(DressData::Instance().Item(id)->isAdsItem) << id;
    Wait(45);  // the drop is falling again
    ASSERT_NE(DropY(), air->oldPos.y);
    ASSERT_TRUE(Tap(Offer("window/YesButton")));
    EXPECT_FLOAT_EQ(DropY(), air->oldPos.y) << "the reward restarts the pause";
    for (int id : items) {
        EXPECT_TRUE(Has(Game().GetDressItem(), id)) << id;
        EXPECT_FALSE(DressData::Instance().Item(id)->isAdsItem) << id;
        EXPECT_TRUE(DressData::Instance().Item(id)->IsShown()) << id;
    }
    EXPECT_TRUE(Visible(Offer("window/ReceiveBtn")));
    EXPECT_EQ(Text(Offer("window/title/Text")), Lang(10054));
    EXPECT_EQ(Text(Offer("window/Des")), "");
    ASSERT_TRUE(Tap(Offer("window/ReceiveBtn")));
    EXPECT_FALSE(Visible(Offer("window/YesButton")));
    // The air drop goes with the dress panel.
    PanelController::Instance().Close("DressPanel");
    Wait(0.5f);
    EXPECT_FALSE(PanelController::Instance().Get<AirPanel>());
}

// A second item offer in one session starts as the first did: its title, its video
// button and its progress line, not the first offer's "Claim" over the video button.
TEST_F(AirDrop, EveryItemOfferOfASessionCanBeTaken) {
    Launch({{ConstClass::ShopADSSuit, "3,4,5"}});
    auto* air = OpenAir();
    ASSERT_TRUE(air);
    for (int offer = 0; offer < 2; ++offer) {
        SCOPED_TRACE(offer);
        ASSERT_TRUE(Tap(std::string(kAirPanel) + "/Air"));
        EXPECT_EQ(Text(Offer("window/title/Text")), Lang(10064));
        EXPECT_EQ(Text(Offer("window/Des")), books::FormatText(Lang(10253), 0, 1));
        EXPECT_FALSE(Visible(Offer("window/ReceiveBtn")));
        const auto items = air->ItemIdList;
        ASSERT_EQ(items.size(), 3u);
        ASSERT_TRUE(Tap(Offer("window/YesButton"))) << "the video button takes the tap";
        for (int id : items) EXPECT_TRUE(Has(Game().GetDressItem(), id)) << id;
        EXPECT_TRUE(Visible(Offer("window/ReceiveBtn")));
        EXPECT_EQ(Text(Offer("window/title/Text")), Lang(10054));
        ASSERT_TRUE(Tap(Offer("window/ReceiveBtn")));
        EXPECT_FALSE(Visible(Offer("window/YesButton")));
    }
    EXPECT_EQ(ads->labels, std::vector<std::string>(2, "AirDrop"));
}

// A video for a target whose free pack is ready leaves it ready: no clock starts under the
// entry's ready face, and the pack is still free to collect.
TEST_F(AirDrop, VideoForAReadyTargetKeepsItReady) {
    Launch({{ConstClass::ShopADSSuit, "1,2"}});
    LocalPrefs::Instance().SetInt("TestAirAB", 2);
    SetRewardList("3#3#3#3");
    auto* air = OpenAir();
    ASSERT_TRUE(air);
    ASSERT_EQ(Game().TargetBook->ID, 3);
    int ends = 0;  // BookTimeCom heard
    EventCenter::AddListener(EventType::BookTimeCom, MakeListener<>(ListenerKey::Tag(this, "ends"), [&] { ++ends; }));
    Game().bookTime = 0.5f;
    Wait(1);
    ASSERT_TRUE(Game().IsReceiveBook);
    ASSERT_EQ(ends, 1);
    ASSERT_TRUE(Tap(std::string(kAirPanel) + "/Air"));
    ASSERT_TRUE(Tap(Offer("BG/YesButton")));
    ASSERT_FALSE(Has(Game().GetADSDressSuit(), 3)) << "one video of two";
    EXPECT_TRUE(Game().IsReceiveBook);
    EXPECT_FALSE(Game().BookTimeIsStart) << "no clock runs while the pack is ready";
    Wait(Game().TargetBook->Countdown + 5.f);
    EXPECT_EQ(ends, 1) << "the countdown does not end a second time";
    ASSERT_TRUE(OpenBooks({BookPanel::kFromDress}));
    EXPECT_EQ(Text(Entry(3) + "/ToTime/Text"), Lang(10066));
    ASSERT_TRUE(TapEntry(3, "ToTime"));
    EXPECT_EQ(ads->labels, std::vector<std::string>{"AirDrop"}) << "collected without a video";
    EXPECT_TRUE(books::PackCollected(*CommonData::Instance().BookTable.find(3), 1, Game().GetDressItem()));
    EventCenter::RemoveListener(EventType::BookTimeCom, ListenerKey::Tag(this, "ends"));
}

// The first dress screen of a launch with a side window opened before the drop lands (the
// web game, or the contact window): the drop and its book window wait, out of sight, until
// that window closes, then the fall goes on where it stopped.
TEST_F(AirDrop, DropWaitsWhileASideWindowIsUp) {
    for (const char* side : {"H5GamePanel", "contact"}) {
        SCOPED_TRACE(side);
        Launch();
        InstallSidePanels(*world, true, nullptr);
        PanelController::Instance().OpenByName("DressPanel", {DressOpenType::Create});
        Wait(3);
        ASSERT_TRUE(Tap(std::string(kBookPanel) + "/BG/Close")) << "the first dress screen shows the books";
        Wait(3);
        const size_t inserts = ads->inserts.size();
        const bool web = std::string(side) == "H5GamePanel";
        if (web) PanelController::Instance().OpenByName(H5GamePanel::kName, {std::string("Game")});
        else ASSERT_TRUE(OpenContactBtn::Open(*world));
        Wait(10);  // the air drop opens meanwhile
        auto* air = PanelController::Instance().Get<AirPanel>();
        ASSERT_TRUE(air);
        EXPECT_TRUE(air->Covered());
        EXPECT_FALSE(Visible(std::string(kAirPanel) + "/Air")) << "nothing of the drop over the window";
        const float stopped = DropY();
        Wait(40);
        EXPECT_FALSE(PanelController::Instance().Get<BookPanel>()) << "no book window over or under the side window";
        EXPECT_FLOAT_EQ(DropY(), stopped);
        if (web) ASSERT_TRUE(Tap("CanvasRoot/CanvasWindows/H5GamePanel/ban/closeBtn"));
        else ASSERT_TRUE(Tap("CanvasRoot/Canvas/contactPanel/closeBtn"));
        Wait(0.5f);
        EXPECT_FALSE(air->Covered());
        EXPECT_TRUE(Visible(std::string(kAirPanel) + "/Air"));
        Wait(10);
        EXPECT_TRUE(PanelController::Instance().Get<BookPanel>()) << "the first landing, once the window went";
        EXPECT_EQ(ads->inserts.size(), inserts) << "no interstitial under a page";
        PanelController::Instance().Close("DressPanel");
        Wait(1);
    }
}

TEST_F(AirDrop, GrantingTheTargetBookMovesTheCountdownOn) {
    struct Case {
        const char* obtained;  // before the offer
        int target;            // target before (-1: none)
        int next;              // target after the grant (-1: none)
    };
    const Case cases[] = {{"1,2", 3, 4}, {"1,2,4,5,6,7,8", 3, -1}, {"1,2,3,4,5,6,7,8", -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obtained);
        Launch({{ConstClass::ShopADSSuit, c.obtained}});
        LocalPrefs::Instance().SetInt("TestAirAB", 2);
        // Book 3 on offer (the list holds one book more than the player owns of it).
        SetRewardList(c.target < 0 ? "3#9#10#11#12#13#14#15#16" : "3#3#3#3#3#3#3#3");
        auto* air = OpenAir();
        ASSERT_TRUE(air);
        ASSERT_TRUE(Tap(std::string(kAirPanel) + "/Air"));
        if (c.target < 0) {
            ASSERT_FALSE(Game().TargetBook);
            air->kachaPool = {3};
            air->ran = 0;
            air->AdsCallBack();
            air->AdsCallBack();
            EXPECT_FALSE(Game().TargetBook);
            continue;
        }
        ASSERT_EQ(air->kachaPool[air->ran], 3);
        ASSERT_EQ(Game().TargetBook->ID, c.target);
        int entries = 0, stops = 0;  // UpdateBookItem and UpdateBookAni heard
        EventCenter::AddListener(EventType::UpdateBookItem, MakeListener<>(ListenerKey::Tag(this, "entries"), [&] { ++entries; }));
        EventCenter::AddListener(EventType::UpdateBookAni, MakeListener<>(ListenerKey::Tag(this, "stops"), [&] { ++stops; }));
        Game().bookTime = 50;
        Game().IsReceiveBook = true;  // its free pack is waiting
        ASSERT_TRUE(Tap(Offer("BG/YesButton")));
        EXPECT_EQ(Game().TargetBook->ID, 3) << "not granted yet";
        EXPECT_GT(Game().bookTime, 479.f) << "each video for the target restarts its countdown";
        EXPECT_TRUE(Game().IsReceiveBook) << "the free pack stays with its book";
        EXPECT_EQ(entries, 1);
        EXPECT_EQ(stops, 1);
        Game().bookTime = 50;
        ASSERT_TRUE(Tap(Offer("BG/YesButton")));
        EXPECT_TRUE(Has(Game().GetADSDressSuit(), 3));
        EXPECT_FALSE(Game().IsReceiveBook) << "a new target has no free pack yet";
        EXPECT_EQ(entries, c.next < 0 ? 1 : 2);
        EXPECT_EQ(stops, c.next < 0 ? 1 : 2);
        if (c.next < 0) {
            EXPECT_FALSE(Game().TargetBook);
            EXPECT_FALSE(Game().BookTimeIsStart);
        } else {
            ASSERT_TRUE(Game().TargetBook);
            EXPECT_EQ(Game().TargetBook->ID, c.next);
            EXPECT_GT(Game().bookTime, 539.f);
        }
    }
}

}  // namespace
