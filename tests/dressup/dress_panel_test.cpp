// The dress panel in the real main scene: modes, saving and numbering, random outfits.
#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "ads/AdScenarioManager.h"
#include "ads/AdsController.h"
#include "core/MainScene.h"
#include "core/PanelController.h"
#include "core/Tools.h"
#include "core/log_capture.h"
#include "data/AtomicFile.h"
#include "data/CommonData.h"
#include "data/EventTempData.h"
#include "data/LocalData.h"
#include "data/LocalDataManager.h"
#include "data/LocalPrefs.h"
#include "dress_fixture.h"
#include "dressup/ColorPanel.h"
#include "dressup/DollCode.h"
#include "dressup/RoleTint.h"
#include "dressup/DressPanel.h"
#include "dressup/DressSetup.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"
#include "support/FakeAdMediation.h"
#include "support/FakeDeviceServices.h"
#include "support/scene_input.h"

namespace {

// Runs the panel inside the real main scene on a folder of its own. The folder is cleared only in
// SetUp and TearDown, so calling Boot twice in a test is a restart of the game on the same files.
class DressPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("dress_panel_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        Stop();
        std::filesystem::remove_all(dir_);
    }
    // Boots the main scene on the data dir and waits for the start panel.
    void Boot() {
        // Ends a running scene first, so a test can boot again. Saves, drafts and prefs on disk
        // stay and are read by the new run.
        Stop();
        engine::WorldOptions options;
        options.assetsDir = ATELIER_TEST_ASSETS;
        options.seed = 7;
        world_ = std::make_unique<engine::World>(options);
        GameSettings settings;
        settings.dataDir = dir_.string();
        settings.headless = true;
        settings.language = 10;
        InstallDressUp();
        ASSERT_TRUE(BuildMainScene(*world_, settings));
        Seconds(1);
        // AdsController owns the fake; the raw pointer is kept to read its counters. It holds
        // until the singletons are reset, and each Boot sets a new one.
        auto ads = std::make_unique<FakeAds>();
        ads_ = ads.get();
        AdsController::Instance().AdsInstance = std::move(ads);
    }
    void Stop() {
        // A save or a confirmed exit may have closed the panel already, so it is closed here only
        // if it still exists.
        if (world_) {
            if (DressPanel::Instance) PanelController::Instance().Close(DressPanel::kName);
            Seconds(0.1f);
        }
        world_.reset();
        DressFixture::ResetSingletons();
        DressData::Reset();
        PanelController::Reset();
    }
    void Seconds(float s) {
        // A duration is rounded up to whole frames. Seconds(1.f / 60) is exactly one step, which
        // the frame counting tests need.
        for (float t = 0; t < s; t += 1.f / 60.f) world_->Step(1.f / 60.f);
    }
    // Returns null when the panel is not up after about 150 frames, so callers check the result
    // before using it.
    DressPanel* Open(PanelArgs args) {
        PanelController::Instance().Open<DressPanel>(std::move(args));
        Seconds(2.5f);
        return PanelController::Instance().Get<DressPanel>();
    }
    void Shot(const std::string& name) {
        // Pictures are an extra for the eye: where no headless renderer can be made, the test goes
        // on without them.
        auto renderer = engine::Renderer::CreateHeadless(1080, 1920);
        if (!renderer) return;
        renderer->Render(*world_);
        // Written next to the test folder and not into it, since TearDown removes the folder.
        renderer->SavePng((dir_.parent_path() / name).string());
    }
    // Gives an empty list when the slot has no file, which the tests use to show that nothing was
    // saved there. Text that is not valid JSON throws and fails the test.
    std::vector<int> Saved(int slot) {
        std::ifstream in(dir_ / "BodyDir" / ("BodySave_" + std::to_string(slot) + ".data"));
        if (!in) return {};
        return nlohmann::json::parse(in)["roleData"].get<std::vector<int>>();
    }
    // "BodySaveSum" as another reader of the store's file sees it now.
    std::string StoredCount() const {
        // A second, read-only connection sees only what has been committed to the file, not what
        // the game still holds in memory. The result stays empty if the file does not open or the
        // key has no row.
        sqlite3* db = nullptr;
        std::string out;
        if (sqlite3_open_v2((dir_ / LocalPrefs::kFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'BodySaveSum'", -1, &st, nullptr);
            // The text belongs to the statement and is gone after the finalize below, so it is
            // copied into `out` at once.
            if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            // The statement is released before the connection, because sqlite3_close refuses to
            // close while a statement is open.
            sqlite3_finalize(st);
        }
        // Runs after a failed open too: SQLite usually hands back a handle even then, and closing
        // a null one does nothing.
        sqlite3_close(db);
        return out;
    }
    std::filesystem::path dir_;
    std::unique_ptr<engine::World> world_;
    FakeAds* ads_ = nullptr;
};

TEST_F(DressPanelTest, NewCharacterGetsTheNextNumberAndAnEditKeepsItsOwn) {
    Boot();
    // With the count at 4 the new character must become number 5, in the count as well as in the
    // file name.
    CommonData::Instance().GameData().SetBodySaveSum(4);
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    Shot("dress_panel_create.png");
    ASSERT_TRUE(DressRole::_instance);
    EXPECT_EQ(DressRole::_instance->WornIds(), (std::vector<int>{101})) << "only the default body";
    DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(1102));
    Seconds(0.1f);
    // The count is taken before the save, because the opening may have asked for interstitials
    // already.
    const int inserts = ads_->insertsAsked;
    panel->Save(false);
    EXPECT_EQ(ads_->insertsAsked - inserts, 1) << "a saved character is followed by an interstitial";
    // The player's save and its count are in the store's file at once, not at the frame's end.
    EXPECT_EQ(StoredCount(), "5");
    Seconds(0.1f);
    EXPECT_EQ(CommonData::Instance().GameData().BodySaveSum(), 5);
    EXPECT_EQ(Saved(5), (std::vector<int>{101, 1102}));

    // The second argument is the slot to edit. The saved items must be back on before anything is
    // clicked.
    panel = Open({DressOpenType::Edit, 5});
    ASSERT_TRUE(panel);
    EXPECT_EQ(DressRole::_instance->WornIds(), (std::vector<int>{101, 1102}));
    DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(402));
    Seconds(0.1f);
    panel->Save(false);
    Seconds(0.1f);
    // An edit writes over its own slot: the count stays at 5 and no file 6 appears.
    EXPECT_EQ(CommonData::Instance().GameData().BodySaveSum(), 5);
    EXPECT_EQ(Saved(5), (std::vector<int>{101, 1102, 402}));
    EXPECT_TRUE(Saved(6).empty());
}

