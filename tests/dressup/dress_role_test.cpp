// The dressed character: layer order, view reuse, the worn-view map, tints, frames, saves.
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "dress_fixture.h"
#include "dressup/RoleTint.h"
#include "engine/scene/Graphic.h"

namespace {

using RoleTest = DressFixture;

// Containers() returns the layers as text, and a text sort would put "12" before "5" and "8". The
// expected "5", "8", "12" therefore also shows that layers compare as numbers. WornIds() must
// follow the same order and not the put-on order 1302, 402, 702.
TEST_F(RoleTest, ContainersStandInAscendingLayerOrderWhateverThePutOnOrder) {
    role_->CreateItem(1302);  // shoes, layer 5
    role_->CreateItem(402);   // eye, layer 12
    role_->CreateItem(702);   // waistcoat, layer 8
    EXPECT_EQ(Containers(), (std::vector<std::string>{"5", "8", "12"}));
    EXPECT_EQ(role_->WornIds(), (std::vector<int>{1302, 702, 402}));
}

TEST_F(RoleTest, AnItemWhosePictureFailedDrawsNothing) {
    // The item view is a plain screen-sized image until its picture arrives; a picture
    // refused as damaged once left that white box over the whole doll.
    auto node = dressup::CreateView(DressRole::kItemTemplate, stage_.get());
    ASSERT_TRUE(node);
    // The template may already carry a RoleItem; it is reused then, so the node does not end up
    // with two of them.
    RoleItem* item = node->GetComponent<RoleItem>() ? node->GetComponent<RoleItem>() : node->AddComponent<RoleItem>();
    item->SetSprite(nullptr);
    // Only the area is checked, so one side of zero is enough to draw nothing.
    EXPECT_EQ(node->Size().x * node->Size().y, 0.f);
    RoleItem* worn = role_->CreateItem(702);
    ASSERT_TRUE(worn);
    // The size is copied before the null picture is set, because GetNode() would later give the
    // changed node. This view has had its picture, unlike the bare template view above, so the
    // same call must leave its size alone.
    const engine::Vec2 size = worn->GetNode().Size();
    worn->SetSprite(nullptr);
    EXPECT_EQ(worn->GetNode().Size().x, size.x) << "a view showing a picture keeps it";
}

TEST_F(RoleTest, ALayerReusesItsViewAndTheMapFollowsExactly) {
    // Items 702 and 703 both belong to layer 8. Since the second CreateItem returns the same view,
    // the map has to drop key 702 and gain 703 for one and the same pointer, and m_table has to
    // switch with it.
    RoleItem* first = role_->CreateItem(702);
    RoleItem* second = role_->CreateItem(703);
    auto& map = DressData::Instance().RoleItemDict();
    EXPECT_EQ(first, second) << "same layer: same view";
    EXPECT_FALSE(map.count(702));
    EXPECT_EQ(map.at(703), second);
    EXPECT_EQ(second->m_table.ID, 703);

    role_->RemoveItem(703);
    // The removed view goes with the next frame, so the map and the child count are read only
    // after one frame has run.
    Frames(1);
    EXPECT_TRUE(map.empty()) << "a destroyed view leaves the map";
    EXPECT_EQ(Containers(), (std::vector<std::string>{"8"})) << "the emptied container stays";
    EXPECT_EQ(role_->GetNode().Find("8")->ChildCount(), 0u);

    role_->CreateItem(704);
    EXPECT_EQ(Containers(), (std::vector<std::string>{"8"})) << "no second container for the layer";
    EXPECT_EQ(map.at(704)->m_table.ID, 704);
}

// RemoveItem leaves the old view in place until the frame ends, and CreateItem must look past it.
// When the old view is finally destroyed, its clean-up must not take the new entry out of the map.
// The pointer in old is only compared, not followed, after the removal.
TEST_F(RoleTest, PutOnInTheFrameOfATakeOffGetsAFreshView) {
    RoleItem* old = role_->CreateItem(702);
    role_->RemoveItem(702);
    RoleItem* fresh = role_->CreateItem(703);
    EXPECT_NE(old, fresh) << "the view on its way out is not reused";
    Frames(1);
    auto& map = DressData::Instance().RoleItemDict();
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at(703), fresh);
    EXPECT_EQ(role_->WornIds(), (std::vector<int>{703}));
}

