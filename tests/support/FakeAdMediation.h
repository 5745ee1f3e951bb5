#pragma once
// A scriptable ad-mediation service for tests: readiness, payouts and closes happen when
// the test says so, in any order.
#include <string>
#include <vector>

#include "platform/IAdMediation.h"

namespace platform {

class FakeAdMediation : public IAdMediation {
public:
    bool rewardedReady = false;
    bool interstitialReady = false;
    bool delayedLoading = false;
    bool bannerDisplayed = false;  // what the last Show/HideBanner asked for
    int bannerShowCalls = 0, bannerHideCalls = 0;
    int rewardedShows = 0, interstitialShows = 0;
    std::string lastRewardedScene, lastInterstitialScene;
    std::vector<std::string> rewardedScenarios, interstitialScenarios;
    std::vector<std::string> loadedUnits;
    BannerListeners banner;
    RewardedListeners rewarded;
    InterstitialListeners interstitial;

    // The service reports events.
    void BannerLoads() { if (banner.onLoaded) banner.onLoaded(Info("banner")); }
    void PayReward() { if (rewarded.onReward) rewarded.onReward(Info("rewarded")); }
    void CloseRewarded() { if (rewarded.onClosed) rewarded.onClosed(Info("rewarded")); }
    void CloseInterstitial() { if (interstitial.onClosed) interstitial.onClosed(Info("interstitial")); }
    void RewardedLoadFails() { if (rewarded.onLoadFailed) rewarded.onLoadFailed("rewarded", {2, "no fill"}); }

    static AdInfo Info(const char* unit) {
        AdInfo info;
        info.adUnit = unit;
        info.network = "fake";
        return info;
    }

    void SetDelayedLoading(bool on) override { delayedLoading = on; }
    void LoadBanner(const std::string& unit, const std::string&, bool, BannerPosition, BannerListeners l) override {
        loadedUnits.push_back(unit);
        banner = std::move(l);
    }
    void ShowBanner(const std::string&) override {
        bannerDisplayed = true;
        ++bannerShowCalls;
    }
    void HideBanner(const std::string&) override {
        bannerDisplayed = false;
        ++bannerHideCalls;
    }
    void LoadRewarded(const std::string& unit, bool, RewardedListeners l) override {
        loadedUnits.push_back(unit);
        rewarded = std::move(l);
    }
    bool IsRewardedReady(const std::string&) override { return rewardedReady; }
    void ShowRewarded(const std::string&, const std::string& scene) override {
        ++rewardedShows;
        lastRewardedScene = scene;
    }
    void LoadInterstitial(const std::string& unit, bool, InterstitialListeners l) override {
        loadedUnits.push_back(unit);
        interstitial = std::move(l);
    }
    bool IsInterstitialReady(const std::string&) override { return interstitialReady; }
    void ShowInterstitial(const std::string&, const std::string& scene) override {
        ++interstitialShows;
        lastInterstitialScene = scene;
    }
    void RewardedScenarioEntry(const std::string&, const std::string& scene) override { rewardedScenarios.push_back(scene); }
    void InterstitialScenarioEntry(const std::string&, const std::string& scene) override {
        interstitialScenarios.push_back(scene);
    }
};

// Records bridge calls.
class FakePlatformBridge : public IPlatformBridge {
public:
    std::string opened;
    std::vector<std::pair<std::string, bool>> calls;
    bool Open(const std::string& className) override { opened = className; return true; }
    void CallStatic(const std::string& method, bool value) override { calls.emplace_back(method, value); }
};

}  // namespace platform
