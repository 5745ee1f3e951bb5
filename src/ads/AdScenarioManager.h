#pragma once
// Tells the ad service that the player entered a screen on which an ad may follow.
#include <memory>
#include <string>

#include "ads/AdInsertScene.h"
#include "ads/AdRewardScene.h"
#include "core/SingleTon.h"
#include "platform/IAdMediation.h"

class AdScenarioManager : public SingleTon<AdScenarioManager> {
public:
    // The service and the units to report on; set by the ads start-up.
    void Bind(std::shared_ptr<platform::IAdMediation> sdk, std::string rewardedUnit, std::string interstitialUnit);
    // Reports a rewarded-video scenario entry ("suit" or "AirPanel").
    void RewardedVideoEntryAdScenario(AdRewardScene scene);
    // Reports an interstitial scenario entry ("DIYPanel" or "DressPanel").
    void InterstitialEntryAdScenario(AdInsertScene scene);

private:
    std::shared_ptr<platform::IAdMediation> sdk_;
    std::string rewardedUnit_, interstitialUnit_;
};
