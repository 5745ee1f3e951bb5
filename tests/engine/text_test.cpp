// UTF-8 decoding, line breaking, alignment, best fit, font fallback, bidirectional order and
// shaping of text layout.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/text/Bidi.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"

namespace engine {
namespace {

// `name` becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

class Utf8Decode : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, GivesCodePointsAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8(GetParam().bytes), GetParam().expected);
}

// In these cases each malformed byte yields its own U+FFFD: the cut-off three-byte sequence E4 BD
// gives two, the encoded surrogate ED A0 80 gives three. The literal "a\x80" "b" is split because
// b is a hex digit and would otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode, ::testing::Values(
    Utf8Case{"ascii", "Hi!", U"Hi!"},
    Utf8Case{"mixed", "a你\xF0\x9F\x98\x80", U"a你\U0001F600"},
    Utf8Case{"lone_continuation", "a\x80" "b", U"a\uFFFDb"},
    Utf8Case{"truncated_at_end", "a\xE4\xBD", U"a\uFFFD\uFFFD"},
    Utf8Case{"overlong_slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
    Utf8Case{"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Encode, RoundTripsEveryLength) {
    // One character for each encoded length, 1, 2, 3 and 4 bytes, so ten bytes in all.
    std::u32string text = U"aé你\U0001F600";
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
}

// Layout against the fonts the game ships.
class Layout : public ::testing::Test {
protected:
    FontLibrary fonts{ATELIER_TEST_ASSETS};
    // A fatal failure in SetUp makes GoogleTest skip the test body, so missing fonts show up as
    // this one message instead of many wrong widths.
    void SetUp() override { ASSERT_TRUE(fonts.Available()) << "fonts missing from " ATELIER_TEST_ASSETS "/fonts"; }

    TextLayoutResult Lay(std::string_view text, Vec2 box, TextAnchor align = TextAnchor::UpperLeft,
                         bool wrap = true, bool bestFit = false, int size = 20) {
        return LayoutText(fonts, text, {size, false, align, wrap, bestFit}, box);
    }
    // Joins the runs in their stored order, which is the order on screen. For lines with
    // right-to-left runs the result can therefore differ from the order in the source string.
    static std::string LineText(const TextLine& line) {
        std::string s;
        for (auto& r : line.runs) s += r.utf8;
        return s;
    }
};

TEST_F(Layout, WrapsAtSpacesAndDropsTheBreakingSpace) {
    // Widths are measured from the font and not written as pixels, so the test does not depend on
    // the metrics of a particular face.
    float word = Lay("aaa", {1000, 100}).width;
    // Two and a half words leave room for two words and the space between them, but not for a
    // third.
    auto r = Lay("aaa bbb ccc", {word * 2.5f, 100});
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(LineText(r.lines[0]), "aaa bbb");
    EXPECT_EQ(LineText(r.lines[1]), "ccc");
    for (auto& line : r.lines) EXPECT_LE(line.width, word * 2.5f);
    EXPECT_FLOAT_EQ(r.height, 2 * r.lineHeight);
    EXPECT_FLOAT_EQ(r.lines[1].y, r.lineHeight);
}

TEST_F(Layout, BreaksChineseBetweenAnyCharactersAndLongWordsByForce) {
    // The extra half character in the widths below keeps rounding from deciding the break: 4.5
    // characters hold exactly four.
    float glyph = Lay("你", {1000, 100}).width;
    auto cjk = Lay("你好世界再见", {glyph * 4.5f, 100});
    ASSERT_EQ(cjk.lines.size(), 2u);
    EXPECT_EQ(LineText(cjk.lines[0]), "你好世界");
    EXPECT_EQ(LineText(cjk.lines[1]), "再见");

    float a = Lay("a", {1000, 100}).width;
    auto word = Lay("aaaaaaaaaa", {a * 4.5f, 100});
    // Ten letters at four to a line give 4 + 4 + 2. With no space to break at, the word itself is
    // cut.
    ASSERT_EQ(word.lines.size(), 3u);
    EXPECT_EQ(LineText(word.lines[0]), "aaaa");

    // The box just holds "ab 你", so the break must come between the two Chinese characters and not
    // back at the space.
    auto mixed = Lay("ab 你好", {Lay("ab 你", {1000, 100}).width + 1, 100});
    ASSERT_EQ(mixed.lines.size(), 2u);
    EXPECT_EQ(LineText(mixed.lines[0]), "ab 你");
}

// The shipped Chinese texts at every width from three to twenty-four characters: no line
// starts with closing punctuation and none ends with an opening bracket.
TEST_F(Layout, ChineseLinesNeverStartWithClosingPunctuationNorEndWithAnOpeningOne) {
    const std::u32string noStart = U"，。、；：？！）」』】》〉〕｝…,.;:!?)]}";
    const std::u32string noEnd = U"（「『【《〈〔｛([{";
    float glyph = Lay("你", {1000, 100}).width;
    ASSERT_GT(glyph, 0);
    int strings = 0, starts = 0;
    for (const char* table : {"language_zhcn.txt", "language_zhtw.txt"}) {
        std::ifstream in(std::string(ATELIER_TEST_ASSETS) + "/resources/Table/" + table);
        ASSERT_TRUE(in) << table;
        for (const auto& row : nlohmann::json::parse(in)) {
            const std::string text = row.at("text").get<std::string>();
            ++strings;
            // Half-character steps move the break point through each text, so that punctuation
            // lands on both sides of the edge at some width.
            for (float width = 3 * glyph; width <= 24 * glyph; width += glyph / 2) {
                auto laid = Lay(text, {width, 2000});
                for (size_t i = 0; i < laid.lines.size(); ++i) {
                    const std::u32string line = DecodeUtf8(LineText(laid.lines[i]));
                    if (line.empty()) continue;
                    // Runs are stored in screen order, so the first one need not hold the line's
                    // earliest byte; the smallest `begin` does.
                    size_t begin = laid.lines[i].runs.front().begin;
                    for (const auto& run : laid.lines[i].runs) begin = std::min(begin, run.begin);
                    // A line after a newline starts where the text says, so the rule is not
                    // applied to it. Testing `begin > 0` first also keeps `begin - 1` from
                    // wrapping around.
                    if (i > 0 && begin > 0 && text[begin - 1] != '\n') {
                        ++starts;
                        EXPECT_EQ(noStart.find(line.front()), std::u32string::npos)
                            << "'" << LineText(laid.lines[i]) << "' of '" << text << "' at " << width / glyph;
                    }
                    // The text's last line is left out, as no break follows it.
                    if (i + 1 < laid.lines.size()) {
                        EXPECT_EQ(noEnd.find(line.back()), std::u32string::npos)
                            << "'" << LineText(laid.lines[i]) << "' of '" << text << "' at " << width / glyph;
                    }
                }
            }
        }
    }
    // These two totals keep the test from passing on nothing: with short tables or lines that did
    // not wrap, the checks above would hardly run.
    EXPECT_GT(strings, 30);
    EXPECT_GT(starts, 1000) << "the widths wrap the texts";
}

TEST_F(Layout, FlagsAndNoncharactersBreakLikeTheirNeighbours) {
    float glyph = Lay("你", {1000, 100}).width;
    // Characters the line breaking library cannot take as they are.
    auto r = Lay("🇫🇷🇯🇵 a\uFFFF\uFFFE b\uFDD0 🇩🇪", {glyph * 2.5f, 400});
    ASSERT_GE(r.lines.size(), 2u);
    const std::string first = LineText(r.lines[0]);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(first.rfind("🇫🇷", 0), 0u) << first;
    // A flag is two regional indicators of four bytes each. One or two whole flags make 8 or 16
    // bytes, while half a flag or a following letter would leave a remainder.
    EXPECT_EQ(first.size() % 8, 0u) << "flags stay whole: " << first;
}

TEST_F(Layout, NewlinesAlwaysBreakAndWrapOffNeverDoes) {
    // The box is only 5 wide, so "one two" stays whole only because wrapping is off; the newline
    // still splits the text.
    auto r = Lay("one two\nthree", {5, 100}, TextAnchor::UpperLeft, false);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(LineText(r.lines[0]), "one two");
    auto empty = Lay("a\n\nb", {1000, 100});
    // The empty line between the two newlines counts as a line of its own.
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
        // The anchor shares out what the text leaves free. If the line were 80 wide in this box of
        // 300, the left edge would be at 0, 110 or 220 for left, centre and right.
        EXPECT_NEAR(r.lines[0].x, (box.x - r.lines[0].width) * c.x, 0.01f) << int(c.anchor);
        EXPECT_NEAR(r.lines[0].y, (box.y - r.height) * c.y, 0.01f) << int(c.anchor);
    }
}