TEST_F(RoleTest, HairTakesTheStoredColourAndLightsStayUntinted) {
    role_->SetHairColorID("FF0000");  // no hair worn yet: only stored
    EXPECT_EQ(role_->HairColorID(), "FF0000");
    // The colour was stored before either hair was worn, so CreateItem itself has to apply it to
    // the front hair (202) and to the back hair (302).
    role_->CreateItem(202);
    role_->CreateItem(302);
    const engine::Color red{1, 0, 0, 1};
    ASSERT_TRUE(role_->FrontHairImage() && role_->BackHairImageRef());
    EXPECT_EQ(role_->FrontHairImage()->color, red);
    EXPECT_EQ(role_->BackHairImageRef()->color, red);
    auto& front = DressData::Instance().RoleItemDict().at(202)->GetNode();
    ASSERT_EQ(front.ChildCount(), 1u);
    // This pointer is used again after the second colour change. Recolouring must therefore tint
    // the existing views and not rebuild them.
    auto* light = front.Child(0)->GetComponent<engine::Image>();
    EXPECT_EQ(light->color, engine::Color::White());

    // The code is given in lower case here and in upper case above; both forms must parse.
    role_->SetHairColorID("00ff00");
    EXPECT_EQ(role_->FrontHairImage()->color, (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(light->color, engine::Color::White());
}

TEST_F(RoleTest, HandOverlayFollowsTheWornBodyColour) {
    role_->CreateItem(101);   // skin colour 1
    role_->CreateItem(1602);  // a bag: the hand point
    ASSERT_TRUE(role_->HandImage());
    EXPECT_EQ(role_->HandImage()->color, roletint::BodyColor(1));
    EXPECT_TRUE(role_->HandImage()->enabled) << "the bag has a line picture";
    // Only the body changes here. The hand image belonging to the bag that is already worn must
    // take the new skin colour without the bag being put on again.
    role_->CreateItem(103);
    EXPECT_EQ(role_->BodyColorID(), 3);
    EXPECT_EQ(role_->HandImage()->color, roletint::BodyColor(3));
    // If both colours were equal, the two checks above would pass even when the hand kept its
    // first tint.
    EXPECT_NE(roletint::BodyColor(1), roletint::BodyColor(3));
}

// The first frame has the bare ID and the later ones a suffix from _1 up. Yoyo runs up and back
// without repeating the turning frame, so 4 frames give 2 * 4 - 1 = 7 names and 1 frame gives 1.
// None gives an empty list even with 4 frames in the record.
TEST(RoleFrames, NamesForEachAnimationKind) {
    struct Case {
        AnimType type;
        int frames;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {AnimType::None, 4, {}},
        {AnimType::Restar, 3, {"1506", "1506_1", "1506_2"}},
        {AnimType::Yoyo, 1, {"1506"}},
        {AnimType::Yoyo, 4, {"1506", "1506_1", "1506_2", "1506_3", "1506_2", "1506_1", "1506"}},
    };
    for (const auto& c : cases) {
        DressJsonObject record;
        record.ID = 1506;
        record.aminType = c.type;
        record.num_frames = c.frames;
        EXPECT_EQ(RoleItem::FrameNames(record), c.names) << int(c.type) << " x" << c.frames;
    }
}

TEST_F(RoleTest, AnimatedItemStepsThroughItsFramesThenPauses) {
    auto* record = CommonData::Instance().DressTableData().find(1506);
    ASSERT_TRUE(record && record->aminType != AnimType::None);
    RoleItem* view = role_->CreateItem(1506);
    Frames(1);
    ASSERT_FALSE(view->frameStrArr.empty());
    // A set is enough because only the appearance of each picture counts here, not its order or
    // timing.
    std::set<std::string> shown;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        shown.insert(view->image->SpriteName());
    }
    for (const auto& name : view->frameStrArr) EXPECT_TRUE(shown.count(name)) << name;
}

// Guards the pass count and the pause of the frame routine: loop_Sum passes of every
// frame, tim_frames apart, then tim_Delay seconds on the last picture, then again.
TEST_F(RoleTest, AnimatedItemRunsItsPassesThenHoldsForTheDelay) {
    const auto* record = CommonData::Instance().DressTableData().find(1506);
    // The sums below rest on these table values: the factor 2 in 2 * len is loop_Sum, and the
    // pause has to be long enough to probe inside it.
    ASSERT_TRUE(record && record->loop_Sum == 2 && record->tim_Delay > 1.f);
    RoleItem* view = role_->CreateItem(1506);
    std::vector<std::pair<double, std::string>> samples;  // game time, picture shown
    for (int i = 0; i < 60 * 8; ++i) {
        Frames(1);
        samples.push_back({world_->time().time, view->image->SpriteName()});
    }
    const auto& frames = view->frameStrArr;
    const int len = int(frames.size());
    ASSERT_GE(len, 3);
    // Samples are in time order, so the first one at or after t is the picture shown then. The
    // text for a time past the end matches no frame name, so a run that is too short fails the
    // comparison.
    auto nameAt = [&](double t) {
        for (const auto& [at, name] : samples)
            if (at >= t) return name;
        return std::string("(past the end)");
    };
    // The change to the second picture can be seen in the samples, while the start of the first
    // one may lie before them. All later times are counted from this moment.
    double t1 = -1;  // when the second picture first shows
    for (const auto& [at, name] : samples)
        if (name == frames[1]) { t1 = at; break; }
    ASSERT_GE(t1, 0);
    const double step = record->tim_frames;
    // Each slot is probed at its middle, so a change seen one frame late does not matter. With len
    // 3, k runs from 1 to 5 and expects frames 1, 2, 0, 1, 2.
    for (int k = 1; k < 2 * len; ++k)
        EXPECT_EQ(nameAt(t1 + (k - 1) * step + step / 2), frames[k % len]) << "slot " << k;
    // The last slot, 2 * len - 1, ends here. With len 3 that is t1 plus 5 steps.
    const double pauseFrom = t1 + (2 * len - 1) * step;
    for (double d : {0.2, 0.35, 0.5, 0.8, 1.2})
        EXPECT_EQ(nameAt(pauseFrom + d), frames[len - 1]) << "still paused " << d << " s in";
    // One cycle is both passes plus the delay. With len 3 that is 6 steps and tim_Delay, after
    // which the second picture shows again.
    const double cycle = 2 * len * step + record->tim_Delay;
    EXPECT_EQ(nameAt(t1 + cycle + step / 2), frames[1]) << "the next cycle starts after the pause";
}

TEST_F(RoleTest, SaveWritesWornIdsInLayerOrderWithHairColour) {
    role_->CreateItem(1102);  // dress, layer 9
    role_->CreateItem(402);   // eye, layer 12
    role_->CreateItem(101);   // body, layer 3
    role_->SetHairColorID("A3435B");
    // SaveRole takes the save number from here, which gives the file name BodySave_4 and the
    // SaveNameID in it.
    CommonData::Instance().currentSaveID = 4;
    role_->SaveRole();
    std::ifstream in(dataDir_ / "BodyDir" / "BodySave_4.data");
    ASSERT_TRUE(in.good());
    auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["roleData"], nlohmann::json::array({101, 1102, 402}));
    EXPECT_EQ(j["HairColor"], "A3435B");
    EXPECT_EQ(j["BodyColor"], 1);
    EXPECT_EQ(j["SaveNameID"], 4);
}

