// The configuration client against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "LocalHttpServer.h"
#include "core/EventCenter.h"
#include "core/log_capture.h"
#include "core/log_capture.h"
#include "data/CommonData.h"
#include "data/IConfigRows.h"
#include "data/LocalPrefs.h"
#include "engine/scene/World.h"
#include "services/CommonConfig.h"

namespace {

using Row = std::vector<std::string>;
// Holds the same project id that Make configures. OneBodyServer answers 404 anywhere else, so the
// body cases also check the path the client builds.
constexpr const char* kRoute = "/api/kelvo/game/config/v1/atelier-test/prefix";

// Runs a CommonConfig inside a stepped world, with two ways to pass time: RunRealtime lets the
// network proceed, RunGameTime moves just the timers. Every ConfigComplete is stamped with clock_,
// the sum of all steps since the fixture was built.
class CommonConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventCenter::Reset();
        ConfigRows::Install(nullptr);
        CommonData::Reset();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>());
        world = std::make_unique<engine::World>();
        // Registered after the Reset above, which would otherwise drop it. It captures the
        // fixture, so TearDown empties the event centre again.
        EventCenter::AddListener(EventType::ConfigComplete,
                                 MakeListener<>(ListenerKey::Tag(this, "complete"), [this] { completions.push_back(clock_); }));
    }
    void TearDown() override {
        // The component goes before the world whose timers it ran on.
        config.reset();
        world.reset();
        EventCenter::Reset();
        ConfigRows::Install(nullptr);
        CommonData::Reset();
        LocalPrefs::Reset();
    }

    void Make(const std::string& server) {
        platform::BuildConfig build;
        build.configServer = server;
        build.projectId = "atelier-test";
        // An entry's key is matched with a version prefix: "natural" here picks "1927_natural"
        // from the reply, and "1926_..." entries are passed over.
        build.naturalKey = "natural";
        build.buyerKey = "buyer";
        build.abTestKey = "abtest";
        config = std::make_unique<CommonConfig>(build);
        config->Start();
    }

    // Frames of real elapsed time until `done` holds or `limit` seconds have passed.
    template <class Done>
    // `gameSpeed` > 1 runs game time ahead of the wall clock, for races between a game timer
    // and the transfer's own time-out of the same length.
    void RunRealtime(double limit, Done done, float gameSpeed = 1.0f) {
        auto last = std::chrono::steady_clock::now();
        const auto start = last;
        // The limit is wall time whatever the game speed. Running out is not reported here, so
        // callers must check the outcome themselves.
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(limit)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = std::chrono::steady_clock::now();
            // The step is the measured time, not the nominal 5 ms, so game timers keep pace with
            // the transfer even when the machine stalls. At speed 1.25, 4 real seconds make 5 game
            // seconds.
            Step(gameSpeed * std::chrono::duration<float>(now - last).count());
            last = now;
        }
    }
    // Game time without waiting (the network part is over).
    void RunGameTime(double seconds) {
        // Advances in whole steps of 0.1 s: 0.2 gives two steps. Rounding in the sum can add one
        // more over long spans, so expectations need some slack.
        for (double t = 0; t < seconds; t += 0.1) Step(0.1f);
    }
    // One frame as the game runs it: the world's timers advance, then the component polls.
    void Step(float dt) {
        // Advanced before the world, so an event raised in this frame carries the time at the
        // frame's end. It also grows while the world is out of focus, when the game's own timers
        // stand still.
        clock_ += dt;
        world->Step(dt);
        config->Update();
    }

    std::unique_ptr<engine::World> world;
    // Declared after the world, so that it is destroyed first even without TearDown.
    std::unique_ptr<CommonConfig> config;
    std::vector<double> completions;  // game time of each ConfigComplete
    double clock_ = 0;
};

