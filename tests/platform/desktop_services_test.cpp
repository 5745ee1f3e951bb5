// Desktop stand-ins: the analytics events file and the crash log.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include <spdlog/spdlog.h>

#include "engine/base/FrameEnd.h"
#include "platform/LineFileSink.h"
#include "platform/desktop/DesktopAnalyticsPlugin.h"
#include "platform/desktop/DesktopAttribution.h"
#include "platform/desktop/DesktopCrashReporter.h"
#include "platform/desktop/DesktopDeviceServices.h"

#include <sys/resource.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("atelier_platform_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Read(const fs::path& p) const {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<std::string> Lines(const fs::path& p) const {
        std::ifstream in(p);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const auto& line : Lines(dir / "analytics" / "events.jsonl"))
            events.push_back(nlohmann::json::parse(line)["event"]);
        return events;
    }
    static void EndFrame() { engine::FrameEnd::Run(engine::FlushKind::Frame); }
    fs::path dir;
};

// An address is said to be opened only when the desktop's launcher took it: without one on
// the PATH the opener says no (SDL alone would say yes).
TEST_F(TempDir, AddressesOpenOnlyThroughALauncherThatIsThere) {
    const char* before = std::getenv("PATH");
    const std::string saved = before ? before : "";
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    platform::DesktopUrlOpener opener(true);
    setenv("PATH", bin.c_str(), 1);
    EXPECT_FALSE(platform::DesktopLauncherOnPath(bin.c_str()));
    EXPECT_FALSE(opener.OpenUrl("https://example.test/a"));
    // A launcher that writes down what it was given.
    const fs::path launcher = bin / platform::kDesktopLauncher;
    const fs::path got = dir / "got";
    std::ofstream(launcher) << "#!/bin/sh\necho \"$1\" > '" << got.string() << ".part' && /bin/mv '" << got.string()
                            << ".part' '" << got.string() << "'\n";
    fs::permissions(launcher, fs::perms::owner_all);
    EXPECT_TRUE(platform::DesktopLauncherOnPath(("/nowhere:" + bin.string()).c_str()));
    EXPECT_TRUE(opener.OpenUrl("https://example.test/b"));
    setenv("PATH", saved.c_str(), 1);
    for (int i = 0; i < 200 && !fs::exists(got); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Read(got), "https://example.test/b\n");
}

TEST_F(TempDir, EventsBecomeOneJsonLineEachWithParametersInOrder) {
    using namespace std::chrono;
    platform::DesktopAnalyticsPlugin plugin(dir.string(), [] { return sys_days{year{2024} / 5 / 6} + hours{7}; });
    plugin.onNewEvent("app_open", R"({"_day":1,"user_day":1})");
    plugin.onNewEvent("item_get", R"({"item_type1":0,"item_id":1203,"item_type2":3.0,"_day":2,"user_day":2})");
    plugin.setAfSource("organic");
    EndFrame();

    std::ifstream in(dir / "analytics" / "events.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"event":"app_open","params":{"_day":1,"user_day":1},"time":"2024-05-06T07:00:00.000Z"})");
    auto second = nlohmann::ordered_json::parse(lines[1]);
    std::vector<std::string> keys;
    for (auto& [k, v] : second["params"].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"item_type1", "item_id", "item_type2", "_day", "user_day"}));
    EXPECT_NE(Read(dir / "analytics" / "properties.jsonl").find(R"("setAfSource")"), std::string::npos);
}

TEST_F(TempDir, EventsAfterAFailedAppendReachTheFileOnceItCanBeWritten) {
    platform::DesktopAnalyticsPlugin plugin(dir.string());
    std::ofstream(dir / "analytics") << "a file where the folder should be";
    plugin.onNewEvent("waited", "{}");
    EndFrame();  // cannot be written: the line waits
    fs::remove(dir / "analytics");
    plugin.onNewEvent("first", "{}");
    plugin.onNewEvent("second", "{}");
    EndFrame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"waited", "first", "second"}));
}