TEST_F(RoleTest, RebuildingFromASaveWearsItsItemsAndSkipsUnknownIds) {
    LocalRoleData record;
    record.SaveNameID = 3;
    // 99999 has no item behind it. It sits in the middle so that the ids after it show that
    // loading carries on.
    record.roleData = {101, 99999, 1102, 402};
    record.HairColor = "00FF00";
    ASSERT_TRUE(LocalDataManager::Instance().EnsureFolder("BodyDir"));
    // Only the start of the path is passed; the number 3 that CreateBuyLocalData looks for comes
    // from SaveNameID.
    ASSERT_TRUE(LocalDataManager::Instance().SaveData(record, "//BodyDir/BodySave_"));
    role_->CreateBuyLocalData(3);
    EXPECT_EQ(role_->WornIds(), (std::vector<int>{101, 1102, 402}));
    EXPECT_EQ(role_->HairColorID(), "00FF00");
    // Rebuilding also has to bring the selection up to date: the dress counts as worn in its
    // category at layer 9, and its item shows the selected look.
    EXPECT_EQ(Worn(BigEquipType::Dress, 9), Item(1102));
    EXPECT_TRUE(Item(1102)->IsSelectedLook());

    role_->CreateBuyLocalData(8);  // no such save: nothing changes
    EXPECT_EQ(role_->WornIds(), (std::vector<int>{101, 1102, 402}));
}

}  // namespace
