// The analytics provider: day counters, parameter serialisation and the run-time ticker.
#include <gtest/gtest.h>

#include "ServicesWorld.h"
#include "services/NEXA_SDK.h"

namespace {

using namespace std::chrono;

class NexaTest : public ServicesWorld {
protected:
    // One launch at `at`: a fresh provider installed through the facade.
    void Launch(system_clock::time_point at) {
        // The facade keeps its first provider, so the old one must go before another can be
        // installed. The preferences stay, which makes a second Launch in one test a later run on
        // the same stored dates. Clearing the calls leaves this launch's app_open as event 0.
        AnalyticsController::Reset();
        plugin->calls.clear();
        // The clock stands at one instant however many frames are played, so the day counters
        // cannot change within a launch.
        AnalyticsController::Instance().InitAnalytics(std::make_unique<NEXA_SDK>([at] { return at; }));
    }
    NEXA_SDK& Sdk() { return static_cast<NEXA_SDK&>(*AnalyticsController::Instance().analyticsInstance); }
};

// One later launch, given in hours after the first, with the _day and user_day values expected in
// its app_open event.
struct DayCase {
    const char* name;
    double hoursAfterFirst;
    int day;
    int userDay;
};

class DayCounterTest : public NexaTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayCounterTest, AppOpenCarriesTheDayCounters) {
    const DayCase& c = GetParam();
    Launch(FirstLaunch());
    const std::string firstDate = LocalPrefs::Instance().GetString("registerDate", "");
    // Fractional hours are cut to whole seconds: 23.99 hours is about 86364 seconds, just short of
    // the 86400 in a day.
    Launch(FirstLaunch() + duration_cast<seconds>(duration<double, std::ratio<3600>>(c.hoursAfterFirst)));

    ASSERT_EQ(EventNames(), std::vector<std::string>{"app_open"});
    EXPECT_EQ(Params(0), (nlohmann::ordered_json{{"_day", c.day}, {"user_day", c.userDay}}));
    // The first launch's date is never moved on.
    EXPECT_EQ(LocalPrefs::Instance().GetString("registerDate", ""), firstDate);
    // The second launch leaves lastOpenDate at the first launch's value as well.
    EXPECT_EQ(LocalPrefs::Instance().GetString("lastOpenDate", ""), firstDate);
}

