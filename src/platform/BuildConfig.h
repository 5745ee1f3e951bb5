#pragma once
// Account identifiers and addresses of the platform services: data of the build, read from
// assets/config/build.json (or --config). The attribution key is a secret: never log it.
#include <string>
#include <string_view>

namespace platform {

struct BuildConfig {
    std::string appIdentifier = "com.kelvo.atelier";  // store identifier of the app

    // Remote configuration service.
    std::string configServer;   // scheme and host, no trailing slash
    std::string projectId;
    std::string abTestKey = "abtest";
    std::string naturalKey = "natural";
    std::string buyerKey = "buyer";

    // Ad mediation units.
    std::string rewardedUnit;
    std::string interstitialUnit;
    std::string bannerUnit;

    // The Android-side bridge told about full-screen ads: the app's own class, so it
    // follows the app identifier and is not a setting of its own.
    std::string AndroidBridgeClass() const { return appIdentifier + ".PlinthCallAndroid"; }

    // Android-side class of the partner analytics plug-in.
    std::string analyticsPluginClass = "com.nexasdk.plug.plinth.NEXASDKPlug";

    std::string privacyUrl;
    std::string webGameUrl;      // the web portal's make-up game
    std::string webGameListUrl;  // the web portal's game list

    // Install attribution.
    std::string attributionDevKey;  // secret
    std::string attributionAppId;
    std::string attributionHost;
    bool attributionDebug = false;
    // What the desktop attribution stand-in reports, as a JSON object text.
    std::string conversionDataJson = R"({"af_status":"Organic"})";
};

// Parses the configuration text; members that are missing or of the wrong kind keep their
// defaults and are logged (by name, never by value). `origin` names the source in log lines.
BuildConfig ParseBuildConfig(std::string_view text, std::string_view origin);

// Reads and parses the file; a missing or unreadable file gives the defaults and a log line.
BuildConfig LoadBuildConfig(const std::string& path);

// The process-wide configuration that the services read (defaults until Set is called).
const BuildConfig& CurrentBuildConfig();
// Replaces the process-wide configuration (start-up, tests).
void SetCurrentBuildConfig(BuildConfig config);

}  // namespace platform