TEST_F(Layout, BestFitShrinksToFitButNotBelowHalf) {
    std::string text = "a sentence that wraps";
    auto big = Lay(text, {200, 60}, TextAnchor::UpperLeft, true, false, 40);
    // Makes sure size 40 really overflows, as otherwise there would be nothing to shrink.
    ASSERT_GT(big.height, 60);
    auto fit = Lay(text, {200, 60}, TextAnchor::UpperLeft, true, true, 40);
    EXPECT_LT(fit.fontSize, 40);
    EXPECT_GE(fit.fontSize, 20);
    EXPECT_LE(fit.height, 60);
    // One size up, laid out without best fit, must overflow; together with the height check above
    // this pins the result to the largest size that fits.
    auto larger = Lay(text, {200, 60}, TextAnchor::UpperLeft, true, false, fit.fontSize + 1);
    EXPECT_GT(larger.height, 60) << "best fit picks the largest size that fits";
    auto floor = Lay(text, {20, 5}, TextAnchor::UpperLeft, true, true, 40);
    // Half of 40 is the lower limit, and it is returned even though the text cannot fit a box of
    // 20 by 5.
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
    // The space belongs to the Latin run, so the Chinese run begins exactly at that run's width,
    // without a gap.
    EXPECT_FLOAT_EQ(cjk.x, latin.width);
}

