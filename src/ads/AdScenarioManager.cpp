/*
 * Passes each scenario entry on to the ad service, pairing the unit stored by Bind with the
 * scene's name. An entry made while no service is bound is logged and dropped, not kept for a
 * later Bind.
 */
#include "ads/AdScenarioManager.h"

#include <spdlog/spdlog.h>

// A further call replaces the service and both units together, so later entries go to the new
// ones.
void AdScenarioManager::Bind(std::shared_ptr<platform::IAdMediation> sdk, std::string rewardedUnit,
                             std::string interstitialUnit) {
    sdk_ = std::move(sdk);
    rewardedUnit_ = std::move(rewardedUnit);
    interstitialUnit_ = std::move(interstitialUnit);
}

void AdScenarioManager::RewardedVideoEntryAdScenario(AdRewardScene scene) {
    // Screens open before the ads start-up has run report nothing: there is no service yet.
    if (!sdk_) {
        spdlog::info("AdScenarioManager: no ad service yet, rewarded scenario {} not reported", AdRewardSceneName(scene));
        return;
    }
    sdk_->RewardedScenarioEntry(rewardedUnit_, AdRewardSceneName(scene));
}

void AdScenarioManager::InterstitialEntryAdScenario(AdInsertScene scene) {
    if (!sdk_) {
        spdlog::info("AdScenarioManager: no ad service yet, interstitial scenario {} not reported",
                     AdInsertSceneName(scene));
        return;
    }
    sdk_->InterstitialScenarioEntry(interstitialUnit_, AdInsertSceneName(scene));
}
