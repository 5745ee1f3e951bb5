// Undoing backslash escapes of the configuration body.
#include <gtest/gtest.h>

#include "services/BackslashUnescape.h"

namespace {

struct UnescapeCase {
    const char* in;
    std::string out;
};

class UnescapeTest : public ::testing::TestWithParam<UnescapeCase> {};

TEST_P(UnescapeTest, Unescapes) { EXPECT_EQ(UnescapeBackslashes(GetParam().in), GetParam().out); }

// Shows the escaped input in test listings instead of the case's bytes.
void PrintTo(const UnescapeCase& c, std::ostream* os) { *os << c.in; }

INSTANTIATE_TEST_SUITE_P(
    Texts, UnescapeTest,
    ::testing::Values(UnescapeCase{R"({\"a\":1})", R"({"a":1})"}, UnescapeCase{R"(a\nb\tc)", "a\nb\tc"},
                      UnescapeCase{R"(\\)", "\\"}, UnescapeCase{R"(\u4e2d\u6587)", "中文"},
                      UnescapeCase{R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},       // surrogate pair
                      UnescapeCase{R"(\ud83dx)", "\xEF\xBF\xBDx"},               // lone surrogate
                      UnescapeCase{R"(\u12)", "u12"},                            // too short: kept
                      UnescapeCase{R"(\x41\/)", "A/"}, UnescapeCase{R"(end\)", "end\\"},
                      UnescapeCase{"plain", "plain"}));

}  // namespace
