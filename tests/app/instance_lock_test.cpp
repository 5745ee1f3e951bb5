// One game per data dir: a second one is refused with a message naming the dir.
#include "app/InstanceLock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

// Runs every lock inside one process: while the first holds the dir, a second attempt must fail
// and fill the error text, yet a subfolder of the same dir can still be locked. Leaving the inner
// block destroys the first holder, and that alone frees the dir for the last Acquire.
TEST(InstanceLock, ASecondGameOnTheSameDataDirIsRefusedUntilTheFirstEnds) {
    fs::path dir = fs::temp_directory_path() / ("atelier_lock_" + std::to_string(getpid()));
    fs::remove_all(dir);
    std::string error;
    {
        app::InstanceLock first;
        ASSERT_TRUE(first.Acquire(dir.string(), error)) << error;
        app::InstanceLock second;
        EXPECT_FALSE(second.Acquire(dir.string(), error));
        EXPECT_THAT(error, ::testing::HasSubstr(dir.string()));
        // The holder lives in this same process, so the pid to expect is the test's own.
        EXPECT_THAT(error, ::testing::HasSubstr(std::to_string(getpid()))) << "names the game holding it";
        app::InstanceLock elsewhere;
        EXPECT_TRUE(elsewhere.Acquire((dir / "other").string(), error)) << "another dir is free";
    }
    app::InstanceLock later;
    EXPECT_TRUE(later.Acquire(dir.string(), error)) << "the first game ended";
    fs::remove_all(dir);
}
