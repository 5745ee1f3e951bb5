/*
 * Turns a JSON text into the settings the platform services read and keeps one process-wide copy
 * of them. LoadBuildConfig() reads a file and passes its text to ParseBuildConfig(), which starts
 * from the built-in values and overwrites each member it finds in the right form. Neither stores
 * its result: a caller has to pass it to SetCurrentBuildConfig() before CurrentBuildConfig()
 * returns it.
 */
#include "platform/BuildConfig.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/base/JsonLimits.h"

namespace platform {
namespace {

using nlohmann::json;

BuildConfig& Current() {
    static BuildConfig config;
    return config;
}

// Copies the text member `path` (a JSON pointer) into `out` when present and a string.
void ReadText(const json& doc, const char* path, std::string& out, std::string_view origin) {
    const json::json_pointer ptr(path);
    // The pointer test covers each level, so a missing "/ads" object counts as a missing
    // "/ads/bannerUnit", and the at() below finds its member.
    if (!doc.contains(ptr)) {
        spdlog::warn("{}: {} is missing, using the built-in value", origin, path);
        return;
    }
    const json& v = doc.at(ptr);
    if (!v.is_string()) {
        spdlog::warn("{}: {} is not a text, using the built-in value", origin, path);
        return;
    }
    out = v.get<std::string>();
}

void ReadBool(const json& doc, const char* path, bool& out, std::string_view origin) {
    const json::json_pointer ptr(path);
    // Unlike ReadText(), a missing flag is passed over without a log line.
    if (!doc.contains(ptr)) return;
    const json& v = doc.at(ptr);
    if (!v.is_boolean()) {
        spdlog::warn("{}: {} is not true/false, using the built-in value", origin, path);
        return;
    }
    out = v.get<bool>();
}

}  // namespace

BuildConfig ParseBuildConfig(std::string_view text, std::string_view origin) {
    BuildConfig c;
    json doc = engine::ParseJsonBounded(text);
    if (doc.is_discarded() || !doc.is_object()) {
        spdlog::error("{}: not a JSON object, using built-in build configuration", origin);
        return c;
    }
    ReadText(doc, "/appIdentifier", c.appIdentifier, origin);
    ReadText(doc, "/remoteConfig/server", c.configServer, origin);
    ReadText(doc, "/remoteConfig/projectId", c.projectId, origin);
    ReadText(doc, "/remoteConfig/abTestKey", c.abTestKey, origin);
    ReadText(doc, "/remoteConfig/naturalKey", c.naturalKey, origin);
    ReadText(doc, "/remoteConfig/buyerKey", c.buyerKey, origin);
    ReadText(doc, "/ads/rewardedUnit", c.rewardedUnit, origin);
    ReadText(doc, "/ads/interstitialUnit", c.interstitialUnit, origin);
    ReadText(doc, "/ads/bannerUnit", c.bannerUnit, origin);
    // The class name follows appIdentifier, which has been read by now, so the message shows the
    // name in effect.
    if (doc.contains(json::json_pointer("/ads/androidBridgeClass")))
        spdlog::warn("{}: /ads/androidBridgeClass is ignored, the bridge is {}", origin, c.AndroidBridgeClass());
    ReadText(doc, "/analytics/pluginClass", c.analyticsPluginClass, origin);
    ReadText(doc, "/links/privacy", c.privacyUrl, origin);
    ReadText(doc, "/links/webGame", c.webGameUrl, origin);
    ReadText(doc, "/links/webGameList", c.webGameListUrl, origin);
    ReadText(doc, "/attribution/devKey", c.attributionDevKey, origin);
    ReadText(doc, "/attribution/appId", c.attributionAppId, origin);
    ReadText(doc, "/attribution/host", c.attributionHost, origin);
    ReadBool(doc, "/attribution/isDebug", c.attributionDebug, origin);

    const json::json_pointer conv("/attribution/conversionData");
    if (doc.contains(conv)) {
        if (doc.at(conv).is_object()) {
            // Stored as text again, since the member holds JSON text; any other kind of value
            // leaves the organic default in place.
            c.conversionDataJson = doc.at(conv).dump();
        } else {
            spdlog::warn("{}: /attribution/conversionData is not an object, reporting organic", origin);
        }
    }
    while (!c.configServer.empty() && c.configServer.back() == '/') c.configServer.pop_back();
    return c;
}

BuildConfig LoadBuildConfig(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        spdlog::error("build configuration {} cannot be read, using built-in values", path);
        return BuildConfig{};
    }
    std::ostringstream ss;
    // An empty file leaves the stream empty, and the parser then falls back to the defaults.
    ss << in.rdbuf();
    return ParseBuildConfig(ss.str(), path);
}

const BuildConfig& CurrentBuildConfig() { return Current(); }

// Assigns into the same object, so references obtained earlier from CurrentBuildConfig() stay
// valid and see the new values.
void SetCurrentBuildConfig(BuildConfig config) { Current() = std::move(config); }

}  // namespace platform