TEST(FontsMissing, MeasureNothingAndDoNotCrash) {
    // The folder exists but holds no fonts. Layout then answers with no lines and zero sizes, so
    // callers get an empty result and not an error.
    auto dir = std::filesystem::temp_directory_path() / "atelier_no_fonts";
    std::filesystem::create_directories(dir);
    FontLibrary fonts(dir.string());
    EXPECT_FALSE(fonts.Available());
    auto r = LayoutText(fonts, "Hello 你好", {}, {100, 100});
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(fonts.Advance(U'a', 20, false), 0);
}

TEST(FontsShared, EverySizeOpensFromTheOneCopyReadAtFirstUse) {
    // The faces' files in a folder of their own, so the test can take them away.
    auto dir = std::filesystem::temp_directory_path() / ("atelier_fonts_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "fonts");
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        std::filesystem::copy_file(std::string(ATELIER_TEST_ASSETS) + "/fonts/" + name, dir / "fonts" / name,
                                   std::filesystem::copy_options::overwrite_existing);
    // Reads the shipped folder, which stays in place, and so supplies the expected metrics after
    // the copied files are gone.
    FontLibrary reference{ATELIER_TEST_ASSETS};
    {
        FontLibrary fonts(dir.string());
        // Regular and bold are separate files, so each weight is used once while its file is still
        // there. The sizes tried after the removal differ from 16, so a font already opened at
        // that size cannot answer for them.
        ASSERT_EQ(fonts.LineHeight(16, false), reference.LineHeight(16, false));
        ASSERT_EQ(fonts.LineHeight(16, true), reference.LineHeight(16, true));
        std::filesystem::remove_all(dir / "fonts");
        // Sizes never asked for before still open, with the same metrics, from the copy in memory.
        for (int size : {12, 30, 57}) {
            for (bool bold : {false, true}) {
                EXPECT_EQ(fonts.LineHeight(size, bold), reference.LineHeight(size, bold)) << size << (bold ? " bold" : "");
                EXPECT_EQ(fonts.Advance(U'W', size, bold), reference.Advance(U'W', size, bold)) << size;
            }
        }
    }
    std::filesystem::remove_all(dir);
}

// Visual order of a paragraph: its characters as they stand on screen from left to right.
std::u32string Visual(std::u32string_view text) {
    std::u32string out;
    // VisualOrder gives indices into the logical text in screen order. The characters are copied
    // unchanged, so brackets would not be mirrored here.
    for (size_t i : VisualOrder(ResolveBidi(text).levels)) out += text[i];
    return out;
}

// Even levels read left to right and odd ones right to left. In "אב 123 גד" the letters and spaces
// are at level 1 and the digits at 2: the digits are reversed first, then the whole line, which
// turns them back to 123 while the Hebrew stays reversed.
TEST(Bidi, MixedDirectionsLandInVisualOrder) {
    struct Case {
        const char* name;
        std::u32string logical, visual;
        int level;  // the paragraph's
    } cases[] = {
        {"latin", U"abc def", U"abc def", 0},
        {"hebrew after latin", U"abc אבג דה", U"abc הד גבא", 0},
        {"latin inside hebrew", U"אבג abc דה", U"הד abc גבא", 1},
        {"numbers stay left to right", U"אב 123 גד", U"דג 123 בא", 1},
        {"numbers after latin are latin", U"abc 123 אב", U"abc 123 בא", 0},
        {"a grouped number is one number", U"אב 1,000", U"1,000 בא", 1},
        {"arabic with a number", U"العدد 42", U"42 ددعلا", 1},
        {"end punctuation follows the paragraph", U"Hi שלום!", U"Hi םולש!", 0},
        {"punctuation in hebrew", U"שלום!", U"!םולש", 1},
        {"no letters", U"123 !", U"123 !", 0},
        {"a right-to-left mark leads the paragraph", U"\u200Fabc", U"abc\u200F", 1},
        {"a left-to-right mark keeps the punctuation with the latin", U"שלום abc!\u200E", U"abc!\u200E םולש", 1},
        {"an isolate's letters do not choose the direction", U"\u2068abc\u2069 אב", U"בא \u2069abc\u2068", 1},
        {"an override turns latin right to left", U"\u202Eabc\u202C", U"\u202Ecba\u202C", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Visual(c.logical), c.visual) << c.name;
        EXPECT_EQ(ResolveBidi(c.logical).level, c.level) << c.name;
    }
}

TEST(Bidi, MarksKeepTheDirectionOfTheirLetter) {
    // Hebrew letters with points: the points are reordered with their letters.
    std::u32string text = U"a \u05D0\u05B8\u05D1";
    auto bidi = ResolveBidi(text);
    // Index 3 is the point: a, space and the first Hebrew letter come before it.
    EXPECT_EQ(bidi.levels[3], 1) << "a point on a Hebrew letter is right to left";
    // The plain reversal puts the point ahead of its letter when read from left to right, and that
    // is the order expected here.
    EXPECT_EQ(Visual(text), U"a \u05D1\u05B8\u05D0");
}

TEST_F(Layout, MixedScriptsSplitIntoShapedRunsInVisualOrder) {
    // The first strong letter is Latin, so the paragraph runs left to right. Arabic comes before
    // Hebrew in the string, but the two form one right-to-left stretch, and so the Hebrew run is
    // expected first.
    auto r = Lay("Hi 😀 مرحبا שלום", {2000, 100});
    ASSERT_EQ(r.lines.size(), 1u);
    const auto& runs = r.lines[0].runs;
    ASSERT_EQ(runs.size(), 5u);
    struct Want {
        const char* utf8;
        const char* script;
        bool rtl, color;
    } want[] = {
        {"Hi ", "Latn", false, false},
        {"😀", "Zyyy", false, true},
        {" ", "Latn", false, false},
        {"שלום", "Hebr", true, false},  // the right-to-left pair reads from the right
        {"مرحبا ", "Arab", true, false},
    };
    // Adds up the widths to show that the runs stand edge to edge from 0 and that together they
    // make the line's width.
    float x = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].utf8, want[i].utf8) << i;
        EXPECT_EQ(runs[i].script, want[i].script) << i;
        EXPECT_EQ(runs[i].rightToLeft, want[i].rtl) << i;
        EXPECT_EQ(runs[i].color, want[i].color) << i;
        EXPECT_FLOAT_EQ(runs[i].x, x) << i;
        EXPECT_GT(runs[i].width, 0) << i;
        x += runs[i].width;
    }
    EXPECT_FLOAT_EQ(r.lines[0].width, x);
}

