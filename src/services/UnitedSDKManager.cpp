/*
 * Passes analytics calls on to AndroidSDK, writing an info line before each one. The operations
 * are static and do not read Instance, so they work with or without a live component. Instance
 * merely tells other code whether a component exists.
 */
#include "services/UnitedSDKManager.h"

#include <spdlog/spdlog.h>

#include "services/AndroidSDK.h"

UnitedSDKManager* UnitedSDKManager::Instance = nullptr;

UnitedSDKManager::UnitedSDKManager() { Instance = this; }

UnitedSDKManager::~UnitedSDKManager() {
    // The newest component holds the slot. If B is created after A, destroying A finds B in
    // Instance and leaves it there.
    if (Instance == this) Instance = nullptr;
}

std::string UnitedSDKManager::GetOnlineParamsByKey(const std::string& key) {
    spdlog::info("UnitedSDKManager GetOnlineParamsByKey key:{}", key);
    return AndroidSDK::GetOnlineParamsByKey(key);
}

void UnitedSDKManager::OnNewEvent(const std::string& eventId) {
    spdlog::info("UnitedSDKManager OnNewEvent eventId:{}", eventId);
    AndroidSDK::OnNewEvent(eventId);
}

void UnitedSDKManager::OnNewEvent(const std::string& eventId, const std::string& jsonProperties) {
    spdlog::info("UnitedSDKManager OnNewEvent eventId:{} properties:{}", eventId, jsonProperties);
    AndroidSDK::OnNewEvent(eventId, jsonProperties);
}

void UnitedSDKManager::SetUserProperty(const std::string& key, const std::string& value) {
    spdlog::info("UnitedSDKManager SetUserProperty key:{} value:{}", key, value);
    AndroidSDK::SetUserProperty(key, value);
}

void UnitedSDKManager::setAfSource(const std::string& value) {
    spdlog::info("UnitedSDKManager setAfSource:{}", value);
    AndroidSDK::setAfSource(value);
}

void UnitedSDKManager::setChannelAB(const std::string& value) {
    spdlog::info("UnitedSDKManager setChannelAB:{}", value);
    AndroidSDK::setChannelAB(value);
}
