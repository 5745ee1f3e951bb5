#pragma once
// The advertising provider over the ad-mediation service: the rewarded contract with its
// request throttle, the interstitial gate, the banner's wanted/loaded flags and the ad
// analytics events.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ads/IAds.h"
#include "engine/motion/Routine.h"
#include "engine/motion/Tween.h"
#include "platform/IAdMediation.h"

namespace engine { class World; }

// The three units of the ad-mediation account.
struct AdUnits {
    std::string rewarded;
    std::string interstitial;
    std::string banner;
};

class AdsMediation : public IAds {
public:
    // Timers and the throttle run on `world`'s clock; `sdk` is the mediation service.
    AdsMediation(engine::World& world, std::shared_ptr<platform::IAdMediation> sdk, AdUnits units);
    ~AdsMediation() override;
    AdsMediation(const AdsMediation&) = delete;
    AdsMediation& operator=(const AdsMediation&) = delete;

    void InitAds() override;
    bool PlayStimulateAds(std::function<void()> callBack, const std::string& stimulateID) override;
    void PlayInsertAds(std::function<void()> callBack, const std::string& locate, const std::string& insertID) override;
    void ShowBanner(int pos) override;
    void HideBanner() override;

    // Loads the banner, rewarded and interstitial units, in this order.
    void RequestAds();
    // Rewarded requests are open (not throttled after a failed one).
    bool CanRequireRewardAd() const { return IsCanRequireRewardAd; }
    // The game wants the banner / the banner has loaded once.
    bool BannerWanted() const { return isAutoShow; }
    bool BannerLoaded() const { return isLoaded; }

private:
    void initBanner();
    void initRewardVideo();
    void initInterstitialAd();
    // Forever: every second, counts down a throttle started by a failed request.
    engine::Routine DelayDuplicates();

    void OnBannerLoaded(const platform::AdInfo& info);
    void OnRewardedReward(const platform::AdInfo& info);
    void OnRewardedClosed(const platform::AdInfo& info);
    void OnInterstitialClosed(const platform::AdInfo& info);

    engine::World& world_;
    std::shared_ptr<platform::IAdMediation> sdk_;

    std::function<void()> InterstitialcallBack;  // runs when the shown interstitial closes
    bool isAutoShow = false;                     // the game wants the banner visible
    std::string InterstitialID;
    std::string BannerID;
    std::string rewardID;
    bool isLoaded = false;                       // the banner has loaded at least once
    float wfs = 1.f;                             // seconds of one throttle tick
    int32_t startTime = 0;                       // ticks counted while throttled
    bool IsCanRequireRewardAd = true;            // false while throttled after a failed request
    std::shared_ptr<bool> alive_;                // listeners check it: the service may outlive us
    engine::TweenPtr firstLoads_[2];             // the delayed first rewarded and interstitial loads
};
