// UTF-8 decoding, line breaking, alignment, best fit and the CJK fallback of text layout.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/FontLibrary.h"
#include "engine/Graphic.h"
#include "engine/TextLayout.h"
#include "engine/World.h"

namespace engine {
namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

class Utf8Decode : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, GivesCodePointsAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode, ::testing::Values(
    Utf8Case{"ascii", "Hi!", U"Hi!"},
    Utf8Case{"mixed", "a你\xF0\x9F\x98\x80", U"a你\U0001F600"},
    Utf8Case{"lone_continuation", "a\x80" "b", U"a\uFFFDb"},
    Utf8Case{"truncated_at_end", "a\xE4\xBD", U"a\uFFFD\uFFFD"},
    Utf8Case{"overlong_slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
    Utf8Case{"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Encode, RoundTripsEveryLength) {
    std::u32string text = U"aé你\U0001F600";
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
}

// Layout against the fonts the game ships.
class Layout : public ::testing::Test {
protected:
    FontLibrary fonts{ATELIER_TEST_ASSETS};
    void SetUp() override { ASSERT_TRUE(fonts.Available()) << "fonts missing from " ATELIER_TEST_ASSETS "/fonts"; }

    TextLayoutResult Lay(std::string_view text, Vec2 box, TextAnchor align = TextAnchor::UpperLeft,
                         bool wrap = true, bool bestFit = false, int size = 20) {
        return LayoutText(fonts, text, {size, false, align, wrap, bestFit}, box);
    }
    static std::string LineText(const TextLine& line) {
        std::string s;
        for (auto& r : line.runs) s += r.utf8;
        return s;
    }
};

TEST_F(Layout, WrapsAtSpacesAndDropsTheBreakingSpace) {
    float word = Lay("aaa", {1000, 100}).width;
    auto r = Lay("aaa bbb ccc", {word * 2.5f, 100});
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(LineText(r.lines[0]), "aaa bbb");
    EXPECT_EQ(LineText(r.lines[1]), "ccc");
    for (auto& line : r.lines) EXPECT_LE(line.width, word * 2.5f);
    EXPECT_FLOAT_EQ(r.height, 2 * r.lineHeight);
    EXPECT_FLOAT_EQ(r.lines[1].y, r.lineHeight);
}

TEST_F(Layout, BreaksChineseBetweenAnyCharactersAndLongWordsByForce) {
    float glyph = Lay("你", {1000, 100}).width;
    auto cjk = Lay("你好世界再见", {glyph * 4.5f, 100});
    ASSERT_EQ(cjk.lines.size(), 2u);
    EXPECT_EQ(LineText(cjk.lines[0]), "你好世界");
    EXPECT_EQ(LineText(cjk.lines[1]), "再见");

    float a = Lay("a", {1000, 100}).width;
    auto word = Lay("aaaaaaaaaa", {a * 4.5f, 100});
    ASSERT_EQ(word.lines.size(), 3u);
    EXPECT_EQ(LineText(word.lines[0]), "aaaa");

    auto mixed = Lay("ab 你好", {Lay("ab 你", {1000, 100}).width + 1, 100});
    ASSERT_EQ(mixed.lines.size(), 2u);
    EXPECT_EQ(LineText(mixed.lines[0]), "ab 你");
}

TEST_F(Layout, NewlinesAlwaysBreakAndWrapOffNeverDoes) {
    auto r = Lay("one two\nthree", {5, 100}, TextAnchor::UpperLeft, false);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(LineText(r.lines[0]), "one two");
    auto empty = Lay("a\n\nb", {1000, 100});
    EXPECT_EQ(empty.lines.size(), 3u);
}

struct AlignCase {
    TextAnchor anchor;
    float x;  // expected left edge as a fraction of the free width
    float y;  // expected top edge as a fraction of the free height
};

TEST_F(Layout, NineAnchorsPlaceTheBlock) {
    const AlignCase cases[] = {
        {TextAnchor::UpperLeft, 0, 0},     {TextAnchor::UpperCenter, 0.5f, 0}, {TextAnchor::UpperRight, 1, 0},
        {TextAnchor::MiddleLeft, 0, 0.5f}, {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::MiddleRight, 1, 0.5f},
        {TextAnchor::LowerLeft, 0, 1},     {TextAnchor::LowerCenter, 0.5f, 1}, {TextAnchor::LowerRight, 1, 1},
    };
    Vec2 box{300, 200};
    for (const auto& c : cases) {
        auto r = Lay("Hi there", box, c.anchor);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_NEAR(r.lines[0].x, (box.x - r.lines[0].width) * c.x, 0.01f) << int(c.anchor);
        EXPECT_NEAR(r.lines[0].y, (box.y - r.height) * c.y, 0.01f) << int(c.anchor);
    }
}

TEST_F(Layout, BestFitShrinksToFitButNotBelowHalf) {
    std::string text = "a sentence that wraps";
    auto big = Lay(text, {200, 60}, TextAnchor::UpperLeft, true, false, 40);
    ASSERT_GT(big.height, 60);
    auto fit = Lay(text, {200, 60}, TextAnchor::UpperLeft, true, true, 40);
    EXPECT_LT(fit.fontSize, 40);
    EXPECT_GE(fit.fontSize, 20);
    EXPECT_LE(fit.height, 60);
    auto larger = Lay(text, {200, 60}, TextAnchor::UpperLeft, true, false, fit.fontSize + 1);
    EXPECT_GT(larger.height, 60) << "best fit picks the largest size that fits";
    auto floor = Lay(text, {20, 5}, TextAnchor::UpperLeft, true, true, 40);
    EXPECT_EQ(floor.fontSize, 20);
    auto fits = Lay("ok", {200, 60}, TextAnchor::UpperLeft, true, true, 40);
    EXPECT_EQ(fits.fontSize, 40);
}

TEST_F(Layout, ChineseFallsBackToTheCjkFace) {
    auto r = Lay("Hello 你好", {1000, 100});
    ASSERT_EQ(r.lines.size(), 1u);
    ASSERT_EQ(r.lines[0].runs.size(), 2u);
    const TextRun& latin = r.lines[0].runs[0];
    const TextRun& cjk = r.lines[0].runs[1];
    EXPECT_NE(latin.font, cjk.font);
    EXPECT_TRUE(TTF_GlyphIsProvided32(cjk.font, U'你'));
    EXPECT_FLOAT_EQ(cjk.x, latin.width);
}

TEST(FontsMissing, MeasureNothingAndDoNotCrash) {
    auto dir = std::filesystem::temp_directory_path() / "atelier_no_fonts";
    std::filesystem::create_directories(dir);
    FontLibrary fonts(dir.string());
    EXPECT_FALSE(fonts.Available());
    auto r = LayoutText(fonts, "Hello 你好", {}, {100, 100});
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(fonts.Advance(U'a', 20, false), 0);
}

class PreferredSize : public ::testing::Test {
protected:
    World world{{{1080, 1920}, ATELIER_TEST_ASSETS, 1}};
    Text* Make(const std::string& s, float width = 400) {
        Node* n = world.CreateNode("Label").get();
        n->SetSize({width, 100});
        Text* t = n->AddComponent<Text>();
        t->text = s;
        t->fontSize = 30;
        return t;
    }
};

TEST_F(PreferredSize, WidthGrowsWithTheStringAndMatchesTheLayout) {
    Text* shortText = Make("Hi");
    Text* longText = Make("Hi there, 你好");
    EXPECT_GT(shortText->PreferredWidth(), 0);
    EXPECT_GT(longText->PreferredWidth(), shortText->PreferredWidth());
    auto r = LayoutText(world.fonts(), longText->text, {30, false, TextAnchor::UpperLeft, false, false}, {0, 0});
    EXPECT_FLOAT_EQ(longText->PreferredWidth(), r.width);
    Text* twoLines = Make("Hi there, 你好\nHi");
    EXPECT_FLOAT_EQ(twoLines->PreferredWidth(), r.width) << "the widest line counts";
}

TEST_F(PreferredSize, HeightFollowsWrappingAtTheRectWidth) {
    Text* wide = Make("one two three four five six", 2000);
    Text* narrow = Make("one two three four five six", 150);
    float line = wide->PreferredHeight();
    EXPECT_GT(line, 0);
    EXPECT_GE(narrow->PreferredHeight(), 2 * line);
    narrow->wrap = false;
    EXPECT_FLOAT_EQ(narrow->PreferredHeight(), line);
    EXPECT_EQ(Make("")->PreferredHeight(), 0);
}

}  // namespace
}  // namespace engine