TEST_F(Layout, ArabicIsShapedIntoJoinedForms) {
    // Joined forms are narrower than the letters standing alone.
    auto r = Lay("مرحبا", {1000, 100});
    ASSERT_EQ(r.lines.size(), 1u);
    ASSERT_EQ(r.lines[0].runs.size(), 1u);
    const TextRun& run = r.lines[0].runs[0];
    float alone = 0;
    // Measures the letters one by one in the run's own font, so the difference in width comes from
    // shaping and not from another face.
    for (char32_t c : DecodeUtf8(run.utf8)) alone += fonts.AdvanceIn(run.font, c, 20, false);
    EXPECT_LT(run.width, alone * 0.9f);
    // Lines break by the joined width: two words fit where their lone letters would not.
    float two = Lay("مرحبا مرحبا", {1000, 100}).width;
    // Needed for the next check to mean anything: a line breaker that added up lone letters would
    // find the text too wide for `two + 1` and wrap it.
    ASSERT_LT(two, 2 * alone);
    EXPECT_EQ(Lay("مرحبا مرحبا", {two + 1, 100}).lines.size(), 1u);
    EXPECT_EQ(Lay("مرحبا مرحبا", {two - 4, 100}).lines.size(), 2u);  // (pixel rounding aside)
}

TEST_F(Layout, EmojiComeFromTheColourFaceScaledToTheLine) {
    struct Case {
        const char* name;
        const char* text;
        bool color;       // the first run is drawn from the colour face
        size_t runs;
    } cases[] = {
        {"emoji", "😀", true, 1},
        {"heart as text", "\u2764", false, 1},
        {"heart as emoji", "\u2764\uFE0F", true, 1},
        {"keycap", "1\uFE0F\u20E3", true, 1},
        {"skin tone", "👋🏽", true, 1},
        {"family", "👩\u200D👩\u200D👧", true, 1},
        {"flag", "🇫🇷", true, 1},
        {"latin", "a", false, 1},
    };
    float line = Lay("a", {1000, 100}).lineHeight;
    // The width of one plain emoji is the measure for the sequences below. A family drawn as three
    // separate pictures would be about three times as wide, far outside the 30 percent allowed.
    float face = Lay("😀", {1000, 100}).lines[0].runs[0].width;
    for (const auto& c : cases) {
        auto r = Lay(c.text, {1000, 100});
        ASSERT_EQ(r.lines.size(), 1u) << c.name;
        ASSERT_EQ(r.lines[0].runs.size(), c.runs) << c.name;
        const TextRun& run = r.lines[0].runs[0];
        EXPECT_EQ(run.color, c.color) << c.name;
        EXPECT_EQ(fonts.IsColor(run.font), c.color) << c.name;
        if (c.color) {
            // The colour face's pictures are larger than the requested size, so a scale below 1 is
            // what brings them down to the line.
            EXPECT_LT(run.scale, 1.f) << c.name;
            EXPECT_NEAR(run.width, face, face * 0.3f) << c.name << ": one picture, about one emoji wide";
            EXPECT_LT(run.width, line * 1.6f) << c.name;
            // Room for one picture and a little more, so a sequence taken apart into several
            // pictures would have to wrap.
            auto narrow = Lay(c.text, {face * 1.2f, 100});
            EXPECT_EQ(narrow.lines.size(), 1u) << c.name << ": a sequence never breaks inside";
        }
    }
}

