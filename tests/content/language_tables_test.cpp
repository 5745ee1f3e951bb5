// The shipped language list and text tables: every device language finds a table, and every
// table holds every text the screens set, with the placeholders the format templates need.
#include <set>
#include <string>

#include "books/BookCalls.h"
#include "content/shipped_world.h"

namespace {

// Text IDs the screens set, and the placeholders each must carry ({} = plain label).
struct TextUse {
    int id;
    std::set<std::string> placeholders;
};
const TextUse kTexts[] = {
    {10014, {}}, {10015, {}}, {10018, {}}, {10019, {}}, {10022, {"{0}"}}, {10024, {}},
    {10033, {}}, {10034, {}}, {10035, {}}, {10047, {}}, {10052, {}}, {10054, {}},
    {10064, {}}, {10066, {}}, {10067, {}}, {10071, {}}, {10086, {}}, {10092, {}},
    {10094, {}}, {10253, {"{0}", "{1}"}}, {11001, {}}, {11002, {}}, {11003, {}}, {11004, {}},
    // Notices of damaged or unwritable saves, each naming what happened.
    {13001, {}}, {13002, {}}, {13003, {}}, {13004, {}}, {13005, {}}, {13006, {}}, {13007, {}},
    {13008, {}}, {13009, {}}, {13010, {}}, {13011, {}}, {13012, {}}, {13013, {}}, {13014, {}},
    {13015, {}},
};

std::set<std::string> PlaceholdersIn(const std::string& text) {
    std::set<std::string> out;
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        size_t close = text.find('}', open);
        out.insert(text.substr(open, close == std::string::npos ? std::string::npos : close - open + 1));
    }
    return out;
}

class LanguageTables : public ShippedWorld {
protected:
    // Loads the table a device with `code` gets and returns a copy of its texts.
    OrderedMap<int, LanguageJsonObject> TextsFor(int code) {
        LanguageManager::Instance().SetLanguageOverride(code);
        LanguageManager::Instance().Init();
        EXPECT_EQ(LanguageManager::Instance().LoadedCode(), code) << "no row of its own for code " << code;
        return data().LanguageData;
    }
};

TEST_F(LanguageTables, EveryDeviceCodeHasItsOwnRow) {
    for (int code = 0; code < 43; ++code) {
        const LanguageInfoJsonObject* row = data().LanguageTable.find(code + 1);
        ASSERT_NE(row, nullptr) << "code " << code;
        EXPECT_FALSE(row->jsonName.empty()) << "code " << code;
    }
    EXPECT_EQ(data().LanguageTable.size(), 43u);
}

struct CodeCase {
    int code;
    int sharesWith;  // the code whose table this one must use
};

class LanguageChoice : public LanguageTables, public ::testing::WithParamInterface<CodeCase> {};

// Chinese devices read Chinese texts; every other language shares the English table.
TEST_P(LanguageChoice, PicksTheTableOfItsLanguageGroup) {
    const CodeCase& c = GetParam();
    EXPECT_EQ(data().LanguageTable.at(c.code + 1).jsonName, data().LanguageTable.at(c.sharesWith + 1).jsonName);
}

INSTANTIATE_TEST_SUITE_P(Codes, LanguageChoice,
                         ::testing::Values(CodeCase{6, 40}, CodeCase{0, 10}, CodeCase{22, 10},
                                           CodeCase{42, 10}, CodeCase{34, 10}));

TEST_F(LanguageTables, ChineseVariantsAndEnglishAreThreeDifferentTables) {
    const std::string en = data().LanguageTable.at(11).jsonName;
    const std::string zh = data().LanguageTable.at(41).jsonName;
    const std::string tw = data().LanguageTable.at(42).jsonName;
    EXPECT_NE(en, zh);
    EXPECT_NE(en, tw);
    EXPECT_NE(zh, tw);
    // A copied table would pass the lookups but show the wrong script.
    auto enTexts = TextsFor(10);
    auto zhTexts = TextsFor(40);
    auto twTexts = TextsFor(41);
    EXPECT_NE(enTexts.at(10071).text, zhTexts.at(10071).text);
    EXPECT_NE(zhTexts.at(10071).text, twTexts.at(10071).text);
}

class TextTable : public LanguageTables, public ::testing::WithParamInterface<int> {};

TEST_P(TextTable, HoldsEveryScreenTextWithItsPlaceholders) {
    auto texts = TextsFor(GetParam());
    for (const TextUse& use : kTexts) {
        const LanguageJsonObject* t = texts.find(use.id);
        ASSERT_NE(t, nullptr) << "text " << use.id << " missing";
        EXPECT_FALSE(t->text.empty()) << "text " << use.id;
        EXPECT_EQ(PlaceholdersIn(t->text), use.placeholders) << "text " << use.id << ": " << t->text;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextTable, ::testing::Values(10, 40, 41));

// The air drop's progress line reads right for one video as for several: English has no
// plural after a count that may be 1.
TEST_F(LanguageTables, VideoCountReadsForOneVideoAsForSeveral) {
    auto texts = TextsFor(10);
    const std::string line = books::FormatText(texts.at(10253).text, 0, 1);
    EXPECT_EQ(line.find("1 videos"), std::string::npos) << line;
    EXPECT_NE(line.find("0/1"), std::string::npos) << line;
}


}  // namespace