TEST_F(DressPanelTest, AnOpeningSpreadOverFramesByTheClockShowsTheSameScreen) {
    // What the screen shows once open: the doll, the background, every item view in order.
    auto look = [] {
        std::vector<std::string> out;
        for (int id : DressRole::_instance ? DressRole::_instance->WornIds() : std::vector<int>{}) out.push_back(std::to_string(id));
        auto* panel = DressPanel::Instance;
        out.push_back(panel && panel->bg && panel->bg->sprite ? panel->bg->sprite->Name() : "no background");
        // Each item view is noted as its parent's name and its own, in the order of the item
        // table, so a view built into the wrong list or missing shows up as a difference.
        for (auto& [id, item] : DressData::Instance().DressAllGridItem())
            out.push_back(item->transform ? item->transform->Parent()->Name() + "/" + item->transform->Name() : "gone");
        return out;
    };
    Boot();
    ASSERT_TRUE(Open({DressOpenType::Create}));
    // The reference run sets no work clock; the second run has to end with the same list.
    const auto still = look();
    Stop();

    Boot();
    double clock = 0;
    world_->SetWorkClock([&clock] { return clock += 0.004; });  // a share is spent every second read
    // Called on the controller and not through Open, whose fixed wait would hide how many frames
    // the opening takes.
    PanelController::Instance().Open<DressPanel>({DressOpenType::Create});
    int frames = 0;
    // One frame at a time until the panel is there, with a limit of 2000 so that an opening that
    // never ends fails and does not hang.
    for (; frames < 2000 && !PanelController::Instance().Get<DressPanel>(); ++frames) Seconds(1.f / 60);
    ASSERT_TRUE(PanelController::Instance().Get<DressPanel>());
    Seconds(0.5f);
    EXPECT_EQ(look(), still);
    // The clock function refers to a local variable of this test, while the world lives on until
    // TearDown. It is removed before that variable goes away.
    world_->SetWorkClock({});
}

TEST_F(DressPanelTest, ThreeFreeRandomOutfitsThenTheVideoRefillsWithoutDressing) {
    Boot();
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->freeTimes, 3);
    std::vector<int> previous = DressRole::_instance->WornIds();
    for (int i = 0; i < 3; ++i) {
        world_->routines().Start(this, DressPanel::RandomDress());
        Seconds(0.1f);
        auto ids = DressRole::_instance->WornIds();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 101), 1) << "the body stays";
        // The drawn outfit is put on: hair and clothes besides the body, new each time.
        EXPECT_GE(ids.size(), 4u) << "outfit " << i << " was not put on";
        // Compared with the outfit just before it, so the first draw has to differ from the bare
        // default body as well.
        EXPECT_NE(ids, previous) << "outfit " << i << " is the one before";
        previous = ids;
        bool skirt = false, dress = false;
        for (int id : ids) {
            // The category is the ID without its last two digits: 1002 / 100 is 10, a skirt, and
            // 1103 / 100 is 11, a dress.
            skirt |= id / 100 == 10;
            dress |= id / 100 == 11;
            const auto& row = CommonData::Instance().DressTableData().at(id);
            EXPECT_FALSE(row.isShowStore) << id;
            EXPECT_FALSE(row.isUnlock) << id << " is locked";
        }
        // A skirt and a dress share the lower-body slot, so an outfit may have either one or
        // neither, but not both.
        EXPECT_FALSE(skirt && dress);
        // The button counts down on its free face until the video face takes over.
        const int left = 2 - i;
        EXPECT_EQ(panel->freeTimes, left);
        EXPECT_EQ(bool(GroupShown(panel->FindInView("UI/MenuPanel/RadomBtn/free"))), left > 0) << left;
        EXPECT_EQ(bool(GroupShown(panel->FindInView("UI/MenuPanel/RadomBtn/video"))), left == 0) << left;
        // The number is checked only while the free face is showing: 2 after the first draw and 1
        // after the second. After the third the video face has taken its place.
        if (left > 0) {
            EXPECT_EQ(panel->ViewComponent<engine::Text>("UI/MenuPanel/RadomBtn/free/Text")->text, std::to_string(left));
        }
    }
    Shot("dress_panel_random.png");
    EXPECT_EQ(panel->freeTimes, 0);
    auto* video = panel->FindInView("UI/MenuPanel/RadomBtn/video");
    EXPECT_EQ(video->GetComponent<engine::CanvasGroup>()->alpha, 1.f);
    auto before = DressRole::_instance->WornIds();
    // The fourth draw finds the counter at 0. FakeAds pays at once, so the counter is back at 3
    // within these frames and the worn list must not have moved.
    world_->routines().Start(this, DressPanel::RandomDress());
    Seconds(0.1f);
    EXPECT_EQ(panel->freeTimes, 3);
    EXPECT_EQ(DressRole::_instance->WornIds(), before) << "the video gives draws, not an outfit";
}

TEST_F(DressPanelTest, ARandomOutfitTakesOffEverythingWornBeforeButTheBody) {
    Boot();
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    // Locked items are never drawn; the skirt, the dress and the trousers never all return.
    const std::vector<int> before{705, 805, 905, 1005, 1104, 1305};
    // CreateByData puts the items on without the click path, so locked ones can be worn here. As
    // the draw never picks locked items, any of them seen afterwards was left over and not drawn
    // again.
    for (int id : before) DressItemMgr::Instance().CreateByData(DressData::Instance().Item(id));
    world_->routines().Start(this, DressPanel::RandomDress());
    Seconds(0.1f);
    auto worn = DressRole::_instance->WornIds();
    EXPECT_EQ(std::count(worn.begin(), worn.end(), 101), 1) << "the body stays";
    for (int id : before) {
        EXPECT_EQ(std::count(worn.begin(), worn.end(), id), 0) << id << " is still worn";
        // The catalogue must agree with the doll: an item taken off may not stay marked as
        // selected.
        EXPECT_FALSE(DressData::Instance().Item(id)->IsSelectedLook()) << id;
    }
}

TEST_F(DressPanelTest, FlexingTwiceReturnsToTheHairPosition) {
    Boot();
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    DressData::Instance().DressHorizontal().at(BigEquipType::FrontHair)->OnClickItem();
    Seconds(0.5f);
    Shot("dress_panel_hair.png");
    auto* player = panel->FindInView("Player");
    // The hair tab slides the doll 180 units to the left; the half second before this lets the
    // movement finish.
    EXPECT_FLOAT_EQ(player->rect().anchoredPosition.x, -180.f);
    panel->Flex();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(player->rect().anchoredPosition.x, 0.f);
    Shot("dress_panel_flex.png");
    // The second call must return to the place of the open tab, -180, and not to the middle, which
    // is where the doll stands with the lists away.
    panel->Flex();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(player->rect().anchoredPosition.x, -180.f);
    EXPECT_FLOAT_EQ(panel->FindInView("UI/Scroll")->rect().anchoredPosition.x, -540.f);
}