// A server answering `body` with status 200 and counting requests.
struct OneBodyServer {
    explicit OneBodyServer(std::string body)
        : server([this, body](const TestRequest& req, TestResponse& res) {
              // A request to a wrong path is not counted, so it shows up as a request count of 0.
              if (req.path != kRoute) {
                  res.status = 404;
                  return;
              }
              auto it = req.headers.find("Content-Type");
              contentType = it == req.headers.end() ? "" : it->second;
              ++requests;
              res.body = body;
          }) {}
    // Atomic because the handler counts while the test's thread is busy stepping frames.
    std::atomic<int> requests{0};
    std::string contentType;
    // Declared last: it is built after the members its handler writes to and destroyed before
    // them.
    LocalHttpServer server;
};

struct BodyCase {
    const char* name;
    const char* body;
    bool succeed;               // isSucceed after the fetch
    int count;                  // accepted entries, -1 when no map
    // nullopt means the row is absent, which is different from Row{""}, a present entry with an
    // empty value.
    std::optional<Row> natural;
    std::optional<Row> buyer;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class ConfigBodyTest : public CommonConfigTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(ConfigBodyTest, StoresWhatTheBodyHoldsForThisVersion) {
    const BodyCase& c = GetParam();
    OneBodyServer srv(c.body);
    Make(srv.server.Base());
    RunRealtime(3, [&] { return !config->Fetching(); });
    // A few more frames for a late announcement to show up, yet far short of the 5 s timer, so a
    // body that failed to parse must still have none.
    RunGameTime(0.2);

    // Holds for NotJson too: a reply with status 200 is not asked for again, however useless its
    // body.
    EXPECT_EQ(srv.requests.load(), 1);
    EXPECT_EQ(srv.contentType, "application/json;charset=utf-8");
    EXPECT_EQ(config->isSucceed, c.succeed);
    const auto* map = config->GetCommonConfigDatas();
    // Keeps "no map" (-1) apart from a map with no entries (0).
    EXPECT_EQ(map ? static_cast<int>(map->size()) : -1, c.count);
    EXPECT_EQ(config->GetNaturalConfig(), c.natural);
    EXPECT_EQ(config->GetBuyerConfig(), c.buyer);
    // A parsed response announces itself at once; otherwise only the timer does, later.
    EXPECT_EQ(completions.size(), c.succeed ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, ConfigBodyTest,
    ::testing::Values(
        BodyCase{"Code401StillUsed",
                 R"({"code":401,"data":[{"configKey":"1927_natural","configValue":"0,45,90"}]})", true, 1,
                 Row{"0", "45", "90"}, std::nullopt},
        BodyCase{"OtherVersionIgnored",
                 R"({"code":"200","data":[{"configKey":"1926_xyz","configValue":"1,2,3"},)"
                 R"({"configKey":"1927_natural","configValue":"0,45,90"}]})",
                 true, 1, Row{"0", "45", "90"}, std::nullopt},
        BodyCase{"EmptyValueIsOneEmptyText",
                 R"({"code":200,"data":[{"configKey":"1927_buyer","configValue":""}]})", true, 1, std::nullopt,
                 Row{""}},
        BodyCase{"DuplicateKeyStopsTheRead",
                 R"({"code":200,"data":[{"configKey":"1927_natural","configValue":"0,45,90"},)"
                 R"({"configKey":"1927_natural","configValue":"1,1,1"},)"
                 R"({"configKey":"1927_buyer","configValue":"1,60,120"}]})",
                 true, 1, Row{"0", "45", "90"}, std::nullopt},
        BodyCase{"EscapedBodyIsUnescapedFirst",
                 R"({\"code\":200,\"data\":[{\"configKey\":\"1927_natural\",\"configValue\":\"\u0031,5,6\"}]})",
                 true, 1, Row{"1", "5", "6"}, std::nullopt},
        BodyCase{"DataNotAnArray", R"({"code":200,"data":"oops"})", true, -1, std::nullopt, std::nullopt},
        BodyCase{"EntryWithoutKey", R"({"code":200,"data":[{"configValue":"0,45,90"}]})", true, -1, std::nullopt,
                 std::nullopt},
        BodyCase{"EntryWithoutValue", R"({"code":200,"data":[{"configKey":"1927_natural"}]})", true, -1, std::nullopt,
                 std::nullopt},
        BodyCase{"EntryNotAnObject", R"({"code":200,"data":[7]})", true, -1, std::nullopt, std::nullopt},
        BodyCase{"NumberAndBoolValuesReadAsWritten",
                 R"({"code":200,"data":[{"configKey":"1927_natural","configValue":45},)"
                 R"({"configKey":"1927_buyer","configValue":true}]})",
                 true, 2, Row{"45"}, Row{"true"}},
        BodyCase{"ValueNotAText", R"({"code":200,"data":[{"configKey":"1927_natural","configValue":[0,45]}]})", true,
                 -1, std::nullopt, std::nullopt},
        BodyCase{"KeyNotAText", R"({"code":200,"data":[{"configKey":null,"configValue":"0,45,90"}]})", true, -1,
                 std::nullopt, std::nullopt},
        BodyCase{"NotJson", "<html>gateway</html>", false, -1, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// What a hostile or broken server does, and what it must not do to the game: every case
// ends within the attempts' time-outs, keeps the built-in rows and crashes nothing.
// `logged` is what the log must say about it; a case without `serve` has nobody listening.
struct FaultCase {
    const char* name;
    // Gets the server as an argument because the table is written before any server exists, and a
    // handler needs it to call Sleep.
    std::function<void(LocalHttpServer& self, const TestRequest&, TestResponse&)> serve;
    const char* logged;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// Deep(2) is "[[]]": well-formed JSON, so nesting is the one thing wrong with it.
std::string Deep(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A handler that answers 200 with `body`.
std::function<void(LocalHttpServer&, const TestRequest&, TestResponse&)> Answer(std::string body) {
    // The handler owns its body and copies it into each response, so a retry gets the same text.
    return [body = std::move(body)](LocalHttpServer&, const TestRequest&, TestResponse& res) { res.body = body; };
}

class ConfigFaultTest : public CommonConfigTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ConfigFaultTest, EndsWithinTheTimeOutAndKeepsTheDefaults) {
    const FaultCase& c = GetParam();
    // Opened before the client is built, so that messages from Start onwards are caught.
    LogCapture log;
    LocalHttpServer* self = nullptr;
    std::optional<LocalHttpServer> server;
    if (c.serve) {
        // Captures self by reference: it is still null here and is set right below, before Start
        // can cause a request.
        server.emplace([&](const TestRequest& req, TestResponse& res) { c.serve(*self, req, res); });
        self = &*server;
    }
    platform::BuildConfig build;
    // Without a handler the address points to a port with nobody listening, so the connection is
    // refused.
    build.configServer = server ? server->Base() : "http://127.0.0.1:" + std::to_string(UnusedPort());
    build.projectId = "atelier-test";
    build.naturalKey = "natural";
    build.buyerKey = "buyer";
    // Built by hand rather than through Make, because defaultTimeout has to be set between
    // construction and Start.
    config = std::make_unique<CommonConfig>(build);
    config->defaultTimeout = 1;  // the cases wait out the time-out: keep it short
    const auto start = std::chrono::steady_clock::now();
    config->Start();
    // The limit of 6 s lies above the 3.5 s allowed below, so a client that is too slow fails on
    // its measured time instead of being cut off here.
    RunRealtime(6, [&] { return !config->Fetching(); });
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Takes game time past the 1 s time-out, so that the timer can announce the end for cases
    // whose fetch failed early.
    RunGameTime(1.2);

    EXPECT_FALSE(config->Fetching());
    // With a time-out of 1 s this is 3.5 s: two full attempts and 1.5 s of slack for a loaded
    // machine.
    EXPECT_LT(took, 2 * config->defaultTimeout + 1.5) << "two attempts, each within its time-out";
    EXPECT_EQ(config->GetNaturalConfig(), std::nullopt);
    EXPECT_EQ(config->GetBuyerConfig(), std::nullopt);
    EXPECT_FALSE(completions.empty()) << "the game is told the configuration is over";
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
}

// 200000 characters, far above 128 levels but below the 1 MiB at which a body is refused for its
// size, so the depth check is what gets tested.
const std::string kDeep = Deep(100000);
// Code 0 stands for no status at all: nobody listening, or a time-out before the first reply line.
constexpr const char* kNoReply = "请求配置失败，responseCode:0";
// The status came, then the transfer failed: the log names the status that arrived.
constexpr const char* kOkThenFailed = "请求配置失败，responseCode:200";
// The redirect is reported as a failure with its own status, which shows that it was not followed.
constexpr const char* kRedirectRefused = "请求配置失败，responseCode:302";
constexpr const char* kTooDeep = "nested deeper than 128 levels";

// Several bodies carry a valid "1927_natural" row, so a client that let the fault pass would
// replace the defaults and fail the test. DeepExtraMember puts the nesting in a member outside
// "data", and the whole body must still be refused.
INSTANTIATE_TEST_SUITE_P(
    Faults, ConfigFaultTest,
    ::testing::Values(
        FaultCase{"SlowReply",
                  [](LocalHttpServer& self, const TestRequest&, TestResponse& res) {
                      // Longer than both 1 s attempts together, so neither sees a status.
                      self.Sleep(3);
                      res.body = R"({"code":200,"data":[{"configKey":"1927_natural","configValue":"0,1,2"}]})";
                  },
                  kNoReply},
        FaultCase{"ReplyThatNeverEnds",
                  [](LocalHttpServer&, const TestRequest&, TestResponse& res) {
                      // The status and the first bytes arrive, then the time-out strikes in
                      // mid-body, hence the logged 200 rather than 0.
                      res.body = R"({"code":200,"data":[)";
                      res.neverEnds = true;
                  },
                  kOkThenFailed},
        FaultCase{"FiftyMegabyteBody",
                  [](LocalHttpServer&, const TestRequest&, TestResponse& res) {
                      // 50u << 20 is 52428800 digits inside otherwise valid JSON, so size alone
                      // must make the client give up.
                      res.body = R"({"code":200,"data":[{"configKey":"1927_natural","configValue":")" +
                                 std::string(50u << 20, '1') + R"("}]})";
                  },
                  kOkThenFailed},
        FaultCase{"InvalidJson", Answer(R"({"code":200,"data":[{"configKey":)"), "not usable JSON"},
        FaultCase{"RedirectToAnotherScheme",
                  [](LocalHttpServer&, const TestRequest&, TestResponse& res) {
                      res.status = 302;
                      res.headers["Location"] = "ftp://127.0.0.1/config";
                  },
                  kRedirectRefused},
        FaultCase{"RedirectToHttps",
                  [](LocalHttpServer&, const TestRequest& req, TestResponse& res) {
                      res.status = 302;
                      // Keeps the path of the request, so nothing but scheme and port differ from
                      // the address first asked.
                      res.headers["Location"] = "https://127.0.0.1:1" + req.path;
                  },
                  kRedirectRefused},
        FaultCase{"RefusedConnection", nullptr, kNoReply},
        FaultCase{"DeepTopLevel", Answer(kDeep), kTooDeep},
        FaultCase{"DeepCode", Answer(R"({"code":)" + kDeep + R"(,"data":[]})"), kTooDeep},
        FaultCase{"DeepData", Answer(R"({"code":200,"data":)" + kDeep + "}"), kTooDeep},
        FaultCase{"DeepEntry", Answer(R"({"code":200,"data":[)" + kDeep + "]}"), kTooDeep},
        FaultCase{"DeepConfigKey", Answer(R"({"code":200,"data":[{"configKey":)" + kDeep +
                                          R"(,"configValue":"0,1,2"}]})"),
                  kTooDeep},
        FaultCase{"DeepConfigValue", Answer(R"({"code":200,"data":[{"configKey":"1927_natural","configValue":)" +
                                            kDeep + "}]})"),
                  kTooDeep},
        FaultCase{"DeepExtraMember", Answer(R"({"code":200,"extra":{"a":)" + kDeep +
                                            R"(},"data":[{"configKey":"1927_natural","configValue":"0,1,2"}]})"),
                  kTooDeep}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommonConfigTest, RetriesOnceAfterAServerError) {
    std::atomic<int> requests{0};
    LocalHttpServer server([&](const TestRequest&, TestResponse& res) {
        // Counts and compares in one step: the first request gets 500, later ones the valid body.
        if (++requests == 1) {
            res.status = 500;
            return;
        }
        res.body = R"({"code":200,"data":[{"configKey":"1927_buyer","configValue":"0,60,120"}]})";
    });
    Make(server.Base());
    RunRealtime(4, [&] { return config->isSucceed; });

    EXPECT_EQ(requests.load(), 2);
    EXPECT_EQ(config->GetBuyerConfig(), (Row{"0", "60", "120"}));
    // The failed first attempt is not announced; the one completion belongs to the successful
    // retry.
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(CommonConfigTest, TwoFailuresMeanTwoRequestsAndTheTimerAnnounces) {
    std::atomic<int> requests{0};
    LocalHttpServer server([&](const TestRequest&, TestResponse& res) {
        ++requests;
        res.status = 503;
    });
    Make(server.Base());
    RunRealtime(4, [&] { return !config->Fetching(); });
    // Both attempts are over, but a failed fetch stays silent until the timer runs out.
    EXPECT_TRUE(completions.empty());
    RunGameTime(5.2);

    EXPECT_EQ(requests.load(), 2);
    EXPECT_FALSE(config->isSucceed);
    EXPECT_EQ(config->GetCommonConfigDatas(), nullptr);
    ASSERT_EQ(completions.size(), 1u);
    // Start ran at clock 0, so the stamp is the timer's own length. The tolerance covers one step
    // of 0.1 s and rounding.
    EXPECT_NEAR(completions[0], 5.0, 0.15);
    // Two more time-out lengths, enough for a repeating timer to give itself away.
    RunGameTime(10.4);
    EXPECT_EQ(completions.size(), 1u) << "the time-out announces once";
}

TEST_F(CommonConfigTest, AFailedRequestLogsTheStatusThatArrived) {
    std::atomic<int> requests{0};
    LocalHttpServer server([&](const TestRequest&, TestResponse& res) {
        // A status, then a body the client refuses: the transfer fails after the status came.
        res.status = ++requests == 1 ? 503 : 404;
        // One byte more than 1 MiB, 1048577 in all.
        res.body = std::string((1u << 20) + 1, 'x');
    });
    LogCapture log;
    Make(server.Base());
    RunRealtime(4, [&] { return !config->Fetching(); });

    EXPECT_EQ(requests.load(), 2);
    EXPECT_TRUE(log.Contains("请求配置失败，responseCode:503"));
    EXPECT_TRUE(log.Contains("请求配置失败，responseCode:404"));
    // Neither 503 nor 404 begins with 0, so this text could come just from a failure logged
    // without its status.
    EXPECT_FALSE(log.Contains("responseCode:0"));
}

TEST_F(CommonConfigTest, TheTimeOutCountsOnlyForegroundTime) {
    // A refused connection ends the fetch early, which leaves most of the 5 s still to run when
    // focus is lost.
    Make("http://127.0.0.1:" + std::to_string(UnusedPort()));
    RunRealtime(4, [&] { return !config->Fetching(); });
    world->SetFocus(false);
    // Twice the time-out: a timer that counted background time would have fired by now.
    RunGameTime(10);
    EXPECT_TRUE(completions.empty()) << "no game time passed in the background";
    world->SetFocus(true);
    // Long enough by itself, whatever foreground time the fetch used up before.
    RunGameTime(5.2);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(CommonConfigTest, NoServerKeepsDefaults) {
    Make("http://127.0.0.1:" + std::to_string(UnusedPort()));
    RunRealtime(4, [&] { return !config->Fetching(); });
    // The fetch is over, so what is left is to carry the timer past its 5 s.
    RunGameTime(5.2);

    EXPECT_FALSE(config->isSucceed);
    EXPECT_EQ(config->GetNaturalConfig(), std::nullopt);
    EXPECT_EQ(completions.size(), 1u);
}

// --offline leaves the build without a server: nothing is sent, the game plays as without
// a network and the timer still announces the end.
TEST_F(CommonConfigTest, NoServerConfiguredSendsNothing) {
    LogCapture log;
    Make("");
    EXPECT_FALSE(config->Fetching());
    RunGameTime(5.2);

    EXPECT_TRUE(log.Contains("remote configuration is off"));
    EXPECT_FALSE(log.Contains("responseCode")) << "no request was tried";
    EXPECT_EQ(config->GetCommonConfigDatas(), nullptr);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_NEAR(completions[0], 5.0, 0.15);
}

TEST_F(CommonConfigTest, ReplyAfterSixSecondsTimesOutAndTheRetryIsAnnouncedAgain) {
    std::atomic<int> requests{0};
    // The handler needs the server that is being constructed with it, so it goes through this
    // pointer, which is set before Make can cause a request.
    LocalHttpServer* self = nullptr;
    LocalHttpServer server([&](const TestRequest&, TestResponse& res) {
        // Just the first request is held back, beyond the 5 s time-out; the retry is answered at
        // once.
        if (++requests == 1) self->Sleep(6.0);
        res.body = R"({"code":200,"data":[{"configKey":"1927_natural","configValue":"1,10,20"}]})";
    });
    self = &server;
    Make(server.Base());
    // Both the game timer and the transfer give up after 5 s; which one a loaded machine sees
    // first is luck. A quarter faster game clock puts the timer a whole second first.
    RunRealtime(8, [&] { return config->isSucceed; }, 1.25f);

    EXPECT_EQ(requests.load(), 2);
    // The timer fires at 5 game seconds, about 4 real ones, while the transfer gives up at 5 real
    // seconds. The retry then succeeds and is announced although the time-out already was.
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_GE(completions[0], 5.0);
    EXPECT_LT(completions[0], 5.5);  // the timer, not the late reply
    EXPECT_GE(completions[1], completions[0]);
    EXPECT_EQ(config->GetNaturalConfig(), (Row{"1", "10", "20"}));
}

TEST_F(CommonConfigTest, GameDataGateReadsTheUserGroupsRow) {
    OneBodyServer srv(R"({"code":200,"data":[{"configKey":"1927_natural","configValue":"0,60,120"},)"
                      R"({"configKey":"1927_buyer","configValue":"1,15,25"}]})");
    GameData& game = CommonData::Instance().GameData();
    Make(srv.server.Base());
    // No frame has run since Make, so the component has not polled and the reply cannot be in use
    // yet.
    EXPECT_EQ(game.GetInsertCD(), 30);  // built-in row until the reply is in
    RunRealtime(3, [&] { return config->isSucceed; });

    // Selects the natural row "0,60,120": the first field is the compliance flag, the second the
    // interval, the third the interval once isRewardAdsCom is set.
    game.IsOrganicUser = true;
    EXPECT_EQ(game.GetInsertCD(), 60);
    EXPECT_FALSE(game.GetIsCompliance());
    game.isRewardAdsCom = true;
    EXPECT_EQ(game.GetInsertCD(), 120);
    game.IsOrganicUser = false;
    // isRewardAdsCom is still true, so the buyer row "1,15,25" gives its third field, 25, and not
    // 15.
    EXPECT_EQ(game.GetInsertCD(), 25);
    EXPECT_TRUE(game.GetIsCompliance());
    // The gate reads whichever configuration is live: a destroyed one is no longer offered.
    config.reset();
    EXPECT_EQ(CommonConfig::GetInstance(), nullptr);
}

}  // namespace