// _day is the number of full 24-hour spans since the first launch plus one: 50 hours hold two,
// giving 3, and 240 hours hold ten, giving 11. user_day gets no further than 2 here, as each case
// launches just twice. The row names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Launches, DayCounterTest,
                         ::testing::Values(DayCase{"SameLaunch", 0, 1, 1},
                                           // crosses midnight in UTC+8, but not a whole day
                                           DayCase{"OneHourLaterNextCalendarDay", 1, 1, 1},
                                           DayCase{"JustUnderADay", 23.99, 1, 1}, DayCase{"ThirtyHours", 30, 2, 2},
                                           DayCase{"FiftyHours", 50, 3, 2}, DayCase{"TenDays", 240, 11, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NexaTest, FirstLaunchStoresEqualDatesInUtcPlus8) {
    Launch(FirstLaunch());
    EXPECT_EQ(LocalPrefs::Instance().GetString("registerDate", ""), "2024-03-01 23:30:00");
    EXPECT_EQ(LocalPrefs::Instance().GetString("lastOpenDate", ""), "2024-03-01 23:30:00");
    EXPECT_EQ(Params(0), (nlohmann::ordered_json{{"_day", 1}, {"user_day", 1}}));
}

TEST_F(NexaTest, UnreadableStoredDateRestartsTheCountersToday) {
    // What a locale-formatted date from an older build would look like.
    LocalPrefs::Instance().SetString("registerDate", "3/1/2024 11:30 PM");
    LocalPrefs::Instance().SetString("lastOpenDate", "3/1/2024 11:30 PM");
    // Had the stored date been readable, 72 hours would give _day 4; the expected 1 shows that
    // counting began again.
    Launch(FirstLaunch() + hours{72});

    EXPECT_EQ(Params(0), (nlohmann::ordered_json{{"_day", 1}, {"user_day", 1}}));
    EXPECT_EQ(LocalPrefs::Instance().GetString("registerDate", ""), "2024-03-04 23:30:00");
    // The next launch counts from the rewritten date.
    Launch(FirstLaunch() + hours{72 + 25});
    // 25 hours after the rewritten date make one full day, so 2; counted from the original first
    // launch, 97 hours would give 5.
    EXPECT_EQ(Params(0), (nlohmann::ordered_json{{"_day", 2}, {"user_day", 2}}));
}

TEST_F(NexaTest, ParametersKeepTheirOrderAndKindsThenTheCounters) {
    Launch(FirstLaunch() + hours{0});
    plugin->calls.clear();
    auto& analytics = AnalyticsController::Instance();
    // The integer must go out as 1 and the double as 4.0. The checks compare raw text, so number
    // format and key order count too.
    analytics.Send("item_get", EventParams{{"item_type1", 1}, {"item_id", 4.0}, {"item_type2", std::string("Bg")}});
    analytics.Send("start", "_duration", 1.25f);
    analytics.Send("ui_open", "ui_name", std::string("DressPanel"));

    ASSERT_EQ(EventNames(), (std::vector<std::string>{"item_get", "start", "ui_open"}));
    EXPECT_EQ(plugin->Events()[0].second, R"({"item_type1":1,"item_id":4.0,"item_type2":"Bg","_day":1,"user_day":1})");
    EXPECT_EQ(plugin->Events()[1].second, R"({"_duration":1.25,"_day":1,"user_day":1})");
    EXPECT_EQ(plugin->Events()[2].second, R"({"ui_name":"DressPanel","_day":1,"user_day":1})");
}

TEST_F(NexaTest, BrokenUtf8TextIsSentWithAReplacementCharacter) {
    Launch(FirstLaunch() + hours{0});
    plugin->calls.clear();
    // The byte C3 opens a two-byte UTF-8 sequence that never ends. It is replaced by U+FFFD, whose
    // bytes are EF BF BD, and the rest of the event still goes out.
    AnalyticsController::Instance().Send("element_use", "ui_name", std::string("Co\xC3"));
    ASSERT_EQ(EventNames(), (std::vector<std::string>{"element_use"}));
    EXPECT_EQ(plugin->Events()[0].second, "{\"ui_name\":\"Co\xEF\xBF\xBD\",\"_day\":1,\"user_day\":1}");
}

TEST_F(NexaTest, AppRunGoesOutEveryTwentySecondsOfTicks) {
    Launch(FirstLaunch());
    plugin->calls.clear();
    Play(1.0f / 60, 60 * 19);
    EXPECT_TRUE(plugin->Events().empty());
    // About 60.5 seconds have now passed in all, giving events at 20, 40 and 60. The spare half
    // second absorbs rounding in the summed frame times.
    Play(1.0f / 60, 60 * 41 + 30);

    ASSERT_EQ(EventNames(), (std::vector<std::string>{"app_run", "app_run", "app_run"}));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(plugin->Events()[i].second, R"({"_duration":20.0,"_day":1,"user_day":1})");
    EXPECT_EQ(CommonData::Instance().GameData().OnLineTime, 0.0);
}

TEST_F(NexaTest, OneLongFrameStillCountsEverySecond) {
    Launch(FirstLaunch());
    plugin->calls.clear();
    // One frame of 45.5 seconds has to yield 45 one-second ticks: two events use up 40 and 5 stay
    // in OnLineTime.
    Play(45.5f);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"app_run", "app_run"}));
    EXPECT_EQ(CommonData::Instance().GameData().OnLineTime, 5.0);
}

TEST_F(NexaTest, TheTickerStandsStillInTheBackgroundAndStopsWithItsProvider) {
    Launch(FirstLaunch());
    plugin->calls.clear();
    world->SetFocus(false);
    Play(1.0f / 60, 60 * 30);
    EXPECT_TRUE(plugin->Events().empty());
    EXPECT_EQ(CommonData::Instance().GameData().OnLineTime, 0.0);
    world->SetFocus(true);
    // Exactly one event after 21 seconds shows that the 30 seconds in the background are not made
    // up later.
    Play(1.0f / 60, 60 * 21);
    EXPECT_EQ(EventNames(), std::vector<std::string>{"app_run"});
    // A provider that is gone leaves no timer calling into it.
    AnalyticsController::Reset();
    // 25 more seconds would be enough for another event if the timer had survived its provider.
    Play(1.0f, 25);
    EXPECT_EQ(EventNames(), std::vector<std::string>{"app_run"});
}

TEST_F(ServicesWorld, FacadeWithoutProviderSendsNothingAndKeepsTheFirstProvider) {
    auto& analytics = AnalyticsController::Instance();
    analytics.Send("ui_open", "ui_name", std::string("StartPanel"));
    // Thirty seconds would bring an app_run if the ticker ran without a provider.
    Play(30);
    EXPECT_TRUE(plugin->calls.empty());

    analytics.InitAnalytics(std::make_unique<NEXA_SDK>([] { return FirstLaunch(); }));
    // A second provider is ignored, so there is still a single app_open.
    analytics.InitAnalytics(std::make_unique<NEXA_SDK>([] { return FirstLaunch(); }));
    EXPECT_EQ(EventNames(), std::vector<std::string>{"app_open"});
}

}  // namespace
