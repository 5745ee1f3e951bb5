// Conversion data -> user group and attribution source; the start-up order of the services.
#include <gtest/gtest.h>

#include <optional>

#include "ServicesWorld.h"
#include "platform/desktop/DesktopAttribution.h"
#include "platform/desktop/DesktopSecondaryAnalytics.h"
#include "services/NEXA_SDK.h"

namespace {

// One payload with the user group before and after it. Where the two differ the payload must
// change the group; where they are equal it must leave it alone.
struct ConversionCase {
    const char* name;
    const char* data;
    bool organicBefore;
    bool organicAfter;
    std::optional<std::string> source;  // what SetAfSource got; nullopt: not called
};

class ConversionTest : public ServicesWorld, public ::testing::WithParamInterface<ConversionCase> {};

// The attribution callback is called directly, so no frames are needed. A fixed launch time and a
// clock that returns 2.5 make the properties of the "start" event exact enough to compare as text.
TEST_P(ConversionTest, SetsGroupAndSourceAfterSendingStart) {
    const ConversionCase& c = GetParam();
    AnalyticsController::Instance().InitAnalytics(std::make_unique<NEXA_SDK>([] { return FirstLaunch(); }));
    // Drops what InitAnalytics sent, so that calls[0] is the first call caused by the conversion
    // data.
    plugin->calls.clear();
    GameData& game = CommonData::Instance().GameData();
    game.IsOrganicUser = c.organicBefore;

    platform::DesktopAttribution sdk("{}");
    AttributionInit attribution(sdk, [] { return 2.5; });
    attribution.onConversionDataSuccess(nlohmann::ordered_json::parse(c.data));

    ASSERT_FALSE(plugin->calls.empty());
    EXPECT_EQ(plugin->calls[0].first, "start");
    EXPECT_EQ(plugin->calls[0].second, R"({"_duration":2.5,"_day":1,"user_day":1})");
    EXPECT_EQ(game.IsOrganicUser, c.organicAfter);
    // Stays empty unless setAfSource was called, which keeps "called with an empty string" apart
    // from "not called". If there were several calls, the last would count.
    std::optional<std::string> source;
    for (const auto& call : plugin->calls)
        if (call.method == "setAfSource") source = call.first;
    EXPECT_EQ(source, c.source);
}

// The status is compared without regard to case, and an organic user's source is "organic" even if
// a media source is present. A paid user's media source is lowered, FaceBook_Ads to facebook_ads;
// without one the group stays and an empty source is sent. Without af_status neither group nor
// source changes.
INSTANTIATE_TEST_SUITE_P(
    Payloads, ConversionTest,
    ::testing::Values(
        ConversionCase{"Organic", R"({"af_status":"Organic"})", false, true, "organic"},
        ConversionCase{"OrganicAnyCase", R"({"af_status":"oRGANIC","media_source":"x"})", false, true, "organic"},
        ConversionCase{"MediaSourceLowered", R"({"af_status":"Non-organic","media_source":"FaceBook_Ads"})", true,
                       false, "facebook_ads"},
        ConversionCase{"PaidWithoutMediaSourceKeepsGroup", R"({"af_status":"Non-organic"})", true, true, ""},
        ConversionCase{"NoStatusChangesNothing", R"({"media_source":"Network"})", true, true, std::nullopt},
        ConversionCase{"EmptyMap", R"({})", false, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// InitAnalytics is not called here, so there is no provider to send through, yet the group must
// still reach GameData.
TEST_F(ServicesWorld, WithoutProviderTheGroupIsStillSetButNothingIsSent) {
    platform::DesktopAttribution sdk("{}");
    AttributionInit attribution(sdk, [] { return 1.0; });
    attribution.onConversionDataSuccess(nlohmann::ordered_json::parse(R"({"af_status":"Organic"})"));
    EXPECT_TRUE(CommonData::Instance().GameData().IsOrganicUser);
    EXPECT_TRUE(plugin->calls.empty());
}

// Crash reporter fake that notes when it was switched on, relative to the plug-in's traffic.
struct OrderReporter : platform::ICrashReporter {
    explicit OrderReporter(std::vector<std::string>& log) : log_(log) {}
    void SetDebug(bool debug) override { log_.push_back(debug ? "crash debug on" : "crash debug off"); }
    void EnableExceptionHandler(bool on) override { log_.push_back(on ? "crash handler on" : "crash handler off"); }
    // A reference, so the test can read the log after the reporter itself has been moved into the
    // settings.
    std::vector<std::string>& log_;
};

// The crash reporter and the ads hook write to one log, which gives their order directly. The ads
// entry also says whether the plug-in had received an event by then, which places it before
// app_open.
TEST_F(ServicesWorld, InitStartsTheServicesInOrderAndAttributionReportsLater) {
    std::vector<std::string> order;
    SDKSettings s;
    s.build.conversionDataJson = R"({"af_status":"Non-organic","media_source":"Ads_Net"})";
    s.plugin = plugin;
    s.crashReporter = std::make_unique<OrderReporter>(order);
    s.installAds = [&] { order.push_back(plugin->Events().empty() ? "ads before analytics" : "ads after analytics"); };
    s.utcNow = [] { return FirstLaunch(); };
    s.realtimeSinceStartup = [] { return 3.0; };
    SDKManager& sdk = SDKManager::Instance();
    sdk.Configure(std::move(s));
    sdk.Init();
    // A repeated Init must add neither log entries nor a second app_open; the exact lists below
    // would show either.
    sdk.Init();  // once per run

    EXPECT_EQ(order, (std::vector<std::string>{"crash debug off", "crash handler on", "ads before analytics"}));
    EXPECT_EQ(EventNames(), std::vector<std::string>{"app_open"});
    sdk.Update(0.5f);
    EXPECT_EQ(EventNames(), std::vector<std::string>{"app_open"});  // attribution not in yet
    // Brings the total to 1.1 seconds. The report was not in at 0.5, so it must arrive between the
    // two, with "start" sent before the source.
    sdk.Update(0.6f);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"app_open", "start"}));
    EXPECT_EQ(plugin->calls.back().method, "setAfSource");
    EXPECT_EQ(plugin->calls.back().first, "ads_net");
    sdk.Update(5.0f);  // the stand-in reports once
    EXPECT_EQ(EventNames().size(), 2u);
}

struct DependencyCase {
    platform::DependencyStatus status;
    bool appCreated;
};

class SecondaryAnalyticsTest : public ServicesWorld, public ::testing::WithParamInterface<DependencyCase> {
protected:
    // A fixture member, so the log still exists when TearDown resets the SDKManager that was given
    // the reporter.
    std::vector<std::string> reporterLog_;
};

TEST_P(SecondaryAnalyticsTest, DefaultAppOnlyWhenDependenciesAreAvailable) {
    SDKSettings s;
    s.plugin = plugin;
    s.crashReporter = std::make_unique<OrderReporter>(reporterLog_);
    auto service = std::make_unique<platform::DesktopSecondaryAnalytics>(GetParam().status);
    // Taken before the move, because the service then belongs to the settings and passes on with
    // them to SDKManager. The test only looks through this pointer.
    auto* raw = service.get();
    s.secondaryAnalytics = std::move(service);
    SDKManager::Instance().Configure(std::move(s));
    // Called without Init, so this service is tested apart from the rest of the start-up.
    // Collecting is switched on at once, whatever the dependency status, while the app has to wait
    // for the next Update.
    SDKManager::Instance().InitSecondaryAnalytics();
    EXPECT_TRUE(raw->Collecting());
    EXPECT_FALSE(raw->AppCreated());  // the answer comes on the main loop
    SDKManager::Instance().Update(0.016f);
    EXPECT_EQ(raw->AppCreated(), GetParam().appCreated);
}

INSTANTIATE_TEST_SUITE_P(Statuses, SecondaryAnalyticsTest,
                         ::testing::Values(DependencyCase{platform::DependencyStatus::Available, true},
                                           DependencyCase{platform::DependencyStatus::UnavailableMissing, false}));

}  // namespace