// On a wide screen the doll's whole frame (as wide as the widest wings) stands large between
// the left buttons and the catalogue with its colour column: on the hair tab too, where a
// phone slides her left, and with the lists slid away. Back on the phone's shape she is
// where the portrait layout puts her. The background is a stage behind her, whole.
TEST_F(DressPanelTest, OnAWideScreenTheDollStandsLargeBesideTheCatalogue) {
    Boot();
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    engine::Node* player = panel->FindInView("Player");
    ASSERT_TRUE(player);
    // A copy, not a reference: the sizes tried below change the node's own rectangle, and the end
    // of the test needs the values from before.
    const engine::RectTransform portrait = player->rect();
    auto right = [](const engine::Rect& r) { return r.x + r.w; };
    // From clearly wide through square to very flat, since the free room between the buttons and
    // the colour column differs a lot between these shapes.
    for (engine::Vec2 screen : {engine::Vec2{1920, 1080}, {1280, 800}, {800, 600}, {1000, 1000}, {1200, 500}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        world_->SetScreenSize(screen);
        Seconds(0.1f);
        // Chosen again for each size, because the hair tab is the one that would slide the doll to
        // the left on a phone.
        DressData::Instance().DressHorizontal().at(BigEquipType::FrontHair)->OnClickItem();
        Seconds(0.5f);
        // Turns canvas units into pixels for the tolerances. At a height of 1080 it is 1080 / 1920
        // = 0.5625, so the 20 units allowed below are about 11 pixels.
        const float unit = screen.y / 1920;  // pixels per canvas unit: the canvas matches the height
        engine::Rect doll = player->ScreenRect();
        engine::Rect buttons = panel->FindInView("UI/MenuPanel/LeftBtn")->ScreenRect();
        engine::Rect undo = panel->FindInView("UI/MenuPanel/Undo")->ScreenRect();
        engine::Rect colours = panel->FindInView("UI/Scroll/ColorPanel")->ScreenRect();
        // The left edge of the stage is whichever of the two button groups reaches further right.
        EXPECT_GE(doll.x, std::max(right(buttons), right(undo)));
        EXPECT_LE(right(doll), colours.x);
        EXPECT_NEAR(doll.Center().x, (right(buttons) + colours.x) / 2, 20 * unit) << "in the middle of the stage";
        EXPECT_GE(doll.y, 0);
        EXPECT_LE(doll.y + doll.h, screen.y);
        EXPECT_GE(doll.h, 0.85f * screen.y) << "large";
        // Behind her the whole background, the portrait frame's shape, beside the menus.
        engine::Rect bg = panel->FindInView("BG")->ScreenRect();
        // 1080 / 1920 is 0.5625, the shape of the portrait frame, so the picture has been scaled
        // as a whole and not stretched or cut.
        EXPECT_NEAR(bg.w / bg.h, 1080.f / 1920, 0.01f);
        EXPECT_GE(bg.x + unit, std::max(right(buttons), right(undo)));
        EXPECT_LE(right(bg), colours.x + unit);
        EXPECT_GE(bg.y, -1);
        EXPECT_LE(bg.y + bg.h, screen.y + 1);
        EXPECT_NEAR(bg.Center().x, doll.Center().x, unit);

        // With the lists away the stage is the whole screen, so doll and background move to its
        // middle together. The second call has to bring the doll back beside the colour column.
        panel->Flex();
        Seconds(0.5f);
        doll = player->ScreenRect();
        EXPECT_NEAR(doll.Center().x, screen.x / 2, unit) << "the lists slid away: the middle of the screen";
        EXPECT_NEAR(panel->FindInView("BG")->ScreenRect().Center().x, doll.Center().x, unit) << "the stage goes with her";
        panel->Flex();
        Seconds(0.5f);
        EXPECT_LE(right(player->ScreenRect()), colours.x);
    }
    // 540 by 960 has the 9:16 shape of the portrait layout, so the wide placing must be undone in
    // full: anchors, pivot, scale and size.
    world_->SetScreenSize({540, 960});
    Seconds(0.1f);
    const engine::RectTransform& back = player->rect();
    EXPECT_EQ(back.anchorMin, portrait.anchorMin);
    EXPECT_EQ(back.pivot, portrait.pivot);
    EXPECT_EQ(back.localScale, portrait.localScale);
    EXPECT_EQ(back.sizeDelta, portrait.sizeDelta);
    // Not the place stored at the start but the one of the hair tab, which is still open after the
    // loop.
    EXPECT_EQ(back.anchoredPosition, (engine::Vec2{-180, -120})) << "the hair tab's place on a phone";
    EXPECT_EQ(panel->FindInView("BG")->ScreenRect().w, 540) << "the background fills a phone";
}

TEST_F(DressPanelTest, TheMakeUpButtonsLineSweepsUpToItsEndEveryTwoSeconds) {
    Boot();
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    auto* line = panel->FindInView("UI/MenuPanel/LeftBtn/H5Button/Image/H5line");
    ASSERT_TRUE(line);
    // From its place at y -200 up to 317, evenly, then from the start again.
    const double perFrame = (317.0 + 200.0) / 120.0;
    // Starts from wherever the line is by now, since the opening has already let it run for some
    // time.
    float y = line->LocalPosition().y;
    int restarts = 0;
    for (int i = 0; i < 150; ++i) {
        Seconds(1.f / 60.f);
        const float next = line->LocalPosition().y;
        // A smaller y can only mean a new sweep. The first position seen after it must lie within
        // one frame's step of the start: 517 / 120 is about 4.31, so below about -195.68.
        if (next < y) {
            ++restarts;
            EXPECT_LT(next, -200 + perFrame + 0.01) << "frame " << i;
        } else {
            // Within a sweep the steps are equal, so a line that eased in or out would leave this
            // narrow band.
            EXPECT_NEAR(next - y, perFrame, 0.004) << "frame " << i;
        }
        // The end is never shown: the line starts again before it reaches 317.
        EXPECT_LT(next, 317.f);
        EXPECT_EQ(line->LocalPosition().x, 0.f);
        y = next;
    }
    EXPECT_GE(restarts, 1);  // 2.5 s hold one or two starts of the 2 s sweep
    EXPECT_LE(restarts, 2);
}

TEST_F(DressPanelTest, ABookSuitIsANewCharacterOnTheDefaultBody) {
    Boot();
    CommonData::Instance().GameData().SetBodySaveSum(2);
    auto* panel = Open({DressOpenType::Suit, 1});
    ASSERT_TRUE(panel);
    // The suit of book 1 over the default body.
    const std::vector<int> suit{101, 1106, 1206, 1306, 1605, 1806, 1507};
    auto worn = DressRole::_instance->WornIds();
    // Compared as sets, since the order in which a book puts its items on does not matter here.
    // The saved list further down must match the worn one in order too.
    EXPECT_EQ(std::set<int>(worn.begin(), worn.end()), std::set<int>(suit.begin(), suit.end()));
    ASSERT_TRUE(panel->Save(false));
    EXPECT_EQ(CommonData::Instance().GameData().BodySaveSum(), 3);
    EXPECT_EQ(Saved(3), worn);
}

TEST_F(DressPanelTest, OpeningShowsEveryCategoryButTheBodyCleared) {
    Boot();
    ASSERT_TRUE(Open({DressOpenType::Create}));
    // Goes through the category table and not a fixed list. Rows without a clear item are passed
    // over, and so is the body, which a doll always keeps.
    for (const auto& [key, row] : CommonData::Instance().DressPath) {
        auto* clear = DressData::Instance().Item(row.DeleteID);
        if (!clear || BigEquipType(row.ID) == BigEquipType::Body) continue;
        EXPECT_TRUE(clear->IsSelectedLook()) << "category " << row.ID;
    }
    EXPECT_EQ(DressRole::_instance->WornIds(), (std::vector<int>{101}));
}

TEST_F(DressPanelTest, EveryOpeningReportsItsInterstitialScene) {
    Boot();
    // Bound as the ad service before the first opening, so it records the scene name of each
    // interstitial request.
    auto sdk = std::make_shared<platform::FakeAdMediation>();
    AdScenarioManager::Instance().Bind(sdk, "REWARDED", "INTER");
    for (PanelArgs args : {PanelArgs{DressOpenType::Create}, PanelArgs{DressOpenType::Suit, 1}}) {
        // The loop variable is a copy, because the elements of an initializer list are constant
        // and could not be moved from.
        ASSERT_TRUE(Open(std::move(args)));
        PanelController::Instance().Close(DressPanel::kName);
        Seconds(0.1f);
    }
    // Exactly one entry for each opening, whether for a new doll or for a book's suit; closing the
    // panel adds none.
    EXPECT_EQ(sdk->interstitialScenarios, (std::vector<std::string>{"DressPanel", "DressPanel"}));
}

TEST_F(DressPanelTest, QuestionTextsComeFromTheLanguageTable) {
    Boot();
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    const struct {
        const char* path;
        int id;
    } cases[] = {
        {"UI/SaveTip/bg/Text", 11004},   {"UI/SaveTip/bg/No/Text", 10019},   {"UI/SaveTip/bg/Yes/Text", 10018},
        {"UI/DeleteTip/bg/Text", 10024}, {"UI/DeleteTip/bg/No/Text", 10019}, {"UI/DeleteTip/bg/Yes/Text", 10018},
        {"UI/DraftTip/bg/Text", 13008},  {"UI/DraftTip/bg/No/Text", 13010},  {"UI/DraftTip/bg/Yes/Text", 13009},
    };
    for (const auto& c : cases) {
        const auto* row = CommonData::Instance().LanguageData.find(c.id);
        ASSERT_TRUE(row) << c.id;
        auto* node = panel->FindInView(c.path);
        ASSERT_TRUE(node) << c.path;
        // An empty row would equal an empty label, so the comparison below means something only
        // when the table has a text.
        EXPECT_FALSE(row->text.empty()) << c.id;
        EXPECT_EQ(node->GetComponent<engine::Text>()->text, row->text) << c.path;
    }
}

TEST_F(DressPanelTest, NewDollStartsWithTheFirstHairSwatchAndAnEditKeepsItsSavedColour) {
    Boot();
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    // The first hair row of the colour table, whatever skin rows stand before it.
    EXPECT_EQ(DressRole::_instance->HairColorID(), "5b3a29");
    // Nothing has been counted yet, so this save becomes number 1.
    panel->Save(false);
    Seconds(0.1f);
    std::ifstream first(dir_ / "BodyDir" / "BodySave_1.data");
    EXPECT_EQ(nlohmann::json::parse(first)["HairColor"], "5b3a29");

    // A save written without a hair colour opens as it was, not with the default.
    LocalRoleData bare;
    // The number in SaveNameID is added to the path stem given to SaveData, so this writes
    // BodySave_2.data. HairColor is left unset on purpose.
    bare.SaveNameID = 2;
    bare.roleData = {101, 204};
    ASSERT_TRUE(LocalDataManager::Instance().SaveData(bare, "//BodyDir/BodySave_"));
    panel = Open({DressOpenType::Edit, 2});
    ASSERT_TRUE(panel);
    // An empty colour is a valid saved state. Filling in the first swatch here would change the
    // doll just by opening it.
    EXPECT_EQ(DressRole::_instance->HairColorID(), "");
    EXPECT_EQ(DressRole::_instance->WornIds(), (std::vector<int>{101, 204}));
}

TEST_F(DressPanelTest, TheSwatchOfTheWornHairColourIsFramedSelected) {
    Boot();
    ASSERT_TRUE(Open({DressOpenType::Create}));
    ASSERT_TRUE(ColorPanel::_instance && ColorPanel::_instance->Grid);
    // Rows of type 0 are the hair colours. They are gathered in table order, so the first entry is
    // the swatch a new doll starts with.
    std::vector<std::pair<std::string, std::string>> hair;  // swatch name, its colour
    for (const auto& [id, row] : CommonData::Instance().BodyColor)
        if (row.type == 0) hair.emplace_back("Color_" + std::to_string(id), row.colorLabel);
    ASSERT_GE(hair.size(), 2u);
    // Lists each swatch that carries the frame and not just the first one, so a frame left behind
    // on the old swatch would be noticed.
    auto framed = [] {
        std::vector<std::string> names;
        for (const auto& cell : ColorPanel::_instance->Grid->Children())
            if (auto* img = cell->GetComponent<engine::Image>(); img && img->SpriteName() == ColorPanel::kSelectedFrame)
                names.push_back(cell->Name());
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(framed(), Names{hair[0].first}) << "a new doll wears the first swatch";
    ColorPanel::_instance->Show(true);  // as a hair tab shows it
    ColorPanel::_instance->Grid->Find(hair[1].first)->GetComponent<engine::Button>()->Click();
    Seconds(0.1f);
    EXPECT_EQ(framed(), Names{hair[1].first});
    DressRole::_instance->SetHairColorID("123456");  // mixed in the editor: no swatch has it
    Seconds(0.1f);
    // A colour without a swatch must also take the frame off the one that had it.
    EXPECT_EQ(framed(), Names{});
    std::string upper = hair[0].second;
    // The cast is needed because toupper is undefined for negative values, which a plain char may
    // hold.
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    DressRole::_instance->SetHairColorID(upper);  // the editor writes upper-case hex
    Seconds(0.1f);
    // The colour is the same whether its hex digits are upper or lower case, so the first swatch
    // is framed again.
    EXPECT_EQ(framed(), Names{hair[0].first});
}

// ---- nothing the player dresses is lost ----

class DressSafety : public DressPanelTest {
protected:
    void TearDown() override {
        // The write fault is global and would outlast a test that stopped at an assertion, so it
        // is cleared before the folder and the scene are taken down.
        SetAtomicWriteFault(0);
        DressPanelTest::TearDown();
    }
    bool Exists(const std::string& rel) { return std::filesystem::exists(dir_ / rel); }
    std::string ToastText() {
        // Gives an empty text when no toast has been shown yet, as well as when the node has no
        // text component.
        auto* n = world_->Find("CanvasRoot/CanvasTips/Toast/Text");
        auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string();
    }
    // Reads the row without checking it, so it may be called only with IDs the language table has.
    std::string Lang(int id) { return CommonData::Instance().LanguageData.find(id)->text; }
    // Answers the continue-or-discard question (the first opening of a run shows the book
    // panel over it, which the player closes first).
    void Answer(const char* button) {
        // The button is found by its path and pressed without a pointer; the frames after it let
        // the answer take effect.
        auto* node = world_->Find(std::string("CanvasRoot/Canvas/DressPanel/UI/DraftTip/bg/") + button);
        ASSERT_TRUE(node);
        node->GetComponent<engine::Button>()->Click();
        Seconds(0.2f);
    }
    // The game goes away without any close path (a crash, a killed process).
    void Vanish() {
        // Unlike Stop, this neither closes the panel nor runs another frame, so no closing code
        // can remove or write a draft. What the next Boot finds is what was on disk at this
        // moment.
        world_.reset();
        DressFixture::ResetSingletons();
        DressData::Reset();
        PanelController::Reset();
    }
};

TEST_F(DressSafety, EditingAnUnreadableSaveStartsFromTheDefaultBodyAndKeepsTheFile) {
    Boot();
    // The output stream below does not create folders, and no doll has been saved yet that would
    // have made this one.
    LocalDataManager::Instance().EnsureFolder("//BodyDir");
    // A save cut off in the middle of its item list, so it cannot be parsed.
    const std::string damaged = "{\"recordType\":\"LocalRoleData\",\"roleData\":[1,";
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before the panel opens.
    std::ofstream(dir_ / "BodyDir" / "BodySave_3.data") << damaged;
    auto* panel = Open({DressOpenType::Edit, 3});
    ASSERT_TRUE(panel);
    EXPECT_EQ(DressRole::_instance->WornIds(), (std::vector<int>{101})) << "the default body, not nothing";
    EXPECT_EQ(DressRole::_instance->HairColorID(), "5b3a29");
    DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(1102));
    Seconds(0.1f);
    ASSERT_TRUE(panel->Save(false));
    EXPECT_EQ(Saved(3), (std::vector<int>{101, 1102})) << "still an edit of slot 3";
    int keptAside = 0;
    // The search with position 0 is a test for a prefix: whatever follows "unreadable-" in the
    // name is left open.
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "BodyDir"))
        if (e.path().filename().string().rfind("BodySave_3.data.unreadable-", 0) == 0) {
            std::ifstream in(e.path());
            // Compared byte for byte, so the player's damaged data is kept exactly as it was
            // found.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
            ++keptAside;
        }
    EXPECT_EQ(keptAside, 1) << "the damaged file is set aside, not overwritten";
}

