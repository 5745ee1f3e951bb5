#pragma once
// The install-attribution SDK: tells whether the install was organic or bought, and where from.
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// Receives the attribution results; called on the main loop.
class IConversionListener {
public:
    virtual ~IConversionListener() = default;
    // The install's conversion data, a text -> value map.
    virtual void onConversionDataSuccess(const nlohmann::ordered_json& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    // Deep-link attribution of an app open.
    virtual void onAppOpenAttribution(const nlohmann::ordered_json& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class IAttribution {
public:
    virtual ~IAttribution() = default;
    virtual void setIsDebug(bool debug) = 0;
    // `listener` may be null (no conversion data wanted); it must outlive the SDK's use of it.
    virtual void initSDK(const std::string& devKey, const std::string& appId, IConversionListener* listener) = 0;
    virtual void setHost(const std::string& hostPrefix, const std::string& hostName) = 0;
    virtual void startSDK() = 0;
    // Main-loop step: delivers due callbacks.
    virtual void Update(float dt) = 0;
    // Forgets the listener (its owner is going away).
    virtual void ClearListener() = 0;
};

}  // namespace platform
