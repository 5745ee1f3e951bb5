/*
 * Passes static calls on to one shared plug-in kept in a single slot. Each forwarding call asks
 * Target() for the plug-in, which also decides whether its absence is logged. Without a plug-in
 * the call does nothing, and a parameter query yields an empty text. Calls made before Install are
 * therefore lost, not kept for later.
 */
#include "services/AndroidSDK.h"

#include <spdlog/spdlog.h>

namespace {

struct Slot {
    std::shared_ptr<platform::IAnalyticsPlugin> plugin;
    std::string className;
    bool warned = false;
};

Slot& TheSlot() {
    // Built at first use, so callers do not depend on the order of static initialisation.
    static Slot slot;
    return slot;
}

// The plug-in for a call; a missing one is reported once, then calls drop quietly.
platform::IAnalyticsPlugin* Target(const char* method) {
    Slot& s = TheSlot();
    if (!s.plugin && !s.warned) {
        // Cleared again by Install and Reset, so each spell without a plug-in logs one line at
        // most, naming the first dropped method.
        s.warned = true;
        spdlog::warn("AndroidSDK: no analytics plug-in installed, {} and later calls are dropped", method);
    }
    return s.plugin.get();
}

}  // namespace

void AndroidSDK::Install(std::shared_ptr<platform::IAnalyticsPlugin> plugin, std::string className) {
    Slot& s = TheSlot();
    s.plugin = std::move(plugin);
    s.className = std::move(className);
    s.warned = false;
    spdlog::info("AndroidSDK: plug-in {}", s.className);
}

void AndroidSDK::Reset() { TheSlot() = Slot{}; }

// Bypasses Target(), so asking for the plug-in does not use up the one warning.
platform::IAnalyticsPlugin* AndroidSDK::Plugin() { return TheSlot().plugin.get(); }

std::string AndroidSDK::GetOnlineParamsByKey(const std::string& key) {
    auto* p = Target("getOnlineParamByKey");
    return p ? p->getOnlineParamByKey(key) : std::string{};
}

void AndroidSDK::OnNewEvent(const std::string& eventId) {
    if (auto* p = Target("onNewEvent")) p->onNewEvent(eventId);
}

void AndroidSDK::OnNewEvent(const std::string& eventId, const std::string& jsonProperties) {
    if (auto* p = Target("onNewEvent")) p->onNewEvent(eventId, jsonProperties);
}

void AndroidSDK::SetUserProperty(const std::string& key, const std::string& value) {
    if (auto* p = Target("setUserProperty")) p->setUserProperty(key, value);
}

void AndroidSDK::setAfSource(const std::string& value) {
    if (auto* p = Target("setAfSource")) p->setAfSource(value);
}

void AndroidSDK::setChannelAB(const std::string& value) {
    if (auto* p = Target("setChannelAB")) p->setChannelAB(value);
}
