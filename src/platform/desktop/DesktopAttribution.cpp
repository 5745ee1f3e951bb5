/*
 * Delivers a configured JSON object to a listener once, after a delay summed up over Update calls.
 * The order is initSDK, which stores the listener, then startSDK, then Update until the delay has
 * passed. A marker file in the state folder carries the first-launch answer from one run to the
 * next.
 */
#include "platform/desktop/DesktopAttribution.h"

#include <filesystem>
#include <fstream>

#include <spdlog/spdlog.h>

namespace platform {

namespace {
constexpr const char* kLaunchedMark = "attribution.launched";
}

DesktopAttribution::DesktopAttribution(std::string conversionDataJson, float delaySeconds, std::string stateDir)
    : data_(std::move(conversionDataJson)), stateDir_(std::move(stateDir)), delay_(delaySeconds) {}

bool DesktopAttribution::TakeFirstLaunch() {
    if (stateDir_.empty()) return true;
    namespace fs = std::filesystem;
    const fs::path mark = fs::path(stateDir_) / kLaunchedMark;
    std::error_code ec;
    // Only the file's existence counts; its content is never read back.
    if (fs::exists(mark, ec)) return false;
    fs::create_directories(stateDir_, ec);
    std::ofstream out(mark, std::ios::binary);
    out << "1\n";
    out.flush();
    if (!out) spdlog::warn("attribution: cannot write {}; the next launch counts as the first again", mark.string());
    return true;
}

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
    waited_ += dt;
    // With a delay of 1 and steps of 0.25, the fourth call delivers.
    if (waited_ < delay_) return;
    // Set before the listener runs, so a nested or later call can't deliver twice; a null listener
    // uses up the delivery too.
    delivered_ = true;
    if (!listener_) return;
    auto data = nlohmann::ordered_json::parse(data_, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        listener_->onConversionDataFail("configured conversion data is not a JSON object");
        return;
    }
    // Replaces any configured value. Bad data has already returned above, so it leaves no launch
    // mark.
    data["is_first_launch"] = TakeFirstLaunch();
    listener_->onConversionDataSuccess(data);
}

}  // namespace platform