TEST_F(DressSafety, ANewDollNeverTakesTheSlotOfAFileOnDisk) {
    Boot();
    CommonData::Instance().GameData().SetBodySaveSum(1);  // the count is behind the files
    LocalRoleData old;
    old.SaveNameID = 3;
    old.roleData = {101};
    LocalDataManager::Instance().EnsureFolder("//BodyDir");
    ASSERT_TRUE(LocalDataManager::Instance().SaveData(old, "//BodyDir/BodySave_"));
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->Save(false));
    // By the count alone the new doll would be number 2. Number 3 is on disk, so the numbering
    // moves past the highest file and gives 4, although 2 is free.
    EXPECT_EQ(CommonData::Instance().GameData().BodySaveSum(), 4);
    EXPECT_EQ(Saved(3), (std::vector<int>{101}));
    EXPECT_FALSE(Saved(4).empty());
}

TEST_F(DressSafety, AFailedSaveKeepsThePanelOpenAndSaysSo) {
    Boot();
    CommonData::Instance().GameData().SetBodySaveSum(2);
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(1102));
    Seconds(0.1f);
    // From here on atomic writes fail with "disk full" until the fault is set back to 0, so both
    // the tap and the direct call below meet it.
    SetAtomicWriteFault(ENOSPC);
    // Goes through the real button, because the message and staying open are part of what a player
    // gets from it.
    ASSERT_TRUE(TapNode(*world_, "CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Save", 1.f / 60.f));
    Seconds(0.3f);
    // The same pointer, so the panel has not been closed and opened again, which would have lost
    // the outfit.
    EXPECT_EQ(PanelController::Instance().Get<DressPanel>(), panel) << "still dressing";
    EXPECT_FALSE(world_->Find("CanvasRoot/Canvas/RoomPanel"));
    EXPECT_EQ(ToastText(), Lang(13005));
    EXPECT_EQ(CommonData::Instance().GameData().BodySaveSum(), 2) << "no slot was used up";
    EXPECT_TRUE(Saved(3).empty());
    EXPECT_TRUE(EventTempData::Instance().Event_IsFirstClickSaveDBtn()) << "the first save is still to come";
    EXPECT_FALSE(panel->Save(false)) << "the caller hears of it too";

    // With writing possible again the same open panel saves, and the number is 3, the next after
    // 2: the failed tries used none.
    SetAtomicWriteFault(0);
    ASSERT_TRUE(panel->Save(false));
    EXPECT_EQ(CommonData::Instance().GameData().BodySaveSum(), 3);
    EXPECT_EQ(Saved(3), (std::vector<int>{101, 1102}));
}