TEST_F(TempDir, LinesReachTheirFilesAtTheEndOfTheFrameAndWhenThePlugInGoes) {
    const fs::path log = dir / "atelier.log";
    auto logger = std::make_shared<spdlog::logger>("frame-end-test", std::make_shared<platform::LineFileSink>(log.string()));
    logger->set_pattern("[%l] %v");
    {
        platform::DesktopAnalyticsPlugin plugin(dir.string());
        plugin.onNewEvent("app_open", "{}");
        plugin.setAfSource("organic");
        logger->info("one");
        logger->info("two");
        EXPECT_TRUE(Events().empty()) << "written out once, at the end of the frame";
        EXPECT_TRUE(Lines(log).empty());
        EndFrame();
        EXPECT_EQ(Events(), (std::vector<std::string>{"app_open"}));
        EXPECT_EQ(Lines(dir / "analytics" / "properties.jsonl").size(), 1u);
        EXPECT_EQ(Lines(log), (std::vector<std::string>{"[info] one", "[info] two"}));
        plugin.onNewEvent("item_use", "{}");
    }  // the app ends within a frame
    EXPECT_EQ(Events(), (std::vector<std::string>{"app_open", "item_use"}));
}

TEST_F(TempDir, TheGamesParametersGoIntoTheLineAsReadingAndWritingThemGave) {
    // Texts as the game's serialiser writes them (a compact dump: UTF-8 as it is, escapes,
    // floats with their digits), and texts that are not an object: the line is the one that
    // reading the parameters and writing them out again gives.
    auto game = [](nlohmann::ordered_json params) {
        return params.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    };
    const std::vector<std::string> cases = {
        game({{"item_type1", 0}, {"item_id", 1203}, {"item_type2", 3.0}, {"_day", 2}, {"user_day", 2}}),
        game({{"_duration", 1.0166666}, {"_day", 1}, {"user_day", 1}}),
        game({{"ui_name", "Caf\xc3\xa9 \"quoted\" \\ tab\t nl\n \x01"}, {"_day", 1}}),
        game({{"ui_name", "\xe8\xa1\xa3\xe6\x9c\x8d"}, {"nested", {{"a", {1, 2.5, nullptr, true}}}}, {"user_day", -1}}),
        game(nlohmann::ordered_json::object()),
        "[1,2]",
        "not json",
        "",
    };
    platform::DesktopAnalyticsPlugin plugin(dir.string(), [] { return std::chrono::system_clock::time_point{}; });
    for (const auto& params : cases) plugin.onNewEvent("e", params);
    EndFrame();
    const auto lines = Lines(dir / "analytics" / "events.jsonl");
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        nlohmann::ordered_json before;
        before["event"] = "e";
        auto parsed = nlohmann::ordered_json::parse(cases[i], nullptr, false);
        before["params"] = parsed.is_discarded() ? nlohmann::ordered_json(cases[i]) : parsed;
        before["time"] = "1970-01-01T00:00:00.000Z";
        EXPECT_EQ(lines[i], before.dump()) << cases[i];
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAsan = true;
#else
constexpr bool kAsan = false;
#endif
#else
constexpr bool kAsan = false;
#endif

// How a crashed child ends once the reporter has passed the signal on: under ASan its
// report exits with status 1, otherwise the default action kills it with the signal.
struct DiedOf {
    int signal;
    bool operator()(int status) const {
        if (kAsan) return WIFEXITED(status) && WEXITSTATUS(status) != 0;
        return WIFSIGNALED(status) && WTERMSIG(status) == signal;
    }
};

// Keeps the conversion data the stand-in delivers.
struct ConversionRecorder : platform::IConversionListener {
    void onConversionDataSuccess(const nlohmann::ordered_json& data) override { received.push_back(data); }
    void onConversionDataFail(const std::string&) override {}
    void onAppOpenAttribution(const nlohmann::ordered_json&) override {}
    void onAppOpenAttributionFailure(const std::string&) override {}
    std::vector<nlohmann::ordered_json> received;
};

TEST_F(TempDir, AttributionCallsOnlyTheFirstLaunchTheFirst) {
    // What each launch reports; a launch that ends before its data arrived leaves no mark.
    auto launch = [&](float seconds, std::string stateDir) {
        ConversionRecorder listener;
        platform::DesktopAttribution sdk(R"({"af_status":"Organic","is_first_launch":true})", 1.0f, stateDir);
        sdk.initSDK("key", "app", &listener);
        sdk.startSDK();
        sdk.Update(seconds);
        return listener.received;
    };
    const std::string state = (dir / "analytics").string();
    EXPECT_TRUE(launch(0.5f, state).empty());
    auto first = launch(1.0f, state);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].at("is_first_launch"), true);
    EXPECT_EQ(first[0].at("af_status"), "Organic");
    for (int again = 0; again < 2; ++again) {
        auto later = launch(1.0f, state);
        ASSERT_EQ(later.size(), 1u);
        EXPECT_EQ(later[0].at("is_first_launch"), false) << "launch " << again + 2;
    }
    // With nowhere to keep the mark, nothing says an earlier launch happened.
    auto unmarked = launch(1.0f, "");
    ASSERT_EQ(unmarked.size(), 1u);
    EXPECT_EQ(unmarked[0].at("is_first_launch"), true);
}

