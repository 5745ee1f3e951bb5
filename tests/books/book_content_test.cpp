// The shipped books as the book panel shows them: two previews per pack, packs that make up
// the whole outfit, and every cover and preview picture found.
#include "book_world.h"

#include <set>

#include "books/BookCalls.h"
#include "engine/scene/Graphic.h"

namespace {

// Checks the shipped book rows against what the book panel builds from them. One test reads the
// table directly, one feeds the ID parser without a game, and one opens the panel and walks its
// entries. Both fixture tests call Launch first, because it boots the game they read.
class BookContent : public BookWorld {};

TEST_F(BookContent, PacksSplitTheWholeOutfitTwoItemsEach) {
    Launch();
    int books = 0;
    for (const auto& [id, book] : CommonData::Instance().BookTable) {
        if (book.isSuit != SuitType::Suit) continue;
        ++books;
        SCOPED_TRACE("book " + std::to_string(id));
        // A multiset ignores the order of packs but still counts an item packed twice, which a set
        // would hide.
        std::multiset<int32_t> packed;
        for (const std::string* pack : {&book.UnlockPack1, &book.UnlockPack2, &book.UnlockPack3}) {
            const auto ids = books::ParseIds(*pack, "book pack");
            EXPECT_EQ(ids.size(), 2u) << *pack << ": an entry previews two items a pack";
            packed.insert(ids.begin(), ids.end());
        }
        const std::multiset<int32_t> outfit(book.group.suitId.begin(), book.group.suitId.end());
        EXPECT_EQ(packed, outfit) << "collecting the packs gives exactly the outfit worn";
        EXPECT_GT(book.Countdown, 0);
    }
    // Without this count the loop would pass even if no row were a suit.
    EXPECT_EQ(books, 8);
}

TEST(BookIds, OnlyWholeIntegersBetweenTheMarksCount) {
    struct Case {
        const char* text;
        std::vector<int32_t> ids;
    };
    // A bad piece is dropped whole, so "12x#7" gives 7 and not 12, and empty pieces add nothing.
    const Case cases[] = {
        {"1106#1206", {1106, 1206}}, {"", {}}, {"#5##", {5}}, {"12x#7", {7}}, {"abc", {}}, {"-3#4", {-3, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(books::ParseIds(c.text, "test"), c.ids) << c.text;
}

TEST_F(BookContent, EveryEntryFindsItsCoverAndSixPreviews) {
    Launch();
    auto* panel = OpenBooks({BookPanel::kFromDress});
    ASSERT_TRUE(panel);
    EXPECT_EQ(Text(std::string(kBookPanel) + "/BG/Head/Text"), Lang(10094));
    // Stops here on a short list, since the loop below checks only entries that exist.
    ASSERT_EQ(panel->BookDict.size(), 8u);
    for (const auto& [id, item] : panel->BookDict) {
        SCOPED_TRACE("book " + std::to_string(id));
        auto* cover = Find(Entry(id) + "/showImage")->GetComponent<engine::Image>();
        EXPECT_TRUE(cover->sprite);
        for (const auto& preview : item->dressImage) {
            ASSERT_TRUE(preview);
            EXPECT_TRUE(preview->GetComponent<engine::Image>()->sprite) << preview->Name();
        }
    }
}

}  // namespace
