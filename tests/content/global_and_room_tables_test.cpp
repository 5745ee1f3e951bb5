// The global parameters point at things that exist, the room tables agree with their
// pictures, and every book has a cover.
#include <set>
#include <string>

#include "content/shipped_world.h"
#include "data/RecordReader.h"

namespace {

// The room-table columns these checks need, read as the game reads them.
struct RoomRow : JsonBase {
    int32_t categoryId = 0;
    bool isRepeat = false;
    bool isUnlock = false;
    void Read(const RecordReader& r) {
        // The base class reads its own columns first; only the three used here are added.
        JsonBase::Read(r);
        r.Int("categoryId", categoryId);
        r.Bool("isRepeat", isRepeat);
        r.Bool("isUnlock", isUnlock);
    }
};

constexpr int kBody = 1, kBg = 2;

class ShippedTables : public ShippedWorld {
protected:
    void SetUp() override {
        ShippedWorld::SetUp();
        TableManager::Instance().LoadTable("Table/deploy_room", room);
    }
    // Global values are stored as text. One that does not begin with a number makes stoi throw,
    // which fails the test.
    int GlobalInt(const char* key) { return std::stoi(Global(key)); }
    OrderedMap<int, RoomRow> room;
};

TEST_F(ShippedTables, LoadingBackgroundRangeIsFullyDrawn) {
    int lo = GlobalInt("BGsmallID"), hi = GlobalInt("BGbigId");
    // A reversed range would skip the loop below and pass without looking at one picture.
    ASSERT_LE(lo, hi);
    // Every ID of the inclusive range can be drawn, so each needs its item picture.
    for (int id = lo; id <= hi; ++id) EXPECT_TRUE(BundleHas("item/" + std::to_string(id), std::to_string(id))) << id;
}

TEST_F(ShippedTables, DressPanelHasTwoBackgroundsThatExist) {
    auto names = SplitHash(Global("DressupBackground"));
    ASSERT_EQ(names.size(), 2u);  // the panel picks index 0 or 1
    for (const auto& n : names) {
        auto b = engine::Bundle::Open(ShippedAssets() + "/bundles/item/" + n + ".bytes");
        ASSERT_TRUE(b) << n;
        auto pic = b->Load(n);
        ASSERT_TRUE(pic) << n;
        // Cross-multiplied to stay in whole numbers: 1080 * 16 and 1920 * 9 are both 17280.
        EXPECT_EQ(pic->Width() * 16, pic->Height() * 9) << n << " is not portrait 9:16";
    }
}

TEST_F(ShippedTables, GlobalIdsNameRowsOfTheRightKind) {
    const RoomRow* bg = room.find(GlobalInt("DefaultBGID"));
    // Required, not just expected, because the pointer is followed in the next lines.
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->categoryId, kBg);
    EXPECT_FALSE(bg->isUnlock) << "the default room must not start behind a video";

    const DressJsonObject* body = data().DressTableData().find(GlobalInt("DefaultBodyID"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->BigEquipTypeID, BigEquipType::Body);

    EXPECT_TRUE(data().SuitTable.contains(GlobalInt("Raterewards")));
    // The value is a list of IDs, and each must name a book row of the Suit kind, not merely an
    // existing row.
    for (const auto& id : SplitHash(Global("ShakingSuitReward"))) {
        const BookJsonObject* book = data().BookTable.find(std::stoi(id));
        ASSERT_NE(book, nullptr) << id;
        EXPECT_EQ(book->isSuit, SuitType::Suit) << id;
    }
}

// Each slot key must be the small slot its category's items really use.
TEST_F(ShippedTables, SlotKeysMatchTheirCategories) {
    struct SlotCase {
        const char* key;
        BigEquipType category;
    };
    for (const SlotCase& c : {SlotCase{"handSmall", BigEquipType::Package}, SlotCase{"frontHairSmall", BigEquipType::FrontHair},
                              SlotCase{"backHairSmall", BigEquipType::BackHair}}) {
        int slot = GlobalInt(c.key);
        int seen = 0;
        for (const auto& [id, item] : data().DressTableData()) {
            // Skips items of other categories and also the category's DeleteID entry, which is not
            // held to the slot rule.
            if (item.BigEquipTypeID != c.category || id == data().DressPath.at(static_cast<int>(c.category)).DeleteID) continue;
            EXPECT_EQ(item.SmallEquipType, slot) << c.key << " vs item " << id;
            ++seen;
        }
        // A category without items would pass the loop unchecked, so at least one must have been
        // compared.
        EXPECT_GT(seen, 0) << c.key;
    }
}

TEST_F(ShippedTables, RoomCategoriesHaveTabsAndValidRows) {
    std::set<int> cats;
    for (const auto& [key, path] : data().RoomPath) {
        cats.insert(path.ID);
        EXPECT_TRUE(BundleHas("thumb/roomcommon", path.picName)) << "tab icon " << path.picName;
    }
    // Comparing whole sets catches a missing category as well as an extra one.
    EXPECT_EQ(cats, (std::set<int>{1, 2, 3, 4, 5}));
    for (const auto& [id, row] : room) {
        // The category must exist in RoomPath, so that each room item belongs to one of the tabs
        // checked above.
        ASSERT_TRUE(data().RoomPath.contains(row.categoryId)) << id;
        EXPECT_NE(row.categoryId, kBody) << "saved dolls are not table rows: " << id;
        // Reads as an implication: a row that repeats must be a background, while a background may
        // repeat or not.
        EXPECT_TRUE(row.categoryId == kBg || !row.isRepeat) << "only backgrounds tile: " << id;
        // Item pictures are looked up by their ID as the name, so one number in both tables would
        // mean one picture for two things.
        EXPECT_FALSE(data().DressTableData().contains(id)) << "room ID " << id << " shares a picture name with a dress item";
    }
}

// A tiled background is a small tile; a full one covers the portrait screen.
TEST_F(ShippedTables, BackgroundPictureSizeFitsItsDrawingMode) {
    int tiled = 0, full = 0;
    for (const auto& [id, row] : room) {
        if (row.categoryId != kBg) continue;
        // The bundle file and the picture inside it both carry the row's ID as their name.
        auto b = engine::Bundle::Open(ShippedAssets() + "/bundles/item/" + std::to_string(id) + ".bytes");
        ASSERT_TRUE(b) << id;
        auto pic = b->Load(std::to_string(id));
        ASSERT_TRUE(pic) << id;
        if (row.isRepeat) {
            ++tiled;
            // Only the width of a tile is limited, while a full background must match 1080 x 1920
            // exactly.
            EXPECT_LE(pic->Width(), 512) << id;
        } else {
            ++full;
            EXPECT_EQ(pic->Width(), 1080) << id;
            EXPECT_EQ(pic->Height(), 1920) << id;
        }
    }
    // Both kinds have to occur, otherwise one of the two size rules would have gone untested.
    EXPECT_GT(tiled, 0);
    EXPECT_GT(full, 0);
}

TEST_F(ShippedTables, EveryBookHasACover) {
    // An empty table would let the loop pass without checking a single cover.
    ASSERT_FALSE(data().BookTable.empty());
    for (const auto& [id, book] : data().BookTable) EXPECT_TRUE(BundleHas("thumb/book", std::to_string(id))) << id;
}

}  // namespace
