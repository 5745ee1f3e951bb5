// Reading the build configuration.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/BuildConfig.h"

namespace {

// Checks the build configuration from three sides: the shipped JSON file loaded from the source
// tree, JSON text whose members partly have the wrong type, and input that cannot be read as a
// configuration at all. The last two compare against a default-constructed BuildConfig, so their
// expected values follow the struct when its defaults change.
TEST(BuildConfig, ShippedFileFillsEveryServiceValue) {
    const auto c = platform::LoadBuildConfig(std::string(ATELIER_SOURCE_DIR) + "/assets/config/build.json");
    for (const std::string* v : {&c.appIdentifier, &c.configServer, &c.projectId, &c.abTestKey, &c.naturalKey,
                                 &c.buyerKey, &c.rewardedUnit, &c.interstitialUnit, &c.bannerUnit,
                                 &c.analyticsPluginClass, &c.privacyUrl, &c.webGameUrl,
                                 &c.webGameListUrl,
                                 &c.attributionDevKey, &c.attributionAppId, &c.attributionHost})
        EXPECT_FALSE(v->empty());
    // rfind with start position 0 can match only at the very beginning, so 0 means the address
    // starts with the prefix.
    EXPECT_EQ(c.configServer.rfind("https://", 0), 0u);
    // The Android side finds its bridge by the app's own name.
    EXPECT_EQ(c.AndroidBridgeClass(), "com.kelvo.atelier.PlinthCallAndroid");
    // The desktop attribution reports an organic install unless the build says otherwise.
    EXPECT_EQ(nlohmann::json::parse(c.conversionDataJson).at("af_status"), "Organic");
}

TEST(BuildConfig, BadMembersKeepTheirDefaults) {
    // Good and bad members share one text: projectId is a number, isDebug a string and
    // conversionData a bare word, yet server and naturalKey must still be taken. buyerKey is
    // absent altogether.
    const auto c = platform::ParseBuildConfig(
        R"({"remoteConfig":{"server":"https://cfg.example/","projectId":7,"naturalKey":"nat"},
            "attribution":{"isDebug":"yes","conversionData":"Organic"}})",
        "test");
    const platform::BuildConfig defaults;
    EXPECT_EQ(c.configServer, "https://cfg.example");  // trailing slash dropped: the path adds its own
    EXPECT_EQ(c.projectId, defaults.projectId);
    EXPECT_EQ(c.naturalKey, "nat");
    EXPECT_EQ(c.buyerKey, defaults.buyerKey);
    EXPECT_EQ(c.attributionDebug, defaults.attributionDebug);
    EXPECT_EQ(c.conversionDataJson, defaults.conversionDataJson);
}

TEST(BuildConfig, UnreadableInputGivesDefaults) {
    const platform::BuildConfig defaults;
    EXPECT_EQ(platform::ParseBuildConfig("not json", "test").naturalKey, defaults.naturalKey);
    // This one is valid JSON, but an array has no members to read.
    EXPECT_EQ(platform::ParseBuildConfig("[1,2]", "test").appIdentifier, defaults.appIdentifier);
    EXPECT_EQ(platform::LoadBuildConfig("/nonexistent/build.json").buyerKey, defaults.buyerKey);
}

}  // namespace
