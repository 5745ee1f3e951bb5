// Atomic writes against the real system: a write that fails inside the loop, descriptors
// over many saves, the autosave's weaker sync, and the names of files set aside.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/file_text.h"
#include "data/AtomicFile.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

size_t OpenDescriptors() {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

bool HasTemporary(const fs::path& dir) {
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(kTempFileMarker) != std::string::npos) return true;
    return false;
}

TEST(AtomicFile, AWriteTheDiskRefusesHalfWayFailsAtOnceAndLeavesTheOldFile) {
    TempDir dir;
    const std::string path = dir.path() + "/RoomSave_0.data";
    std::ofstream(path) << "old room";
    // A child process with a small file size limit: its second write() fails with EFBIG after a
    // short first one, as a full disk would. The child reports how the write ended.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        bool ok = WriteFileAtomically(path, std::string(64 * 1024, 'x'), error);
        _exit(ok ? 1 : error.rfind("write ", 0) == 0 ? 0 : 2);
    }
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 200 && done == 0; ++i) {
        done = waitpid(child, &status, WNOHANG);
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the write never returned: the game would freeze while saving";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as written, 2: the error does not name the write";
    EXPECT_EQ(ReadAll(path), "old room");
    EXPECT_FALSE(HasTemporary(dir.path()));
}

TEST(AtomicFile, ManySyncedSavesKeepNoDescriptorOpen) {
    TempDir dir;
    const std::string path = dir.path() + "/BodySave_1.data";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "warm", error)) << error;
    const size_t before = OpenDescriptors();
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(WriteFileAtomically(path, "save " + std::to_string(i), error)) << error;
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(ReadAll(path), "save 49");
}

TEST(AtomicFile, AnAutosaveThatReachesTheSystemIsDone) {
    TempDir dir;
    const std::string path = dir.path() + "/draft.data";
    std::string error;
    const auto synced = AtomicWritesSynced();
    EXPECT_TRUE(WriteFileAtomically(path, "draft", error, WriteSync::System));
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadAll(path), "draft");
    EXPECT_EQ(AtomicWritesSynced(), synced) << "an autosave does not wait for the disk";
}

TEST(AtomicFile, SetAsideNamesCarryTheUtcTimeAndNeverReuseAName) {
    TempDir dir;
    const std::string path = dir.path() + "/RoomSave_0.data";
    const std::string marker = kSetAsideMarker;
    std::ofstream(path) << "first";
    EXPECT_EQ(SetFileAside(path, kSetAsideMarker, 86400 + 3661), path + marker + "19700102-010101");
    std::ofstream(path) << "second";
    EXPECT_EQ(SetFileAside(path, kSetAsideMarker, 86400 + 3661), path + marker + "19700102-010101-1");
    EXPECT_EQ(ReadAll(path + marker + "19700102-010101"), "first");
    EXPECT_FALSE(fs::exists(path));
    // A clock the calendar cannot show still gives a name of its own.
    std::ofstream(path) << "third";
    const std::time_t far = std::numeric_limits<std::time_t>::max();
    EXPECT_EQ(SetFileAside(path, kSetAsideMarker, far), path + marker + std::to_string(far));
    EXPECT_EQ(SetFileAside(path, kSetAsideMarker), "") << "nothing left to set aside";
}

}  // namespace