TEST_F(Layout, CaretStandsWhereItsCharacterIsDrawn) {
    // "ab " then Hebrew: the Hebrew run is drawn right to left, so its first letter is at its
    // right edge and the text's end at its left edge.
    std::string text = "ab אבג";
    // Has to match the size and style that Lay uses, since the caret positions are compared with
    // runs from that layout. Wrapping is off, but the text fits one line either way.
    TextSettings s{20, false, TextAnchor::UpperLeft, false, false};
    auto r = Lay(text, {1000, 100});
    ASSERT_EQ(r.lines[0].runs.size(), 2u);
    const TextRun& latin = r.lines[0].runs[0];
    const TextRun& hebrew = r.lines[0].runs[1];
    ASSERT_TRUE(hebrew.rightToLeft);
    float a = Lay("a", {1000, 100}).width;
    // Offsets count bytes: "ab " takes three and each Hebrew letter two, so the text ends at 9.
    // Offset 3 lies between the two runs and belongs to the character after it, which puts the
    // caret at the Hebrew run's right edge.
    struct Case {
        const char* name;
        size_t offset;  // bytes
        float x;
    } cases[] = {
        {"start", 0, 0},
        {"after a", 1, a},
        {"first hebrew letter", 3, hebrew.x + hebrew.width},
        {"end", text.size(), hebrew.x},
    };
    for (const auto& c : cases) EXPECT_NEAR(CaretX(fonts, text, s, c.offset), c.x, 0.5f) << c.name;
    // Moving forward in right-to-left text moves the caret left, so after one letter it lies
    // strictly between the run's edges.
    float inside = CaretX(fonts, text, s, 5);  // after the first Hebrew letter
    EXPECT_LT(inside, hebrew.x + hebrew.width);
    EXPECT_GT(inside, hebrew.x);
    EXPECT_NEAR(latin.x, 0, 0.01f);
    // Spaces at a left-to-right line's end are not laid out, but the caret passes them.
    float space = CaretX(fonts, "ab ", s, 3) - CaretX(fonts, "ab ", s, 2);
    EXPECT_GT(space, 0);
    // Both trailing spaces must count, so the caret at offset 4 is two space widths past the one
    // after "ab".
    EXPECT_NEAR(CaretX(fonts, "ab  ", s, 4), CaretX(fonts, "ab ", s, 2) + 2 * space, 0.5f);
}

