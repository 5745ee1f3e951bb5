/*
 * Keeps one process-wide slot with the desktop ad network and a remembered fill mode, and wires
 * the ads provider from it. InstallDesktopAds creates the network, binds it to the scenario
 * manager, gives AdsController a mediation over the same network, then sets the launch hooks and
 * panels. A fill mode may arrive before or after that, since SetDesktopAdFill writes the slot and
 * also updates a network that exists.
 */
#include "ads/AdsSetup.h"

#include <optional>

#include <spdlog/spdlog.h>

#include "ads/AdScenarioManager.h"
#include "ads/AdsController.h"
#include "ads/AdsMediation.h"
#include "ads/AdsPanels.h"
#include "core/LaunchHooks.h"
#include "platform/BuildConfig.h"

namespace {

struct DesktopAdsSlot {
    std::shared_ptr<platform::DesktopAdNetwork> network;
    std::optional<platform::AdFill> chosen;  // set by --ads / the script before or after install
};

DesktopAdsSlot& Slot() {
    static DesktopAdsSlot slot;
    return slot;
}

}  // namespace

bool SetDesktopAdFill(const std::string& mode) {
    platform::AdFill fill;
    if (!platform::ParseAdFill(mode, fill)) {
        spdlog::error("ads: unknown fill mode '{}' (ask, fill, nofill, close-early)", mode);
        return false;
    }
    Slot().chosen = fill;
    if (Slot().network) Slot().network->SetFill(fill);
    return true;
}

void InstallDesktopAds(engine::World& world, platform::AdFill defaultFill) {
    DesktopAdsSlot& slot = Slot();
    // A repeated call keeps the provider in place and ignores its own defaultFill.
    if (AdsController::Instance().AdsInstance) {
        spdlog::info("ads: provider already installed");
        return;
    }
    slot.network = std::make_shared<platform::DesktopAdNetwork>(world, slot.chosen.value_or(defaultFill));
    const auto& build = platform::CurrentBuildConfig();
    AdUnits units{build.rewardedUnit, build.interstitialUnit, build.bannerUnit};
    AdScenarioManager::Instance().Bind(slot.network, units.rewarded, units.interstitial);
    AdsController::Instance().Init(std::make_unique<AdsMediation>(world, slot.network, units));
    InstallAdsLaunchHooks();
    RegisterAdsPanels();
}

void InstallAdsLaunchHooks() {
    LaunchHooks& hooks = LaunchHooks::Instance();
    hooks.rewardHandOff = [] { AdsController::Instance().HandOffReward(); };
    // Each call looks the provider up afresh, so the banner and interstitial hooks can be set
    // before one exists and do nothing while it is null.
    hooks.showBanner = [] {
        if (auto& ads = AdsController::Instance().AdsInstance) ads->ShowBanner(1);
    };
    hooks.hideBanner = [] {
        if (auto& ads = AdsController::Instance().AdsInstance) ads->HideBanner();
    };
    hooks.playInsert = [] {
        if (auto& ads = AdsController::Instance().AdsInstance) ads->PlayInsertAds(nullptr, "", "");
    };
}

std::function<void()> DesktopAdsInstaller(engine::World& world, platform::AdFill defaultFill) {
    // The world is captured by reference and must outlive the returned function.
    return [&world, defaultFill] { InstallDesktopAds(world, defaultFill); };
}

platform::DesktopAdNetwork* DesktopAds() { return Slot().network.get(); }

void ResetDesktopAds() {
    Slot().network.reset();
    Slot().chosen.reset();
}
