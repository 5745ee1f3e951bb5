// The undo history keeps its steps to a number and, for states holding texts, to a size: a
// room whose bubble holds megabytes (an edited save) must not grow by that much per step.
#include <gtest/gtest.h>

#include <string>

#include "core/SnapshotHistory.h"

namespace {

struct Look {
    int step = 0;
    std::string text;
    bool operator==(const Look& o) const { return step == o.step && text == o.text; }
};
std::size_t SnapshotBytes(const Look& look) { return look.text.size(); }

struct Plain {
    int step = 0;
    bool operator==(const Plain& o) const { return step == o.step; }
};

TEST(SnapshotHistory, StepsHoldingBigTextsAreKeptToTheByteBound) {
    SnapshotHistory<Look> history;
    const std::string mebibyte(1u << 20, 'x');
    history.Reset({0, mebibyte});
    for (int i = 1; i <= 150; ++i) history.Mark({i, mebibyte});
    EXPECT_LE(history.UndoSteps() * mebibyte.size(), SnapshotHistory<Look>::kMaxBytes);
    EXPECT_GE(history.UndoSteps(), 32u) << "still a useful history";
    auto back = history.Undo({150, mebibyte});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->step, 149) << "the newest steps are the ones kept";
}

TEST(SnapshotHistory, SmallStatesKeepTheirTwoHundredSteps) {
    SnapshotHistory<Plain> history;
    history.Reset({0});
    for (int i = 1; i <= 250; ++i) history.Mark({i});
    EXPECT_EQ(history.UndoSteps(), SnapshotHistory<Plain>::kDepth);
    // One step always stays, however big.
    SnapshotHistory<Look> big;
    big.Reset({0, std::string(SnapshotHistory<Look>::kMaxBytes + 1, 'x')});
    big.Mark({1, ""});
    EXPECT_EQ(big.UndoSteps(), 1u);
}

}  // namespace