TEST_F(DressSafety, AFailedSaveSaysWhyAFullDiskFromAReadOnlyFolder) {
    // Pairs an error code with the language row the toast must show. No space and a used-up quota
    // share a text, so do a read-only system and missing rights, and an I/O error has one of its
    // own.
    struct Case {
        int err;
        int notice;
    } cases[] = {{ENOSPC, 13005}, {EDQUOT, 13005}, {EROFS, 13012}, {EACCES, 13012}, {EIO, 13015}};
    Boot();
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    // One panel serves the whole table, as a failed save leaves it open for the next try.
    for (const auto& c : cases) {
        SetAtomicWriteFault(c.err);
        ASSERT_TRUE(TapNode(*world_, "CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Save", 1.f / 60.f));
        Seconds(0.3f);
        EXPECT_EQ(ToastText(), Lang(c.notice)) << std::strerror(c.err);
        EXPECT_EQ(PanelController::Instance().Get<DressPanel>(), panel) << "still dressing";
    }
    SetAtomicWriteFault(0);
}

TEST_F(DressSafety, LeavingAsksEachTimeAndOnlyYesLeavesWithoutSaving) {
    Boot();
    CommonData::Instance().GameData().SetBodySaveSum(2);
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(1102));
    // Long enough to pass the once-a-second draft tick, so there is a draft for the answers to
    // keep or remove.
    Seconds(1.2f);
    ASSERT_TRUE(Exists(LocalDressDraft::kFile));
    const std::string ui = "CanvasRoot/Canvas/DressPanel/UI/";
    auto* tip = world_->Find(ui + "SaveTip");
    EXPECT_TRUE(GroupHidden(tip));
    // No comes first because Yes closes the panel. The second round also shows that an answer of
    // No is not remembered: the question comes again.
    for (const char* answer : {"No", "Yes"}) {
        ASSERT_TRUE(TapNode(*world_, ui + "MenuPanel/LeftBtn/BackBtn", 1.f / 60.f));
        EXPECT_TRUE(GroupShown(tip)) << "before " << answer;
        // Starts before the answer is given, so it catches the log line that the answer causes.
        LogCapture log;
        const int inserts = ads_->insertsAsked;
        ASSERT_TRUE(TapNode(*world_, ui + "SaveTip/bg/" + answer, 1.f / 60.f));
        Seconds(0.1f);
        EXPECT_EQ(ads_->insertsAsked - inserts, std::string(answer) == "Yes" ? 1 : 0) << "an interstitial on leaving only";
        if (std::string(answer) == "No") {
            EXPECT_TRUE(GroupHidden(tip));
            EXPECT_EQ(PanelController::Instance().Get<DressPanel>(), panel) << "still dressing";
            EXPECT_TRUE(Exists(LocalDressDraft::kFile));
            EXPECT_TRUE(EventTempData::Instance().Event_IsFirstClickSaveDBtn());
        } else {
            EXPECT_FALSE(EventTempData::Instance().Event_IsFirstClickSaveDBtn()) << "leaving counts as the first";
            EXPECT_EQ(PanelController::Instance().Get<DressPanel>(), nullptr);
            // The room panel is not available in this scene, so the request for it can be seen
            // only in the log.
            EXPECT_TRUE(log.Contains("no panel named RoomPanel")) << "the room is asked for";
            EXPECT_FALSE(Exists(LocalDressDraft::kFile)) << "left on purpose";
        }
    }
    EXPECT_EQ(CommonData::Instance().GameData().BodySaveSum(), 2);
    EXPECT_TRUE(Saved(3).empty()) << "nothing is saved";
}

