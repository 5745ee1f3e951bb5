// Desktop stand-ins: the analytics events file and the crash log.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Runs the desktop analytics, log sink, attribution and crash reporter against real files in a
// folder made for the running test. Analytics and log lines wait in memory until
// engine::FrameEnd::Run, so the tests record something, call EndFrame and then read the files
// back. The crash tests let a child process die inside EXPECT_EXIT or EXPECT_DEATH, and the parent
// afterwards reads what the child left in the folder.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time apart, the test name keeps
        // tests of one run apart.
        dir = fs::temp_directory_path() /
              ("atelier_platform_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have died before its TearDown; its files would
        // add lines to the ones counted here.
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
    // A file that does not exist gives an empty list, just as an empty file does, so the checks
    // made before the first flush need no case of their own.
    std::vector<std::string> Lines(const fs::path& p) const {
        std::ifstream in(p);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Gives the event names in file order. parse throws on a line that is not complete JSON, so a
    // half-written line fails the test instead of being skipped.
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
    // The clock is passed in and stands still, so the time in the written line can be compared as
    // text: 7 hours into 6 May 2024 becomes 2024-05-06T07:00:00.000Z.
    platform::DesktopAnalyticsPlugin plugin(dir.string(), [] { return sys_days{year{2024} / 5 / 6} + hours{7}; });
    plugin.onNewEvent("app_open", R"({"_day":1,"user_day":1})");
    plugin.onNewEvent("item_get", R"({"item_type1":0,"item_id":1203,"item_type2":3.0,"_day":2,"user_day":2})");
    plugin.setAfSource("organic");
    EndFrame();

    std::ifstream in(dir / "analytics" / "events.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Three calls were made but only two lines are expected here: setAfSource goes to
    // properties.jsonl.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"event":"app_open","params":{"_day":1,"user_day":1},"time":"2024-05-06T07:00:00.000Z"})");
    // ordered_json keeps the members as they stand in the text. The plain json type sorts its
    // keys, which would put "_day" first and make the order check below meaningless.
    auto second = nlohmann::ordered_json::parse(lines[1]);
    std::vector<std::string> keys;
    for (auto& [k, v] : second["params"].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"item_type1", "item_id", "item_type2", "_day", "user_day"}));
    EXPECT_NE(Read(dir / "analytics" / "properties.jsonl").find(R"("setAfSource")"), std::string::npos);
}

TEST_F(TempDir, EventsAfterAFailedAppendReachTheFileOnceItCanBeWritten) {
    platform::DesktopAnalyticsPlugin plugin(dir.string());
    // A plain file now holds the folder's name, so events.jsonl cannot be created below it. The
    // temporary stream closes at the end of this statement, before the first flush.
    std::ofstream(dir / "analytics") << "a file where the folder should be";
    plugin.onNewEvent("waited", "{}");
    EndFrame();  // cannot be written: the line waits
    fs::remove(dir / "analytics");
    // The path is free again, and the flush below must write the waiting line ahead of these two
    // to keep the order of the calls.
    plugin.onNewEvent("first", "{}");
    plugin.onNewEvent("second", "{}");
    EndFrame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"waited", "first", "second"}));
}

