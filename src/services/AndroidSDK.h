#pragma once
// Calls the static methods of the partner plug-in's Android-side class. The plug-in object
// is the platform's: SDKManager installs it (desktop: the JSON-lines stand-in).
#include <memory>
#include <string>

#include "platform/IAnalyticsPlugin.h"

class AndroidSDK {
public:
    // Uses `plugin` for every later call; `className` names the Android-side class in logs.
    static void Install(std::shared_ptr<platform::IAnalyticsPlugin> plugin, std::string className);
    // Drops the plug-in (tests).
    static void Reset();
    // The installed plug-in, or nullptr.
    static platform::IAnalyticsPlugin* Plugin();

    static std::string GetOnlineParamsByKey(const std::string& key);
    static void OnNewEvent(const std::string& eventId);
    static void OnNewEvent(const std::string& eventId, const std::string& jsonProperties);
    static void SetUserProperty(const std::string& key, const std::string& value);
    static void setAfSource(const std::string& value);
    static void setChannelAB(const std::string& value);
};