TEST_F(DressSafety, TheDollBeingDressedIsKeptAtMostOnceASecondAndOnlyWhenChanged) {
    Boot();
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    Seconds(2.5f);
    EXPECT_FALSE(Exists(LocalDressDraft::kFile)) << "an untouched doll is not worth a draft";
    Seconds(0.5f);  // just past a draft tick
    DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(1102));
    // The change falls just after a tick, so 0.3 s later the next one has not come yet and there
    // must be no file.
    Seconds(0.3f);
    EXPECT_FALSE(Exists(LocalDressDraft::kFile)) << "not on every frame";
    // Counts the writes that waited for the disk. The draft must appear during the next second
    // without raising it, as such a wait would hold up a frame.
    const auto synced = AtomicWritesSynced();
    Seconds(1.f);
    EXPECT_EQ(AtomicWritesSynced(), synced) << "a dressing frame does not wait for the disk";
    auto draft = LocalDataManager::Instance().ReadData<LocalDressDraft>(LocalDressDraft::kFile);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->roleData, (std::vector<int>{101, 1102}));
    // Slot 0 in a draft stands for a new doll; an edit has its own number there.
    EXPECT_EQ(draft->editSlot, 0);
    ASSERT_TRUE(panel->Save(false));
    EXPECT_FALSE(Exists(LocalDressDraft::kFile)) << "saved: nothing left to offer";
}

TEST_F(DressSafety, AWindowClosedWhileDressingOffersTheDollAgain) {
    Boot();
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    Seconds(0.5f);
    DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(1102));
    Seconds(0.1f);
    // The window closes at once: the driver takes focus away before the scene goes.
    const auto synced = AtomicWritesSynced();
    // Losing focus writes the draft at once and without waiting for the tick. Here the write does
    // wait for the disk, so the counter must go up.
    world_->SetFocus(false);
    EXPECT_GT(AtomicWritesSynced(), synced) << "a window that may not come back keeps its draft on the disk";
    // Gone without a close or another frame, so the draft the next run offers can come only from
    // the loss of focus or from before it.
    Vanish();

    Boot();
    panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->DraftOffered());
    PanelController::Instance().Close("MatrixPanel");  // a returning player's title-screen window
    Seconds(0.5f);
    Shot("dress_panel_draft.png");
    Answer("Yes");
    EXPECT_FALSE(panel->DraftOffered());
    EXPECT_EQ(DressRole::_instance->WornIds(), (std::vector<int>{101, 1102}));
    ASSERT_TRUE(panel->Save(false));
    // The continued draft is still a new doll, so it takes the first free number.
    EXPECT_EQ(Saved(1), (std::vector<int>{101, 1102}));
    EXPECT_FALSE(Exists(LocalDressDraft::kFile));
}

// Saves doll `slot` wearing `items`, named `nick`.
void SaveDoll(int slot, std::vector<int32_t> items, const std::string& nick) {
    LocalRoleData old;
    old.SaveNameID = slot;
    old.roleData = std::move(items);
    old.NickName = nick;
    // Works on the files alone and does not touch the count of saved dolls, so tests that need the
    // count to fit set it themselves.
    LocalDataManager::Instance().EnsureFolder("//BodyDir");
    ASSERT_TRUE(LocalDataManager::Instance().SaveData(old, "//BodyDir/BodySave_"));
}