TEST_F(TempDir, LinesReachTheirFilesAtTheEndOfTheFrameAndWhenThePlugInGoes) {
    const fs::path log = dir / "atelier.log";
    auto logger = std::make_shared<spdlog::logger>("frame-end-test", std::make_shared<platform::LineFileSink>(log.string()));
    // Without a time in the pattern, the log lines can be compared whole further down.
    logger->set_pattern("[%l] %v");
    {
        // The plug-in lives only in this block, while the logger outlives it. The closing brace
        // therefore runs the plug-in's destructor with "item_use" still waiting.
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
    // No EndFrame ran after "item_use", so the destructor has to write it. "app_open" must appear
    // once only: lines that were already flushed are not written again.
    EXPECT_EQ(Events(), (std::vector<std::string>{"app_open", "item_use"}));
}

// The log of the run before is kept once, as "<log>.1"; the one before that goes.
TEST_F(TempDir, TheLogOfThePreviousRunIsKeptAsDotOne) {
    const fs::path log = dir / "atelier.log";
    for (const char* run : {"first run", "second run", "third run"}) {
        auto logger = std::make_shared<spdlog::logger>("keep-test", std::make_shared<platform::LineFileSink>(log.string()));
        logger->set_pattern("%v");
        logger->info(run);
        logger->flush();
    }
    EXPECT_EQ(Lines(log), std::vector<std::string>{"third run"});
    EXPECT_EQ(Lines(dir / "atelier.log.1"), std::vector<std::string>{"second run"});
    EXPECT_FALSE(fs::exists(dir / "atelier.log.2"));
}

// Analytics lines go on for ever: each file starts afresh at its limit, the full one kept
// as "<file>.1", so the two together stay within twice the limit and hold the newest lines.
TEST_F(TempDir, AnalyticsFilesStartAfreshAtTheirLimitKeepingOneFullFile) {
    const std::string padding(1000, 'x');
    const std::size_t limit = platform::DesktopAnalyticsPlugin::kRotateAtBytes;
    int sent = 0;
    {
        platform::DesktopAnalyticsPlugin plugin(dir.string());
        for (; std::size_t(sent) * 1040 < 2 * limit + limit / 2; ++sent) {
            plugin.onNewEvent("e" + std::to_string(sent), "{\"pad\":\"" + padding + "\"}");
            if (sent % 50 == 0) EndFrame();
        }
    }
    const fs::path events = dir / "analytics" / "events.jsonl", full = dir / "analytics" / "events.jsonl.1";
    EXPECT_LE(fs::file_size(events), limit);
    EXPECT_LE(fs::file_size(full), limit);
    EXPECT_GT(fs::file_size(full), limit - 64 * 1024) << "a file is only given up when full";
    EXPECT_FALSE(fs::exists(dir / "analytics" / "events.jsonl.2"));
    // The newest line is the last of the new file, and the kept one ends where it begins.
    const auto now = Lines(events), before = Lines(full);
    ASSERT_FALSE(now.empty());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(nlohmann::json::parse(now.back())["event"], "e" + std::to_string(sent - 1));
    const int first = std::stoi(nlohmann::json::parse(now.front())["event"].get<std::string>().substr(1));
    EXPECT_EQ(nlohmann::json::parse(before.back())["event"], "e" + std::to_string(first - 1));
}

// A data dir edited by someone else: the game's line files never write through a link
// (the link is replaced, its target untouched), never into a FIFO or a device (refused,
// and the game does not wait for a reader), and a linked analytics folder is not followed.
TEST_F(TempDir, LineFilesWriteNeitherThroughLinksNorIntoFifos) {
    const fs::path outside = dir / "outside";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool logOpens;           // the game log can be opened
        bool eventsWritten;      // the analytics line reaches events.jsonl
    };
    const fs::path log = dir / "atelier.log", events = dir / "analytics" / "events.jsonl";
    int reader = -1;
    const Case cases[] = {
        {"LinkedLog", [&] { fs::create_symlink(outside / "victim", log); }, true, true},
        {"LinkedEvents",
         [&] {
             fs::create_directories(events.parent_path());
             fs::create_symlink(outside / "victim", events);
         },
         true, true},
        {"LinkedAnalyticsFolder", [&] { fs::create_directory_symlink(outside, dir / "analytics"); }, true, false},
        {"FifoLog", [&] { ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0); }, false, true},
        {"FifoEvents",
         [&] {
             fs::create_directories(events.parent_path());
             ASSERT_EQ(::mkfifo(events.c_str(), 0644), 0);
         },
         true, false},
        // Someone reads at the other end: the open would succeed, the file type says no.
        {"FifoEventsWithAReader",
         [&] {
             fs::create_directories(events.parent_path());
             ASSERT_EQ(::mkfifo(events.c_str(), 0644), 0);
             reader = ::open(events.c_str(), O_RDONLY | O_NONBLOCK);
             ASSERT_GE(reader, 0);
         },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(outside);
        std::ofstream(outside / "victim") << "precious\n";
        c.arrange();
        std::shared_ptr<platform::LineFileSink> sink;
        try {
            sink = std::make_shared<platform::LineFileSink>(log.string());
        } catch (const std::exception&) {
        }
        EXPECT_EQ(sink != nullptr, c.logOpens);
        if (sink) {
            spdlog::logger logger("hostile-test", sink);
            logger.set_pattern("%v");
            logger.info("a line");
            logger.flush();
            EXPECT_EQ(Lines(log), std::vector<std::string>{"a line"});
        }
        {
            platform::DesktopAnalyticsPlugin plugin(dir.string());
            plugin.onNewEvent("app_open", "{}");
            EndFrame();
            EXPECT_EQ(fs::is_regular_file(fs::symlink_status(events)) && Events() == std::vector<std::string>{"app_open"},
                      c.eventsWritten);
        }
        EXPECT_EQ(Read(outside / "victim"), "precious\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1) << "nothing new outside";
        if (reader >= 0) {
            char buf[64];
            EXPECT_LE(::read(reader, buf, sizeof buf), 0) << "nothing was written into the FIFO";
            ::close(reader);
            reader = -1;
        }
    }
}

TEST_F(TempDir, TheGamesParametersGoIntoTheLineAsReadingAndWritingThemGave) {
    // Texts as the game's serialiser writes them (a compact dump: UTF-8 as it is, escapes,
    // floats with their digits), and texts that are not an object: the line is the one that
    // reading the parameters and writing them out again gives.
    auto game = [](nlohmann::ordered_json params) {
        // Indent -1 gives the compact form, false leaves UTF-8 unescaped, and the replace handler
        // substitutes invalid bytes where the default would throw.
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
    // The clock stands at the epoch, so each line carries the same known time.
    platform::DesktopAnalyticsPlugin plugin(dir.string(), [] { return std::chrono::system_clock::time_point{}; });
    for (const auto& params : cases) plugin.onNewEvent("e", params);
    EndFrame();
    const auto lines = Lines(dir / "analytics" / "events.jsonl");
    ASSERT_EQ(lines.size(), cases.size());
    // Builds each expected line the slow way, by parsing and dumping, and compares byte for byte.
    // Member order counts too: event, params, time.
    for (size_t i = 0; i < cases.size(); ++i) {
        nlohmann::ordered_json before;
        before["event"] = "e";
        // With exceptions off, bad text gives a discarded value rather than a throw. "not json" is
        // then expected as a JSON string, while "[1,2]" parses and is expected as an array.
        auto parsed = nlohmann::ordered_json::parse(cases[i], nullptr, false);
        before["params"] = parsed.is_discarded() ? nlohmann::ordered_json(cases[i]) : parsed;
        before["time"] = "1970-01-01T00:00:00.000Z";
        EXPECT_EQ(lines[i], before.dump()) << cases[i];
    }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. The test of __has_feature
// sits in an #if of its own because a preprocessor that lacks it could not parse the call, even
// behind a defined() check.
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
    // Gets the raw wait status from EXPECT_EXIT. An exit code or signal number means something
    // only for the matching way of ending, hence the WIFEXITED and WIFSIGNALED checks first.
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
        // Declared before sdk and so destroyed after it: the pointer handed to initSDK stays valid
        // for as long as sdk exists.
        ConversionRecorder listener;
        // The 1.0f is the delay before the data is delivered. Update(0.5f) ends the launch too
        // early, Update(1.0f) just reaches it.
        platform::DesktopAttribution sdk(R"({"af_status":"Organic","is_first_launch":true})", 1.0f, stateDir);
        sdk.initSDK("key", "app", &listener);
        sdk.startSDK();
        sdk.Update(seconds);
        return listener.received;
    };
    const std::string state = (dir / "analytics").string();
    // The cut-off launch must not write the mark, or the next one would no longer report itself as
    // the first.
    EXPECT_TRUE(launch(0.5f, state).empty());
    auto first = launch(1.0f, state);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].at("is_first_launch"), true);
    EXPECT_EQ(first[0].at("af_status"), "Organic");
    // Two rounds, to show that the mark is still there after a later launch has read it.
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
            platform::DesktopCrashReporter reporter(dir.string(), "9.9");
            reporter.EnableExceptionHandler(true);
            std::raise(SIGSEGV);
        },
        DiedOf{SIGSEGV}, kAsan ? "AddressSanitizer" : "");
    const std::string text = Read(log);
    EXPECT_NE(text.find("=== crash: signal 11 (SIGSEGV) at unix time "), std::string::npos) << text;
    // Which build crashed: the version and the program's build id, as `readelf -n` shows it.
    const std::string id = platform::DesktopCrashReporter::ProgramBuildId();
    EXPECT_GE(id.size(), 16u) << "the program carries a build id";
    EXPECT_NE(text.find(" UTC)\nversion 9.9, build id " + id + "\nfault address 0x"), std::string::npos) << text;
    EXPECT_NE(text.find("backtrace:\n"), std::string::npos) << text;
    // Frames in the program itself name their function (the test runner's, here).
    EXPECT_NE(text.find("(_ZN7testing"), std::string::npos) << text;
}

