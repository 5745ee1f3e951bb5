#pragma once
// The scene component between the analytics provider and the plug-in: each operation logs
// one line and forwards to AndroidSDK.
#include <string>

class UnitedSDKManager {
public:
    // Creation fills the static slot; destruction clears it.
    UnitedSDKManager();
    ~UnitedSDKManager();
    UnitedSDKManager(const UnitedSDKManager&) = delete;
    UnitedSDKManager& operator=(const UnitedSDKManager&) = delete;

    // The live component, or nullptr.
    static UnitedSDKManager* Instance;

    static std::string GetOnlineParamsByKey(const std::string& key);
    static void OnNewEvent(const std::string& eventId);
    static void OnNewEvent(const std::string& eventId, const std::string& jsonProperties);
    static void SetUserProperty(const std::string& key, const std::string& value);
    static void setAfSource(const std::string& value);
    static void setChannelAB(const std::string& value);
};