class PreferredSize : public ::testing::Test {
protected:
    World world{{{1080, 1920}, ATELIER_TEST_ASSETS, 1}};
    // The returned pointer is valid only while the world keeps the node, since the handle from
    // CreateNode is dropped at once. The font size of 30 must match the settings written out in
    // the width test.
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
    // Wrapping is off and the box is empty, so the preferred width is that of the unwrapped text
    // and the label's own width of 400 plays no part.
    auto r = LayoutText(world.fonts(), longText->text, {30, false, TextAnchor::UpperLeft, false, false}, {0, 0});
    EXPECT_FLOAT_EQ(longText->PreferredWidth(), r.width);
    Text* twoLines = Make("Hi there, 你好\nHi");
    EXPECT_FLOAT_EQ(twoLines->PreferredWidth(), r.width) << "the widest line counts";
}

TEST_F(PreferredSize, HeightFollowsWrappingAtTheRectWidth) {
    Text* wide = Make("one two three four five six", 2000);
    Text* narrow = Make("one two three four five six", 150);
    // At a width of 2000 the text stays on one line, which makes this height the unit for the
    // checks below.
    float line = wide->PreferredHeight();
    EXPECT_GT(line, 0);
    EXPECT_GE(narrow->PreferredHeight(), 2 * line);
    narrow->wrap = false;
    EXPECT_FLOAT_EQ(narrow->PreferredHeight(), line);
    // An empty string asks for no height at all, not for one blank line.
    EXPECT_EQ(Make("")->PreferredHeight(), 0);
}

}  // namespace
}  // namespace engine
