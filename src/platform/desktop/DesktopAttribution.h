#pragma once
// Desktop stand-in for the attribution SDK: shortly after start it reports the conversion
// data configured in the build (organic unless the build says otherwise), with
// "is_first_launch" true only until a launch has had its data delivered, as the SDK does.
#include <string>

#include "platform/IAttribution.h"

namespace platform {

class DesktopAttribution : public IAttribution {
public:
    // `conversionDataJson` is a JSON object text; `delaySeconds` of main-loop time pass before it arrives.
    // `stateDir` keeps the mark of an earlier launch (without one every launch is the first).
    explicit DesktopAttribution(std::string conversionDataJson, float delaySeconds = 1.0f, std::string stateDir = {});

    void setIsDebug(bool debug) override { debug_ = debug; }
    void initSDK(const std::string& devKey, const std::string& appId, IConversionListener* listener) override;
    void setHost(const std::string& hostPrefix, const std::string& hostName) override;
    void startSDK() override;
    void Update(float dt) override;
    void ClearListener() override { listener_ = nullptr; }

private:
    // True unless an earlier launch left its mark; marks this one.
    bool TakeFirstLaunch();

    std::string data_;
    std::string stateDir_;
    float delay_;
    float waited_ = 0;
    bool started_ = false;
    bool delivered_ = false;
    bool debug_ = false;
    bool initialised_ = false;
    IConversionListener* listener_ = nullptr;
};

}  // namespace platform
