/*
 * Checks how a language is chosen and how its texts are loaded. Locale names and command-line
 * arguments are first mapped to numeric codes as plain functions. The later tests drive the two
 * singletons in a fixed order: CommonData gets the fixture tables, LanguageManager gets an
 * override or an unknown request, and then Init picks a row and fills LanguageData. A code's row
 * in LanguageTable is the code plus one, so tests that edit rows use the shifted index.
 */
#include "data/LanguageManager.h"

#include <gtest/gtest.h>

#include "data/LanguageCode.h"
#include "support/test_world.h"

namespace {

struct LocaleCase {
    const char* locale;
    int code;
};

class LocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTest, MapsToPlatformCode) { EXPECT_EQ(language_code::FromLocale(GetParam().locale), GetParam().code); }

// A script tag outranks the region: "zh-Hant-CN" gives 41 although "zh_CN" gives 40. Bare "zh" and
// a region without its own rule, as in "zh_US", share 6. Encoding suffixes and letter case don't
// matter, and whatever isn't recognised, the empty name and "C" included, ends at 42.
INSTANTIATE_TEST_SUITE_P(
    Names, LocaleTest,
    ::testing::Values(LocaleCase{"zh_CN", 40}, LocaleCase{"zh_SG.UTF-8", 40}, LocaleCase{"zh-Hans", 40},
                      LocaleCase{"zh_TW", 41}, LocaleCase{"zh_HK", 41}, LocaleCase{"zh-Hant-CN", 41},
                      LocaleCase{"zh", 6}, LocaleCase{"zh_US", 6}, LocaleCase{"en_US.UTF-8", 10}, LocaleCase{"EN", 10},
                      LocaleCase{"af_ZA", 0}, LocaleCase{"ja_JP", 22}, LocaleCase{"nb_NO", 26}, LocaleCase{"iw_IL", 17},
                      LocaleCase{"sr_RS@latin", 31}, LocaleCase{"vi", 39}, LocaleCase{"xx_YY", 42}, LocaleCase{"", 42},
                      LocaleCase{"C", 42}));

TEST(LanguageArgument, CodesAndNames) {
    EXPECT_EQ(language_code::FromArgument("41"), 41);
    EXPECT_EQ(language_code::FromArgument("0"), 0);
    EXPECT_EQ(language_code::FromArgument("zh_TW"), 41);
    EXPECT_EQ(language_code::FromArgument("en"), 10);
    // FromLocale answers 42 for an unknown name, but here the result is empty, so a caller can
    // tell a bad argument from a real choice.
    EXPECT_EQ(language_code::FromArgument("43"), std::nullopt);
    EXPECT_EQ(language_code::FromArgument("-1"), std::nullopt);
    EXPECT_EQ(language_code::FromArgument(""), std::nullopt);
}

TEST(LanguageLayout, ChineseVariantsOnlyForChineseCodes) {
    for (int code = 0; code < language_code::kCount; ++code) {
        EXPECT_EQ(language_code::UsesChineseLayout(code), code == 6 || code == 40 || code == 41) << code;
    }
}

struct InitCase {
    int code;
    int loadedCode;
    const char* text;
};

class LanguageInitTest : public DataWorld, public ::testing::WithParamInterface<InitCase> {};

// The requested code and the loaded one are compared separately because they differ when a
// language has no row: 22 ends as 10 with the English text.
TEST_P(LanguageInitTest, LoadsTheTableNamedByRowCodePlusOne) {
    CommonData::Instance().Init(FixtureAssets());
    // The override has to be in place before Init, which is where the language is chosen.
    LanguageManager::Instance().SetLanguageOverride(GetParam().code);
    LanguageManager::Instance().Init();
    EXPECT_EQ(LanguageManager::Instance().LoadedCode(), GetParam().loadedCode);
    EXPECT_EQ(CommonData::Instance().LanguageData.at(10022).text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Codes, LanguageInitTest,
                         ::testing::Values(InitCase{41, 41, "妳好 {0}"},       // row 42
                                           InitCase{42, 42, "?? {0}"},         // row 43
                                           InitCase{40, 40, "你好 {0}"},
                                           InitCase{10, 10, "Hello {0}"},
                                           InitCase{22, 10, "Hello {0}"}));  // no Japanese row: English

TEST_F(DataWorld, LanguageInitWithoutEnglishFallbackRaises) {
    CommonData::Instance().LanguageTable[1].jsonName = "lang_en";  // only Afrikaans
    LanguageManager::Instance().SetLanguageOverride(22);
    EXPECT_THROW(LanguageManager::Instance().Init(), TableError);
}

}  // namespace

// A --lang that names no language falls back to the system's and says which one it uses.
TEST_F(DataWorld, UnknownLanguageRequestNamesTheLanguageUsedInstead) {
    const char* old = std::getenv("LC_ALL");
    // The value is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    std::string saved = old ? old : "";
    setenv("LC_ALL", "zh_TW.UTF-8", 1);
    CommonData::Instance().Init(FixtureAssets());
    // Locale zh_TW maps to 41, which is row 42; the note takes its language name from this row's
    // stringID.
    CommonData::Instance().LanguageTable[42].stringID = "ChineseTraditional";
    LanguageManager::Instance().SetUnknownRequest("xx");
    LanguageManager::Instance().Init();
    // An unset variable and an empty one are different states, so a variable that was absent is
    // removed again rather than set to "".
    if (old) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
    EXPECT_EQ(LanguageManager::Instance().LoadedCode(), 41);
    EXPECT_EQ(LanguageManager::Instance().FallbackNote(), "--lang xx: unknown language; using ChineseTraditional instead");
}

// Without a known system language the game reads the texts the "Unknown" row points at: the
// note names that file's language, not "Unknown".
TEST_F(DataWorld, UnknownLanguageOnAnUnknownSystemNamesTheLanguageOfItsTexts) {
    const char* old = std::getenv("LC_ALL");
    std::string saved = old ? old : "";
    setenv("LC_ALL", "C", 1);
    CommonData::Instance().Init(FixtureAssets());
    auto& table = CommonData::Instance().LanguageTable;
    // Locale "C" maps to 42, hence row 43. It shares its file with row 11, the English row of code
    // 10.
    table[43].stringID = "Unknown";
    table[43].jsonName = table[11].jsonName;
    table[1].jsonName = table[11].jsonName;  // a language without its own texts comes first
    table[1].stringID = "Afrikaans";
    table[11].stringID = "English";
    LanguageManager::Instance().SetUnknownRequest("xx");
    LanguageManager::Instance().Init();
    if (old) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
    // The code stays 42 even though the texts are English; only the note looks through to the
    // language behind the file.
    EXPECT_EQ(LanguageManager::Instance().LoadedCode(), 42);
    EXPECT_EQ(LanguageManager::Instance().FallbackNote(), "--lang xx: unknown language; using English instead");
}