TEST_F(DressSafety, AnEditedDollContinuesAsAnEditAndADiscardedDraftIsGone) {
    Boot();
    SaveDoll(2, {101, 204}, "Mia");
    CommonData::Instance().GameData().SetBodySaveSum(2);
    auto* panel = Open({DressOpenType::Edit, 2});
    ASSERT_TRUE(panel);
    DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(1102));
    Seconds(1.2f);
    // The draft of an edit lies in a file named by its slot, apart from the one for a new doll.
    ASSERT_TRUE(Exists(LocalDressDraft::FileOf(2)));
    Vanish();

    Boot();
    panel = Open({DressOpenType::Edit, 2});
    ASSERT_TRUE(panel && panel->DraftOffered());
    auto* question = world_->Find("CanvasRoot/Canvas/DressPanel/UI/DraftTip/bg/Text")->GetComponent<engine::Text>();
    // The question names the doll by its saved nickname, so the player knows which changes are
    // meant.
    EXPECT_EQ(question->text, "Continue your changes to Mia?");
    PanelController::Instance().Close("MatrixPanel");  // a returning player's title-screen window
    Seconds(0.5f);
    Shot("dress_panel_draft_edit.png");
    Answer("Yes");
    ASSERT_TRUE(panel->Save(false));
    // Compared without order, since the order of the items is not what this check is about.
    EXPECT_THAT(Saved(2), ::testing::UnorderedElementsAre(101, 204, 1102)) << "the edit went back to its own slot";
    EXPECT_TRUE(Saved(3).empty());
    EXPECT_FALSE(Exists(LocalDressDraft::FileOf(2)));

    // A discarded draft is not offered again.
    panel = Open({DressOpenType::Create});
    DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(1102));
    Seconds(1.2f);
    Vanish();
    Boot();
    panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel && panel->DraftOffered());
    EXPECT_EQ(world_->Find("CanvasRoot/Canvas/DressPanel/UI/DraftTip/bg/Text")->GetComponent<engine::Text>()->text,
              Lang(13008));
    // No removes the file and leaves the doll as the opening dressed it, in the default body only.
    Answer("No");
    EXPECT_FALSE(Exists(LocalDressDraft::kFile));
    EXPECT_EQ(DressRole::_instance->WornIds(), (std::vector<int>{101}));
}

TEST_F(DressSafety, ADraftIsOfferedOnlyAtTheOpeningOfItsOwnDollAndNoOtherOpeningOverwritesIt) {
    Boot();
    SaveDoll(1, {101, 204}, "Ann");
    // Without a nickname, so that the question later has to find a name for it from its number.
    SaveDoll(2, {101, 205}, "");
    CommonData::Instance().GameData().SetBodySaveSum(2);
    auto* panel = Open({DressOpenType::Edit, 1});
    ASSERT_TRUE(panel);
    DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(1102));
    Seconds(1.2f);
    Vanish();  // a crash while editing Ann

    // Reads the file anew at each call. A missing one gives an empty list, which fails the
    // comparison just as a changed one does.
    const auto annDraft = [&] {
        std::ifstream in(dir_ / LocalDressDraft::FileOf(1));
        return in ? nlohmann::json::parse(in)["roleData"].get<std::vector<int>>() : std::vector<int>{};
    };
    // Two openings that are not Ann's: an edit of doll 2, then a new doll. Each changes its doll
    // and waits for a draft, which is when a shared file would have lost hers.
    for (DressOpenType other : {DressOpenType::Edit, DressOpenType::Create}) {
        Boot();
        panel = Open({other, 2});
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->DraftOffered()) << "another doll's opening";
        DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(1103));
        Seconds(1.2f);
        Vanish();
        EXPECT_THAT(annDraft(), ::testing::UnorderedElementsAre(101, 204, 1102)) << "Ann's draft is kept as it was";
    }
    // Each opening left a draft of its own: slot 2 for the edit, and slot 0 for the new doll,
    // where the 2 passed along has no effect.
    EXPECT_TRUE(Exists(LocalDressDraft::FileOf(2)));
    EXPECT_TRUE(Exists(LocalDressDraft::FileOf(0)));

    Boot();
    panel = Open({DressOpenType::Edit, 2});
    ASSERT_TRUE(panel && panel->DraftOffered());
    EXPECT_EQ(world_->Find("CanvasRoot/Canvas/DressPanel/UI/DraftTip/bg/Text")->GetComponent<engine::Text>()->text,
              "Continue your changes to Doll 2?")
        << "a doll without a nickname by the name a save gives";
    // Discarding the draft of doll 2 must not touch Ann's, which is offered right afterwards in
    // the same run.
    Answer("No");
    panel = Open({DressOpenType::Edit, 1});
    ASSERT_TRUE(panel && panel->DraftOffered());
    Answer("Yes");
    EXPECT_THAT(DressRole::_instance->WornIds(), ::testing::UnorderedElementsAre(101, 204, 1102));
}

TEST_F(DressSafety, ADraftAnOlderBuildKeptForAnEditMovesToItsDollsOwnFile) {
    Boot();
    SaveDoll(1, {101, 204}, "Ann");
    CommonData::Instance().GameData().SetBodySaveSum(1);
    // A draft in the shared file, with SaveNameID 0, while editSlot says that it belongs to doll
    // 1.
    LocalDressDraft shared;
    shared.SaveNameID = 0;
    shared.editSlot = 1;
    shared.roleData = {101, 204, 1102};
    ASSERT_TRUE(LocalDataManager::Instance().SaveData(shared, LocalDressDraft::kStem));
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->DraftOffered()) << "not a new doll's";
    // The new doll now writes a draft of its own. If Ann's were still in the shared file, this
    // would replace it.
    DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(1103));
    Seconds(1.2f);
    Vanish();
    Boot();
    panel = Open({DressOpenType::Edit, 1});
    // Offered when doll 1 itself is opened, with the item 1102 that only the draft had, so it was
    // moved and not dropped.
    ASSERT_TRUE(panel && panel->DraftOffered());
    Answer("Yes");
    EXPECT_THAT(DressRole::_instance->WornIds(), ::testing::UnorderedElementsAre(101, 204, 1102));
}

}  // namespace

