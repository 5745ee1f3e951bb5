// Undo and redo on the dress screen, and locks for random outfits, in the real main scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "ads/AdsController.h"
#include "core/MainScene.h"
#include "core/PanelController.h"
#include "data/CommonData.h"
#include "data/LocalPrefs.h"
#include "dress_fixture.h"
#include "dressup/CustomColor.h"
#include "dressup/DressHistory.h"
#include "dressup/DressLocks.h"
#include "dressup/DressPanel.h"
#include "dressup/DressSetup.h"
#include "dressup/SelectData.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "support/scene_input.h"

// Readable failures: the worn IDs and the colours.
void PrintTo(const DressLook& look, std::ostream* os) {
    *os << "{worn:";
    for (int id : look.worn) *os << ' ' << id;
    *os << "; hair " << look.hair << "; body " << look.body << '}';
}

namespace {

// The members are public because the step lambdas reach them through a DressHistoryTest reference,
// which protected access from the class that TEST_F derives would not allow.
class DressHistoryTest : public ::testing::Test {
public:
    void SetUp() override {
        // The process ID and the test name keep the folders of tests running side by side apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("dress_history_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process ID would bring its prefs and saves
        // into this test, so it goes first.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The game stops before its folder is removed, since closing the panel still runs game
        // code on that folder.
        Stop();
        std::filesystem::remove_all(dir_);
    }
    // Boots the main scene with seed `seed` and opens a new doll.
    void Open(uint64_t seed = 7) {
        // Stopping first lets one test call Open again and again, as the loop over step cases
        // does. Only the scene and the singletons start afresh: the data folder is cleared in
        // SetUp, so stored prefs carry over.
        Stop();
        engine::WorldOptions options;
        options.assetsDir = ATELIER_TEST_ASSETS;
        options.seed = seed;
        world_ = std::make_unique<engine::World>(options);
        GameSettings settings;
        settings.dataDir = dir_.string();
        settings.headless = true;
        settings.language = 10;
        InstallDressUp();
        ASSERT_TRUE(BuildMainScene(*world_, settings));
        Seconds(1);
        // Put in after the scene is built and before the panel opens. FakeAds pays at once by
        // default, so a video asked for by a draw refills the counter within the same action.
        AdsController::Instance().AdsInstance = std::make_unique<FakeAds>();
        PanelController::Instance().Open<DressPanel>({DressOpenType::Create});
        // The panel opens over many frames, so about 150 of them pass before it is looked up.
        Seconds(2.5f);
        panel_ = PanelController::Instance().Get<DressPanel>();
        ASSERT_TRUE(panel_);
        // Both this pointer and panel_ point into the scene, so they hold only until the next Stop
        // or Open.
        history_ = panel_->panelTransform->GetComponent<DressHistory>();
        ASSERT_TRUE(history_);
    }
    void Stop() {
        // The first Open of a test comes here with no world yet, and Seconds would step a null
        // pointer.
        if (world_) {
            // The panel closes while its world still runs, and the frames after it let whatever
            // the closing started come to its end.
            if (DressPanel::Instance) PanelController::Instance().Close(DressPanel::kName);
            Seconds(0.1f);
        }
        // The singletons outlive the world, so they are reset as well. Otherwise the next Open
        // would begin with the dress data and the panel records of this run.
        world_.reset();
        DressFixture::ResetSingletons();
        DressData::Reset();
        PanelController::Reset();
    }
    // Steps whole frames of 1/60 s, with a duration rounded up: any time above zero runs at least
    // one frame, and 0.1 s is about six.
    void Seconds(float s) {
        for (float t = 0; t < s; t += 1.f / 60.f) world_->Step(1.f / 60.f);
    }
    // A press and release where nothing takes it: the boundary a player's next gesture makes.
    void Press() {
        world_->PushInput({engine::InputEvent::Kind::PointerDown, {300, 300}, {}, {}});
        world_->PushInput({engine::InputEvent::Kind::PointerUp, {300, 300}, {}, {}});
        Seconds(0.05f);
    }
    // One player action: a press, the action, time for its waits to land.
    void Act(const std::function<void()>& action) {
        // Click and ClickButton call the handlers directly and send no pointer event, so this
        // press is what separates one step from the next. Whatever a single action does is
        // therefore one step: both clicks of "take off everything" go back with one Undo.
        Press();
        action();
        Seconds(0.2f);
    }
    // Goes to the handler a tap on the item reaches. It toggles: a second click on a worn item
    // takes it off, which the case "an item off" uses.
    void Click(int id) { DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(id)); }
    void ClickButton(const char* path) {
        auto* node = panel_->FindInView(path);
        ASSERT_TRUE(node) << path;
        node->GetComponent<engine::Button>()->Click();
    }
    // This only starts the routine, which needs frames to finish. Callers wrap it in Act, whose
    // wait gives them.
    void Random() { world_->routines().Start(this, DressPanel::RandomDress()); }
    engine::Button* Button(const char* path) { return panel_->FindInView(path)->GetComponent<engine::Button>(); }
    // The doll's views, sorted: what the player sees, not only the bookkeeping.
    std::vector<int> Views() {
        // Sorted because the views are compared as a set: an undo may put the same items back in
        // another order.
        auto ids = DressRole::_instance->WornIds();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Worn IDs by category, bodies left out.
    std::map<BigEquipType, std::vector<int>> ByCategory() {
        // An entry is made only when an item is pushed, so a category with nothing on has no key
        // at all. The checks with count rely on this.
        std::map<BigEquipType, std::vector<int>> out;
        for (auto& [type, group] : DressData::Instance().DressThumbItemDict())
            for (auto& [slot, item] : group)
                if (type != BigEquipType::Body) out[type].push_back(item->m_table.ID);
        return out;
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::World> world_;
    DressPanel* panel_ = nullptr;
    DressHistory* history_ = nullptr;
};

// One row of the undo table. A null `before` means the step starts from a newly opened doll.
struct StepCase {
    const char* name;
    std::function<void(DressHistoryTest&)> before;  // sets the doll up (not part of the step)
    // Runs inside one Act and has to change the look, or the test stops at the check made for
    // that.
    std::function<void(DressHistoryTest&)> step;
};

TEST_F(DressHistoryTest, UndoPutsBackTheDollBeforeEachKindOfStepAndRedoTheDollAfter) {
    const StepCase cases[] = {
        {"an item on", nullptr, [](DressHistoryTest& t) { t.Click(403); }},
        {"an item off", [](DressHistoryTest& t) { t.Click(403); },
         [](DressHistoryTest& t) { t.Click(403); }},
        {"an item replaced in its slot", [](DressHistoryTest& t) { t.Click(403); },
         [](DressHistoryTest& t) { t.Click(404); }},
        {"a dress taking a skirt off", [](DressHistoryTest& t) { t.Click(1002); },
         [](DressHistoryTest& t) { t.Click(1103); }},
        {"another body", nullptr, [](DressHistoryTest& t) { t.Click(104); }},
        {"a random outfit", [](DressHistoryTest& t) { t.Click(403); },
         [](DressHistoryTest& t) { t.Random(); }},
        {"a hair swatch",
         [](DressHistoryTest&) { DressData::Instance().DressHorizontal().at(BigEquipType::FrontHair)->OnClickItem(); },
         [](DressHistoryTest& t) { t.ClickButton("UI/Scroll/ColorPanel/Grid/Color_108"); }},
        {"a mixed hair colour", nullptr,
         [](DressHistoryTest&) {
             // A new doll's hair is 5b3a29, whose red part is not 0, so any mix saved with red at
             // 0 is a real change and gives a step to undo.
             auto* mixer = CustomColor::_instance;
             mixer->Open();
             mixer->ColorRChange(0.f);
             mixer->Save();
         }},
        {"take off everything",
         [](DressHistoryTest& t) {
             // Two separate clicks with frames between them, so that the step under test has more
             // than one item to take off and Undo more than one to bring back.
             t.Click(403);
             t.Seconds(0.1f);
             t.Click(1103);
         },
         [](DressHistoryTest& t) {
             // The first button only asks; the outfit comes off with Yes. Both belong to the same
             // action, so the question leaves no step of its own.
             t.ClickButton("UI/Scroll/Delete");
             t.ClickButton("UI/DeleteTip/bg/Yes");
         }},
        {"a book's outfit", nullptr,
         [](DressHistoryTest&) {
             // Takes whichever book comes first in the table, so the case does not depend on a
             // certain book ID.
             const auto& book = CommonData::Instance().BookTable.begin()->second;
             DressRole::_instance->CreateByBook(book.ID);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so no steps or clothes of the case before are left in the
        // history.
        Open();
        // The preparation is an action of its own. The press that opens the next Act closes it, so
        // one Undo stops at `before` and does not run on to the bare doll.
        if (c.before) Act([&] { c.before(*this); });
        const DressLook before = DressHistory::Look();
        const auto viewsBefore = Views();
        Act([&] { c.step(*this); });
        const DressLook after = DressHistory::Look();
        // With a step that did nothing, the undo checks would compare a look with itself or undo
        // something else, so the test stops here.
        ASSERT_NE(after, before) << "the step changed nothing";
        EXPECT_TRUE(history_->CanUndo());

        ASSERT_TRUE(history_->Undo());
        Seconds(0.1f);
        EXPECT_EQ(DressHistory::Look(), before);
        EXPECT_EQ(Views(), viewsBefore);
        const auto worn = ByCategory();
        // A category's clear item must be marked exactly when nothing of that category is worn.
        // For example, undoing a dress that took a skirt off must unmark the skirt's clear item
        // and mark the dress's again.
        for (const auto& [key, row] : CommonData::Instance().DressPath) {
            const auto type = BigEquipType(row.ID);
            auto* clear = DressData::Instance().ClearItem(type);
            if (type == BigEquipType::Body || !clear) continue;
            EXPECT_EQ(clear->IsSelectedLook(), !worn.count(type)) << "clear item of category " << row.ID;
        }
        // The worn body too: its clear item is the body itself.
        for (auto& [type, group] : DressData::Instance().DressThumbItemDict())
            for (auto& [slot, item] : group) EXPECT_TRUE(item->IsSelectedLook()) << "worn item " << item->m_table.ID;
        EXPECT_TRUE(history_->CanRedo());

        ASSERT_TRUE(history_->Redo());
        Seconds(0.1f);
        EXPECT_EQ(DressHistory::Look(), after);
        // Only one step was undone, so one Redo uses up everything there was to redo.
        EXPECT_FALSE(history_->CanRedo());
    }
}

TEST_F(DressHistoryTest, ARandomOutfitIsOneStepSoUndoIsTheWayBackToThePreviousOutfit) {
    Open();
    std::vector<DressLook> outfits;
    // Three draws are as many as the free counter holds; a fourth would play the video and dress
    // nothing, leaving no new outfit to compare.
    for (int i = 0; i < 3; ++i) {
        Act([&] { Random(); });
        outfits.push_back(DressHistory::Look());
    }
    // The doll wears outfits[2] here, so the first Undo leads to outfits[1], the second to
    // outfits[0], and the Redo forward to outfits[1] again.
    ASSERT_TRUE(history_->Undo());
    EXPECT_EQ(DressHistory::Look(), outfits[1]);
    ASSERT_TRUE(history_->Undo());
    EXPECT_EQ(DressHistory::Look(), outfits[0]);
    ASSERT_TRUE(history_->Redo());
    EXPECT_EQ(DressHistory::Look(), outfits[1]);
    // The fallback of 3 is what a missing entry would return, so 0 shows both that the three draws
    // were stored and that moving through the history did not write the counter back.
    EXPECT_EQ(LocalPrefs::Instance().GetInt("RadomTimes", 3), 0) << "undo gives no draw back";
}

TEST_F(DressHistoryTest, ANewChangeAfterAnUndoDropsTheRedoSteps) {
    Open();
    Act([&] { Click(403); });
    Act([&] { Click(1103); });
    ASSERT_TRUE(history_->Undo());
    Seconds(0.1f);
    ASSERT_TRUE(history_->CanRedo());
    // At this point only 403 is worn and the dress 1103 waits as the redo step. Putting on 1302
    // starts another branch, so that step has to go.
    Act([&] { Click(1302); });
    EXPECT_FALSE(history_->CanRedo());
    EXPECT_FALSE(history_->Redo());
    const auto worn = DressHistory::Look().worn;
    EXPECT_TRUE(std::count(worn.begin(), worn.end(), 1302));
    EXPECT_FALSE(std::count(worn.begin(), worn.end(), 1103)) << "the undone dress stays off";
}

TEST_F(DressHistoryTest, ButtonsAreGreyedWithNothingToUndoOrRedoAndTheOpeningIsNoStep) {
    Open();
    auto* undo = Button(DressHistory::kUndoPath);
    auto* redo = Button(DressHistory::kRedoPath);
    EXPECT_FALSE(undo->interactable) << "dressing the default body is not a step";
    EXPECT_FALSE(redo->interactable);
    // The grey face is made by the image's alpha, which is below 1 while the button is off and
    // exactly 1 while it is on.
    EXPECT_LT(undo->GetNode().GetComponent<engine::Image>()->color.a, 1.f);
    Act([&] { Click(403); });
    EXPECT_TRUE(undo->interactable);
    EXPECT_EQ(undo->GetNode().GetComponent<engine::Image>()->color.a, 1.f);
    EXPECT_FALSE(redo->interactable);
    // Through the real buttons, as a player taps them.
    ASSERT_TRUE(TapNode(*world_, "CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Undo", 1.f / 60.f));
    Seconds(0.1f);
    EXPECT_FALSE(undo->interactable);
    EXPECT_TRUE(redo->interactable);
    ASSERT_TRUE(TapNode(*world_, "CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Redo", 1.f / 60.f));
    Seconds(0.1f);
    const auto worn = DressHistory::Look().worn;
    EXPECT_TRUE(std::count(worn.begin(), worn.end(), 403));
    EXPECT_TRUE(undo->interactable);
    EXPECT_FALSE(redo->interactable);
}

TEST_F(DressHistoryTest, ShortcutKeysUndoAndRedo) {
    Open();
    Act([&] { Click(403); });
    const auto dressed = DressHistory::Look();
    // Each round ends with the redo, so the second key starts from the same dressed doll and
    // undoes the same step.
    for (const char* redoKey : {"ctrl+shift+z", "ctrl+y"}) {
        SCOPED_TRACE(redoKey);
        world_->PushInput({engine::InputEvent::Kind::Key, {}, {}, "ctrl+z"});
        Seconds(0.05f);
        EXPECT_NE(DressHistory::Look(), dressed);
        world_->PushInput({engine::InputEvent::Kind::Key, {}, {}, redoKey});
        Seconds(0.05f);
        EXPECT_EQ(DressHistory::Look(), dressed);
    }
}

TEST_F(DressHistoryTest, ShortcutKeysGoToTheTopmostWindowOnly) {
    Open();
    Act([&] { Click(403); });
    const auto dressed = DressHistory::Look();
    // Both buttons open a question window over the doll, and both are answered with No, so the
    // outfit is the same for the next round and for the last check.
    for (const char* question : {"UI/Scroll/Delete", "UI/MenuPanel/LeftBtn/BackBtn"}) {
        SCOPED_TRACE(question);
        ClickButton(question);
        Seconds(0.05f);
        world_->PushInput({engine::InputEvent::Kind::Key, {}, {}, "ctrl+z"});
        Seconds(0.05f);
        EXPECT_EQ(DressHistory::Look(), dressed) << "the question window is on top";
        // The loop variable is a plain character pointer, so it is turned into a string to compare
        // the text and not the address.
        ClickButton(std::string(question) == "UI/Scroll/Delete" ? "UI/DeleteTip/bg/No" : "UI/SaveTip/bg/No");
        Seconds(0.05f);
    }
    // The same key with no window on top must work. Without this the loop would also pass if the
    // shortcut did nothing anywhere.
    world_->PushInput({engine::InputEvent::Kind::Key, {}, {}, "ctrl+z"});
    Seconds(0.05f);
    EXPECT_NE(DressHistory::Look(), dressed) << "with the questions gone the doll takes the shortcut";
}

TEST_F(DressHistoryTest, AtLeastAHundredStepsAreKept) {
    Open();
    const auto first = DressHistory::Look();
    // The colours alternate, 445566 for even i and 112233 for odd i, so each of the 150 calls is a
    // real change. The press before each one makes it a step of its own.
    for (int i = 0; i < 150; ++i) {
        Press();
        DressRole::_instance->SetHairColorID(i % 2 ? "112233" : "445566");
    }
    // No frame runs after the last colour, so Undo has to count a change that no later press has
    // closed.
    int undone = 0;
    while (history_->Undo()) ++undone;
    EXPECT_EQ(undone, 150);
    EXPECT_EQ(DressHistory::Look(), first);
}

// The categories of each random outfit drawn from seed 11, bodies left out.
class LockTest : public DressHistoryTest {
protected:
    std::vector<std::map<BigEquipType, std::vector<int>>> Draws(const std::function<void()>& setUp, int count) {
        Open(11);
        setUp();
        // Only the draws that follow use the random source.
        SelectData::Instance().SetRandom(&rng_);
        std::vector<std::map<BigEquipType, std::vector<int>>> out;
        for (int i = 0; i < count; ++i) {
            // Each draw takes one from the counter. Without the refill the fourth draw would go to
            // the video and leave the outfit as it was.
            LocalPrefs::Instance().SetInt("RadomTimes", 3);
            Act([&] { Random(); });
            out.push_back(ByCategory());
        }
        // SelectData holds a pointer to a member of this test, so it is taken back before the test
        // object goes away.
        SelectData::Instance().SetRandom(nullptr);
        return out;
    }
    // The tests set this to a new Random(11) before each series, so two series start from the same
    // numbers.
    engine::Random rng_{11};
};

TEST_F(LockTest, LockedCategoriesKeepTheirItemOrEmptinessWhileTheOthersFollowThePlans) {
    constexpr int kDraws = 24;  // all before the air drop, which draws too, opens
    rng_ = engine::Random(11);
    const auto free = Draws([] {}, kDraws);
    // Starting again from the same seed makes draw i here comparable with draw i of the free
    // series. Locks that changed how many numbers a draw uses would shift the later draws and show
    // up as differences.
    rng_ = engine::Random(11);
    const auto locked = Draws(
        [&] {
            Act([&] { Click(205); });  // front hair kept
            dresslocks::SetLocked(BigEquipType::FrontHair, true);
            dresslocks::SetLocked(BigEquipType::Skirt, true);  // kept empty
        },
        kDraws);
    int dressesDrawn = 0;
    for (int i = 0; i < kDraws; ++i) {
        SCOPED_TRACE(i);
        auto hair = locked[i].find(BigEquipType::FrontHair);
        ASSERT_NE(hair, locked[i].end());
        // The hair drawn for this outfit is not added next to the kept one: 205 is the only front
        // hair.
        EXPECT_EQ(hair->second, std::vector<int>{205});
        auto skirt = locked[i].find(BigEquipType::Skirt);
        EXPECT_TRUE(skirt == locked[i].end() || skirt->second.empty());
        // Every other category is exactly what the same draw gives without locks.
        auto expected = free[i];
        // The two locked categories are taken out of both sides, as they are the ones allowed to
        // differ.
        expected.erase(BigEquipType::FrontHair);
        expected.erase(BigEquipType::Skirt);
        auto got = locked[i];
        got.erase(BigEquipType::FrontHair);
        got.erase(BigEquipType::Skirt);
        std::erase_if(expected, [](auto& e) { return e.second.empty(); });
        std::erase_if(got, [](auto& e) { return e.second.empty(); });
        EXPECT_EQ(got, expected);
        // Adds 1 for each free draw with a dress. The sum must be above 0, or the comparison would
        // never have covered an outfit with a dress while the skirt is locked empty.
        dressesDrawn += expected.count(BigEquipType::Dress);
    }
    EXPECT_GT(dressesDrawn, 0) << "the draws never met plan C";
}

TEST_F(LockTest, AKeptItemLeavesNoRoomForADrawnItemOfItsSlot) {
    // A kept skirt and a drawn dress share the lower-body slot: the dress is left out.
    rng_ = engine::Random(11);
    const auto draws = Draws(
        [&] {
            Act([&] { Click(1002); });
            dresslocks::SetLocked(BigEquipType::Skirt, true);
        },
        24);
    for (const auto& draw : draws) {
        // at() throws when the skirt is missing, which fails the test as well, so a lost skirt
        // cannot slip through.
        EXPECT_EQ(draw.at(BigEquipType::Skirt), std::vector<int>{1002});
        EXPECT_FALSE(draw.count(BigEquipType::Dress) && !draw.at(BigEquipType::Dress).empty());
        EXPECT_FALSE(draw.count(BigEquipType::Trosers) && !draw.at(BigEquipType::Trosers).empty());
    }
}

TEST_F(LockTest, LocksLeaveTheFreeDrawCounterAndTheVideoRefillAlone) {
    Open();
    const char* lock = "CanvasRoot/Canvas/DressPanel/UI/Scroll/Horizontal/Viewport/mask/Content/Tab_FrontHair/Lock";
    auto* lockImage = world_->Find(lock)->GetComponent<engine::Image>();
    ASSERT_TRUE(lockImage->sprite);
    EXPECT_EQ(lockImage->sprite->Name(), "lock_open");
    ASSERT_TRUE(TapNode(*world_, lock, 1.f / 60.f));
    EXPECT_TRUE(dresslocks::IsLocked(BigEquipType::FrontHair)) << "the tab's lock toggles";
    ASSERT_TRUE(lockImage->sprite);
    EXPECT_EQ(lockImage->sprite->Name(), "lock") << "and shows it";
    // The counter starts at 3 and runs 2, 1, 0 as it does without locks: a locked category neither
    // saves a draw nor costs one.
    for (int left = 2; left >= 0; --left) {
        Act([&] { Random(); });
        EXPECT_EQ(panel_->freeTimes, left);
    }
    const auto before = DressHistory::Look();
    Act([&] { Random(); });
    EXPECT_EQ(panel_->freeTimes, 3) << "the video refills";
    EXPECT_EQ(DressHistory::Look(), before) << "and dresses nothing";
    // The lock stands on a tab that random outfits can change; the body tab has the node too, but
    // it is switched off.
    EXPECT_EQ(DressData::Instance().DressHorizontal().at(BigEquipType::FrontHair)->transform->Find("Lock")->ActiveSelf(), true);
    EXPECT_FALSE(DressData::Instance().DressHorizontal().at(BigEquipType::Body)->transform->Find("Lock")->ActiveSelf())
        << "no outfit plan draws a body: its lock would do nothing";
}

}  // namespace
