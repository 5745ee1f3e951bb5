/*
 * Configures and starts the attribution SDK, then handles its callbacks. A conversion reply first
 * yields a "start" event, then sets IsOrganicUser in GameData and hands the source to the
 * analytics provider. The other three callbacks only log.
 */
#include "services/AttributionInit.h"

#include <cctype>

#include <spdlog/spdlog.h>

#include "data/CommonData.h"
#include "services/AnalyticsController.h"

namespace {

// The member's text: strings as they are, anything else as JSON.
std::string TextOf(const nlohmann::ordered_json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which a plain char can hold in
    // UTF-8 text.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

AttributionInit::AttributionInit(platform::IAttribution& sdk, std::function<double()> realtimeSinceStartup)
    : sdk_(sdk), realtime_(std::move(realtimeSinceStartup)) {}

// The SDK was given a raw pointer to this object, so it is withdrawn before the object goes.
AttributionInit::~AttributionInit() { sdk_.ClearListener(); }

void AttributionInit::Start() {
    // The public settings are read here, so they must be filled in before Start.
    sdk_.setIsDebug(isDebug);
    sdk_.initSDK(devKey, appID, getConversionData ? this : nullptr);
    sdk_.setHost("", host);
    sdk_.startSDK();
}

void AttributionInit::onConversionDataSuccess(const nlohmann::ordered_json& data) {
    spdlog::info("onConversionDataSuccess {}", data.dump());
    AnalyticsController& analytics = AnalyticsController::Instance();
    // Sent before the reply is checked, so a reply without a status still reports the start; with
    // no clock the duration is 0.
    if (analytics.analyticsInstance)
        analytics.Send("start", "_duration", static_cast<float>(realtime_ ? realtime_() : 0.0));

    // The contains() test guards the lookup below, since operator[] on a const object is undefined
    // for a missing key.
    if (!data.is_object() || data.empty() || !data.contains("af_status")) return;
    GameData& game = CommonData::Instance().GameData();
    const std::string status = TextOf(data["af_status"]);
    std::string source;
    if (status == "Organic" || Lower(status) == "organic") {
        game.IsOrganicUser = true;
        source = "organic";
    } else if (data.contains("media_source")) {
        source = Lower(TextOf(data["media_source"]));
        game.IsOrganicUser = false;
    }
    if (analytics.analyticsInstance) analytics.analyticsInstance->SetAfSource(source);
}

void AttributionInit::onConversionDataFail(const std::string& error) {
    spdlog::info("onConversionDataFail {}", error);
}

void AttributionInit::onAppOpenAttribution(const nlohmann::ordered_json& data) {
    spdlog::info("onAppOpenAttribution {}", data.dump());
}

void AttributionInit::onAppOpenAttributionFailure(const std::string& error) {
    spdlog::info("onAppOpenAttributionFailure {}", error);
}
