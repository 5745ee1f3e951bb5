/*
 * Replays configured conversion data to a listener after a delay, in place of a real attribution
 * service. initSDK() stores the listener, startSDK() is refused before that, and Update() then
 * counts time and reports success or failure once.
 */
#include "platform/DesktopAttribution.h"

#include <spdlog/spdlog.h>

namespace platform {

DesktopAttribution::DesktopAttribution(std::string conversionDataJson, float delaySeconds)
    : data_(std::move(conversionDataJson)), delay_(delaySeconds) {}

void DesktopAttribution::initSDK(const std::string& devKey, const std::string& appId, IConversionListener* listener) {
    // The key is an account secret: only whether one is set goes to the log.
    spdlog::info("attribution: init for {} (key {})", appId, devKey.empty() ? "missing" : "set");
    listener_ = listener;
    initialised_ = true;
}

void DesktopAttribution::setHost(const std::string& hostPrefix, const std::string& hostName) {
    if (debug_) spdlog::info("attribution: host {}{}", hostPrefix, hostName);
}

void DesktopAttribution::startSDK() {
    if (!initialised_) {
        spdlog::error("attribution: start before init");
        return;
    }
    started_ = true;
}

void DesktopAttribution::Update(float dt) {
    if (!started_ || delivered_) return;
    // With a delay of 1 s and steps of 0.4 s, the third call reaches 1.2 s and delivers.
    // delivered_ is set before the listener runs, so a nested Update() cannot report twice.
    waited_ += dt;
    if (waited_ < delay_) return;
    delivered_ = true;
    if (!listener_) return;
    auto data = nlohmann::ordered_json::parse(data_, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        listener_->onConversionDataFail("configured conversion data is not a JSON object");
        return;
    }
    listener_->onConversionDataSuccess(data);
}

}  // namespace platform