TEST_F(TempDir, FatalSignalLeavesACrashRecord) {
    const fs::path log = dir / "crash.log";
    EXPECT_EXIT(
        {
            platform::DesktopCrashReporter reporter(dir.string());
            reporter.EnableExceptionHandler(true);
            std::raise(SIGSEGV);
        },
        DiedOf{SIGSEGV}, kAsan ? "AddressSanitizer" : "");
    const std::string text = Read(log);
    EXPECT_NE(text.find("=== crash: signal 11 (SIGSEGV) at unix time "), std::string::npos) << text;
    EXPECT_NE(text.find(" UTC)\nfault address 0x"), std::string::npos) << text;
    EXPECT_NE(text.find("backtrace:\n"), std::string::npos) << text;
}

// Recurses until the stack runs out; the volatile frame keeps it from becoming a loop.
[[gnu::noinline]] int Overflow(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth < 0) return 0;  // never: keeps the compiler from calling this endless
    return Overflow(depth + 1) + frame[0];
}

void NoCoreFile() {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

TEST_F(TempDir, StackOverflowIsRecordedAndStillReachesTheSanitizer) {
    const fs::path log = dir / "crash.log";
    EXPECT_EXIT(
        {
            NoCoreFile();
            platform::DesktopCrashReporter reporter(dir.string());
            reporter.EnableExceptionHandler(true);
            std::exit(Overflow(0));
        },
        DiedOf{SIGSEGV}, kAsan ? "AddressSanitizer: stack-overflow" : "");
    const std::string text = Read(log);
    EXPECT_NE(text.find("=== crash: signal 11 (SIGSEGV)"), std::string::npos) << text;
    // The handler ran on its own stack, so it could still walk the overflowed one: the
    // recursion fills the whole backtrace.
    const size_t at = text.find("backtrace:\n");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_GE(std::count(text.begin() + static_cast<long>(at), text.end(), '\n'), 40) << text;
}

[[noreturn]] void Throw() { throw std::runtime_error("wardrobe exploded"); }
// The exception cannot leave a noexcept function: the runtime terminates right there.
void ThrowUncaught() noexcept { Throw(); }

TEST_F(TempDir, UncaughtExceptionIsRecordedOnce) {
    const fs::path log = dir / "crash.log";
    EXPECT_DEATH(
        {
            platform::DesktopCrashReporter reporter(dir.string());
            reporter.EnableExceptionHandler(true);
            ThrowUncaught();
        },
        "");
    const std::string text = Read(log);
    EXPECT_NE(text.find("uncaught exception: wardrobe exploded"), std::string::npos) << text;
    EXPECT_EQ(text.find("signal"), std::string::npos) << "abort() after the record must not add another";
}

TEST_F(TempDir, DisabledReporterWritesNothing) {
    EXPECT_DEATH(
        {
            platform::DesktopCrashReporter reporter(dir.string());
            reporter.EnableExceptionHandler(true);
            reporter.EnableExceptionHandler(false);
            std::raise(SIGSEGV);
        },
        "");  // whoever handled it before (a sanitizer, say) decides how the process ends
    EXPECT_FALSE(fs::exists(dir / "crash.log"));
}

TEST_F(TempDir, ACrashStillPutsOutTheLinesWaitingForTheFrameEnd) {
    const fs::path log = dir / "atelier.log";
    EXPECT_EXIT(
        {
            platform::DesktopCrashReporter reporter(dir.string());
            reporter.EnableExceptionHandler(true);
            auto plugin = new platform::DesktopAnalyticsPlugin(dir.string());  // never destroyed: the crash
            auto logger = new spdlog::logger("crash-test", std::make_shared<platform::LineFileSink>(log.string()));
            plugin->onNewEvent("before_frame_end", "{}");
            logger->info("last words");
            std::raise(SIGSEGV);
        },
        DiedOf{SIGSEGV}, kAsan ? "AddressSanitizer" : "");
    EXPECT_EQ(Events(), (std::vector<std::string>{"before_frame_end"}));
    const auto lines = Lines(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("last words"), std::string::npos);
}

}  // namespace
