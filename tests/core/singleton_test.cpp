#include "core/SingleTon.h"

#include <gtest/gtest.h>

namespace {

struct Counter : SingleTon<Counter> {
    int value = 0;
};

TEST(SingleTonTest, LazilyCreatedSharedAndReplaceable) {
    Counter::Reset();
    EXPECT_FALSE(Counter::HasInstance());
    Counter::Instance().value = 5;
    EXPECT_EQ(Counter::Instance().value, 5);  // the same object on every read

    auto fresh = std::make_unique<Counter>();
    fresh->value = 9;
    Counter::SetInstance(std::move(fresh));
    EXPECT_EQ(Counter::Instance().value, 9);

    Counter::SetInstance(nullptr);  // writing empty: the next read builds a new one
    EXPECT_EQ(Counter::Instance().value, 0);
    Counter::Reset();
}

}  // namespace