// A doll from a code: a new doll that never brings an item the player has not unlocked.
TEST_F(DressPanelTest, ADollFromACodeSavesAsANewDollOnlyOnceItsLockedItemsAreGone) {
    Boot();
    CommonData::Instance().GameData().SetBodySaveSum(2);
    // 205 is locked until a video is watched and 403 is free, so the doll has one item of each
    // kind.
    constexpr int kVideoItem = 205, kFreeItem = 403;
    LocalRoleData doll;
    doll.HairColor = "5A3D5C";
    doll.NickName = "Lulu";
    doll.roleData = {101, kVideoItem, kFreeItem};
    auto* panel = Open({DressOpenType::Import, doll});
    ASSERT_TRUE(panel);
    ASSERT_TRUE(DressRole::_instance);
    auto worn = DressRole::_instance->WornIds();
    EXPECT_THAT(worn, ::testing::UnorderedElementsAre(101, kVideoItem, kFreeItem)) << "shown worn, locks and all";
    EXPECT_EQ(DressRole::_instance->HairColorID(), "5A3D5C");

    // Saving is refused while a locked item is worn, and the caller gets false. The frames after
    // it let the question show.
    EXPECT_FALSE(panel->Save(false));
    Seconds(0.1f);
    EXPECT_TRUE(GroupShown(world_->Find("CanvasRoot/Canvas/DressPanel/UI/LockedTip")));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "BodyDir" / "BodySave_3.data"));
    // Unlock first: the question goes and nothing is saved.
    ASSERT_TRUE(TapNode(*world_, "CanvasRoot/Canvas/DressPanel/UI/LockedTip/bg/No", 1.f / 60.f));
    EXPECT_TRUE(GroupHidden(world_->Find("CanvasRoot/Canvas/DressPanel/UI/LockedTip")));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "BodyDir" / "BodySave_3.data"));

    // Answering No left the doll as it was, so a second try must ask again. Yes takes the locked
    // item off and then saves.
    EXPECT_FALSE(panel->Save(false));
    ASSERT_TRUE(TapNode(*world_, "CanvasRoot/Canvas/DressPanel/UI/LockedTip/bg/Yes", 1.f / 60.f));
    Seconds(0.2f);
    // Number 3 follows the count of 2, and of the items only the body and the free one are left.
    EXPECT_THAT(Saved(3), ::testing::UnorderedElementsAre(101, kFreeItem));
    std::ifstream in(dir_ / "BodyDir" / "BodySave_3.data");
    EXPECT_EQ(nlohmann::json::parse(in)["NickName"], "Lulu");
    // Showing a locked item on an imported doll must not hand it to the player, so it may not
    // appear among the unlocked ones.
    auto unlocked = CommonData::Instance().GameData().GetDressItem();
    EXPECT_THAT(unlocked, ::testing::Not(::testing::Contains(kVideoItem)));
}

TEST_F(DressPanelTest, ADollFromACodeWearingOnlyOwnedItemsSavesAtOnce) {
    Boot();
    // Unlocked before the opening. The same item that held up the save in the test above now goes
    // through without a question.
    CommonData::Instance().GameData().SetDressItem(205);
    LocalRoleData doll;
    doll.roleData = {101, 205};
    auto* panel = Open({DressOpenType::Import, doll});
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->Save(false));
    Seconds(0.2f);
    EXPECT_THAT(Saved(1), ::testing::UnorderedElementsAre(101, 205));
}

TEST_F(DressPanelTest, ShareCopiesTheCodeOfTheDollOnScreen) {
    Boot();
    // Set before the tap, so the text that Share copies lands in an object the test can read.
    auto clipboard = std::make_shared<platform::FakeClipboard>();
    Tools::Instance().clipboard = clipboard;
    auto* panel = Open({DressOpenType::Create});
    ASSERT_TRUE(panel);
    DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(403));
    Seconds(0.1f);
    ASSERT_TRUE(TapNode(*world_, "CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Share", 1.f / 60.f));
    auto decoded = dollcode::Decode(clipboard->text, dollcode::GameCatalogue());
    ASSERT_TRUE(decoded.doll) << dollcode::ReasonName(decoded.rejection) << " for '" << clipboard->text << "'";
    EXPECT_THAT(decoded.doll->roleData, ::testing::UnorderedElementsAreArray(DressRole::_instance->WornIds()));
    // The same colour; a code writes its digits in upper case, as the mixer saves them.
    EXPECT_EQ(decoded.doll->HairColor, roletint::HexOf(*roletint::ParseHex(DressRole::_instance->HairColorID())));
}

// Where the game has a web address, Share hands over a link to it; the answer decides the toast.
TEST_F(DressSafety, ShareWhereTheGameHasAnAddressHandsOverALink) {
    Boot();
    auto clipboard = std::make_shared<platform::FakeClipboard>();
    auto links = std::make_shared<platform::FakeGameLinks>();
    Tools::Instance().clipboard = clipboard;
    Tools::Instance().gameLinks = links;
    ASSERT_TRUE(Open({DressOpenType::Create}));
    // A named empty string, so that both sides of the conditional in the toast check have the same
    // type.
    const std::string none;
    // The quiet answers first: a toast, once shown, keeps its text.
    const struct {
        platform::LinkShared how;
        int toast;  // 0: none
    } cases[] = {{platform::LinkShared::Shared, 0},
                 {platform::LinkShared::Cancelled, 0},
                 {platform::LinkShared::Copied, 16061},
                 {platform::LinkShared::Failed, 16062}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        const size_t before = links->shared.size();
        ASSERT_TRUE(TapNode(*world_, "CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Share", 1.f / 60.f));
        // One more than before, so each tap hands over exactly one link.
        ASSERT_EQ(links->shared.size(), before + 1);
        const std::string& url = links->shared.back();
        // The link must begin with the game's address followed by "#doll="; the search at position
        // 0 finds it only there.
        ASSERT_EQ(url.rfind(links->address + "#doll=", 0), 0u) << url;
        // The code is taken out of the full link first, then decoded, and must give the doll now
        // on screen.
        auto decoded = dollcode::Decode(dollcode::CodeFromText(url), dollcode::GameCatalogue());
        ASSERT_TRUE(decoded.doll) << url;
        EXPECT_THAT(decoded.doll->roleData, ::testing::UnorderedElementsAreArray(DressRole::_instance->WornIds()));
        // The game leaves the clipboard alone in each of the cases, also where the answer will be
        // that the link was copied.
        EXPECT_EQ(clipboard->text, "") << "the page copies the link itself when it must";
        // The answer comes through a callback kept by the fake, so the test decides the outcome
        // after the link has been handed over. Only Copied and Failed lead to a message.
        links->answers.back()(c.how);
        Seconds(0.1f);
        EXPECT_EQ(ToastText(), c.toast ? Lang(c.toast) : none);
    }
}