// Recurses until the stack runs out; the volatile frame keeps it from becoming a loop.
[[gnu::noinline]] int Overflow(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth < 0) return 0;  // never: keeps the compiler from calling this endless
    // The frame is read after the inner call returns, so that call is not the last step and each
    // depth keeps its 512 bytes on the stack.
    return Overflow(depth + 1) + frame[0];
}

// Sets the core file limit to zero, so the overflowed stack is not dumped to disk. It is called
// within the child, which leaves the test process with its own limit.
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
    // Has to stop the test: npos turned into an offset would make the iterator below point outside
    // the text.
    ASSERT_NE(at, std::string::npos) << text;
    // The newline after the heading is counted as well, so 40 means at least 39 lines of frames
    // beneath it.
    EXPECT_GE(std::count(text.begin() + static_cast<long>(at), text.end(), '\n'), 40) << text;
}

[[noreturn]] void Throw() { throw std::runtime_error("wardrobe exploded"); }
// The exception cannot leave a noexcept function: the runtime terminates right there.
void ThrowUncaught() noexcept { Throw(); }

// The terminate path writes the record and then aborts, which raises a signal of its own. The file
// must hold the exception's text and no signal record after it.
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

// Switching on and then off again must put back the earlier signal handling, not merely silence
// the reporter, because the child still has to die from the signal.
TEST_F(TempDir, DisabledReporterWritesNothing) {
    EXPECT_DEATH(
        {
            platform::DesktopCrashReporter reporter(dir.string());
            reporter.EnableExceptionHandler(true);
            reporter.EnableExceptionHandler(false);
            std::raise(SIGSEGV);
        },
        "");  // whoever handled it before (a sanitizer, say) decides how the process ends
    // The file must not even exist, so switching the reporter on may not create it ahead of a
    // crash.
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
    // The child never reached the end of a frame and never destroyed the plug-in, so this line can
    // only have been written on the way through the crash.
    EXPECT_EQ(Events(), (std::vector<std::string>{"before_frame_end"}));
    const auto lines = Lines(log);
    ASSERT_EQ(lines.size(), 1u);
    // This logger keeps spdlog's default pattern, which puts time and level in front, so only the
    // message is looked for.
    EXPECT_NE(lines[0].find("last words"), std::string::npos);
}

}  // namespace
