// Bounded JSON reading: nesting is measured on the text, so deep input never reaches the
// recursive parts of the JSON library.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/JsonLimits.h"

using engine::JsonNestingDepth;
using engine::ParseJsonBounded;

namespace {

// Depth 3 gives "[[[]]]", and depth 0 gives an empty string.
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonLimits, DepthCountsOnlyBracketsOutsideStringsAndComments) {
    struct Case {
        const char* name;
        std::string text;
        bool comments;
        size_t depth;
    };
    // Depth is the deepest point reached, not the number of brackets, so siblings do not add up.
    // Closers stop at zero: "]]]][[" stays at 0 for four characters and then climbs to 2.
    const Case cases[] = {
        {"scalar", "42", false, 0},
        {"flat", R"({"a": 1, "b": [1, 2]})", false, 2},
        {"siblingsDoNotAdd", "[[], [], [[]]]", false, 3},
        {"bracketsInStrings", R"(["[[[{{{", "}}]]"])", false, 1},
        {"escapedQuoteStaysInString", R"(["\"[[[", 1])", false, 1},
        {"escapedBackslashEndsString", R"(["\\", [[1]]])", false, 3},
        {"lineComment", "[ // [[[[\n 1]", true, 1},
        {"blockComment", "[ /* {{{{ */ {}]", true, 2},
        {"commentsOffCountEverything", "[ /* {{ */ ]", false, 3},
        {"unbalancedClosersDoNotUnderflow", "]]]][[", false, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonNestingDepth(c.text, c.comments), c.depth) << c.name;
}

TEST(JsonLimits, DeepTextIsRefusedBeforeParsingAndShallowTextParses) {
    std::string error;
    // The message is checked as well, to tell a refusal for depth from an ordinary syntax error.
    EXPECT_TRUE(ParseJsonBounded(Nested(100000), &error).is_discarded());
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;

    // The limit itself is allowed, one more level is not.
    EXPECT_FALSE(ParseJsonBounded(Nested(engine::kMaxJsonDepth)).is_discarded());
    EXPECT_TRUE(ParseJsonBounded(Nested(engine::kMaxJsonDepth + 1)).is_discarded());

    error.clear();
    // This text is shallow but cut off, so it passes the depth check and fails in parsing. Both
    // failures are reported alike: a discarded value and a filled error string.
    EXPECT_TRUE(ParseJsonBounded("{\"a\":", &error).is_discarded());
    EXPECT_FALSE(error.empty());
    // Comments are accepted only on request, and the error pointer may be null.
    EXPECT_EQ(ParseJsonBounded("// note\n{\"a\": 2}", nullptr, true)["a"], 2);
}

}  // namespace
