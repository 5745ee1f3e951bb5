/*
 * Drives banner, rewarded and interstitial ads through the mediation service. InitAds requests the
 * banner at once, the rewarded unit after 1 s and the interstitial after 5 s, and starts the
 * throttle routine. PlayStimulateAds and PlayInsertAds show an ad if one is ready, and the service
 * answers through the listeners registered with each load. A reward only raises flags for
 * AdsController, whereas an interstitial's callback runs straight from its close event. The
 * interstitial gate, canPlayInsert, lives in CommonData and is shared with AdsController, which
 * shuts it after a paid-out video.
 */
#include "ads/AdsMediation.h"

#include <spdlog/spdlog.h>

#include "ads/AdsController.h"
#include "core/Tools.h"
#include "data/CommonData.h"
#include "engine/scene/World.h"
#include "services/AnalyticsController.h"

using platform::AdError;
using platform::AdInfo;

namespace {

constexpr float kRewardedFirstLoadDelay = 1.f;
constexpr float kInterstitialFirstLoadDelay = 5.f;

void SendAdEvent(const char* eventId, const std::string& label) {
    AnalyticsController::Instance().Send(eventId, "game_name", label);
}

// Wraps a listener so that it does nothing once its provider is gone: the service may
// outlive the provider (tests, a second install).
template <class... A, class F>
std::function<void(A...)> WhileAlive(const std::shared_ptr<bool>& alive, F f) {
    // Held weakly on purpose: a shared copy inside the listener would keep the flag alive as long
    // as the service keeps the listener, and the check would never fail.
    std::weak_ptr<bool> w = alive;
    return [w, f = std::move(f)](A... a) {
        if (w.lock()) f(a...);
    };
}

}  // namespace

AdsMediation::AdsMediation(engine::World& world, std::shared_ptr<platform::IAdMediation> sdk, AdUnits units)
    : world_(world),
      sdk_(std::move(sdk)),
      InterstitialID(std::move(units.interstitial)),
      BannerID(std::move(units.banner)),
      rewardID(std::move(units.rewarded)),
      alive_(std::make_shared<bool>(true)) {}

// Cuts each path back into this object. The load timers and the throttle routine use `this` and
// are stopped here; the wrapped listeners go quiet when alive_ is destroyed with the other
// members.
AdsMediation::~AdsMediation() {
    // The world may already be gone at process exit; its scheduler then took our routine with it.
    // The load timers are shared handles: killing them is safe even then.
    for (auto& timer : firstLoads_)
        if (timer) timer->Kill();
    // Only the address is compared, so world_ is not touched unless it is still the current world.
    if (engine::World::Current() == &world_) world_.routines().StopAll(this);
}

void AdsMediation::InitAds() {
    if (!sdk_) {
        spdlog::error("AdsMediation: no ad-mediation service, ads stay off");
        return;
    }
    sdk_->SetDelayedLoading(true);
    RequestAds();
    world_.routines().Start(this, DelayDuplicates());
}

// Uses sdk_ without a check, so a direct caller needs a provider built with a service; InitAds has
// tested that already.
void AdsMediation::RequestAds() {
    initBanner();
    initRewardVideo();
    initInterstitialAd();
}

// Only onLoaded touches this object, so only it is wrapped in WhileAlive. The other listeners
// capture nothing and just log, which makes them harmless after the provider is gone. A new
// listener that uses `this` needs the wrapper.
void AdsMediation::initBanner() {
    platform::BannerListeners l;
    l.onLoaded = WhileAlive<const AdInfo&>(alive_, [this](const AdInfo& info) { OnBannerLoaded(info); });
    l.onLoadFailed = [](const std::string& unit, const AdError& error) {
        spdlog::info("OnBannerLoadFailed ------ adunit:{}error: {}", unit, error.ToJson().dump());
    };
    l.onImpression = [](const AdInfo& info) { spdlog::info("OnBannerImpression ------ adunit:{}", info.adUnit); };
    l.onShowFailed = [](const AdInfo& info, const AdError& error) {
        spdlog::info("OnBannerShowFailed ------ adunit:{}error: {}", info.adUnit, error.ToJson().dump());
    };
    l.onClicked = [](const AdInfo& info) { spdlog::info("OnBannerClicked ------ adunit:{}", info.adUnit); };
    l.onClosed = [](const AdInfo& info) { spdlog::info("OnBannerClosed ------ adunit:{}", info.adUnit); };
    l.onOneLayerLoadFailed = [](const std::string& unit, const AdInfo& info, const AdError& error) {
        spdlog::info("OnBannerOneLayerLoadFailed ------ adunit:{}adInfo: {}error: {}", unit, info.ToJson().dump(),
                     error.ToJson().dump());
    };
    sdk_->LoadBanner(BannerID, "", true, platform::BannerPosition::TopCenter, std::move(l));
}

void AdsMediation::initRewardVideo() {
    spdlog::info("initRewardVideo1111");
    // Built now but handed over when the delayed load fires. That callback moves the listeners out
    // of its own capture, so it must run no more than once; a second run would pass on moved-from
    // listeners.
    platform::RewardedListeners l;
    l.onLoaded = [](const AdInfo& info) { spdlog::info("OnRewardedVideoLoaded ------ adunit:{}", info.adUnit); };
    l.onLoadFailed = [](const std::string& unit, const AdError& error) {
        spdlog::info("OnRewardedVideoLoadFailed ------ adunit:{}error: {}", unit, error.ToJson().dump());
    };
    l.onImpression = [](const AdInfo& info) { spdlog::info("OnRewardedVideoImpression ------ adunit:{}", info.adUnit); };
    l.onShowFailed = [](const AdInfo& info, const AdError& error) {
        spdlog::info("OnRewardedVideoShowFailed ------ adunit:{}error: {}", info.adUnit, error.ToJson().dump());
    };
    l.onClicked = [](const AdInfo& info) { spdlog::info("OnRewardedVideoClicked ------ adunit:{}", info.adUnit); };
    // Closing and paying out arrive as separate events, and both change state in AdsController, so
    // both are wrapped.
    l.onClosed = WhileAlive<const AdInfo&>(alive_, [this](const AdInfo& info) { OnRewardedClosed(info); });
    l.onReward = WhileAlive<const AdInfo&>(alive_, [this](const AdInfo& info) { OnRewardedReward(info); });
    l.onOneLayerLoadFailed = [](const std::string& unit, const AdInfo& info, const AdError& error) {
        spdlog::info("OnRewardedVideoOneLayerLoadFailed ------ adunit:{}adInfo: {}error: {}", unit,
                     info.ToJson().dump(), error.ToJson().dump());
    };
    // The first load waits a moment so that start-up is not slowed by the ad service.
    firstLoads_[0] = Tools::Instance().RepeatInterval(
        1, kRewardedFirstLoadDelay, {}, [this, l = std::move(l)]() mutable { sdk_->LoadRewarded(rewardID, true, std::move(l)); });
}

void AdsMediation::initInterstitialAd() {
    // The handle is kept so that the destructor can kill the timer, whose callback uses `this`.
    // Unlike the rewarded load, the listeners are built inside the callback, so nothing is moved
    // out of its capture.
    firstLoads_[1] = Tools::Instance().RepeatInterval(
        1, kInterstitialFirstLoadDelay, {}, [this] {
            platform::InterstitialListeners l;
            l.onLoaded = [](const AdInfo& info) {
                spdlog::info("OnInterstitialLoaded ------ adunit:{}", info.adUnit);
            };
            l.onLoadFailed = [](const std::string& unit, const AdError& error) {
                spdlog::info("OnInterstitialLoadFailed ------ adunit:{}error: {}", unit, error.ToJson().dump());
            };
            l.onImpression = [](const AdInfo& info) {
                spdlog::info("OnInterstitialImpression ------ adunit:{}", info.adUnit);
            };
            l.onShowFailed = [](const AdInfo& info, const AdError& error) {
                spdlog::info("OnInterstitialShowFailed ------ adunit:{}error: {}", info.adUnit, error.ToJson().dump());
            };
            l.onClicked = [](const AdInfo& info) {
                spdlog::info("OnInterstitialClicked ------ adunit:{}", info.adUnit);
            };
            l.onClosed = WhileAlive<const AdInfo&>(alive_, [this](const AdInfo& info) { OnInterstitialClosed(info); });
            l.onOneLayerLoadFailed = [](const std::string& unit, const AdInfo& info, const AdError& error) {
                spdlog::info("OnInterstitialOneLayerLoadFailed ------ adunit:{}adInfo: {}error: {}", unit,
                             info.ToJson().dump(), error.ToJson().dump());
            };
            sdk_->LoadInterstitial(InterstitialID, true, std::move(l));
        });
}

// Reopens rewarded requests on the second tick after a failure. The ticks run freely and do not
// start with the failure, so the wait is between one and two seconds: with ticks at 10, 11 and 12
// s, a request failing at 10.4 s counts 1 at 11 s and 2 at 12 s, which reopens after 1.6 s.
engine::Routine AdsMediation::DelayDuplicates() {
    for (;;) {
        co_await engine::Seconds{wfs};
        if (!IsCanRequireRewardAd) {
            ++startTime;
            if (startTime > 1) {
                IsCanRequireRewardAd = true;
                startTime = 0;
            }
        }
    }
}

// Returns true when a video was asked to show, which does not yet mean a reward. The label and
// action are stored first because the reward and close events read them from AdsController and
// carry neither themselves.
bool AdsMediation::PlayStimulateAds(std::function<void()> callBack, const std::string& stimulateID) {
    AdsController& ads = AdsController::Instance();
    ads.VideostimulateID = stimulateID;
    ads.SetRewardVideoCallBack(std::move(callBack));
    // A throttled request gets the toast but sends no event. It leaves startTime alone, so
    // repeated presses do not lengthen the wait.
    if (!IsCanRequireRewardAd) {
        ads.ShowLoading(stimulateID);
        return false;
    }
    if (sdk_ && sdk_->IsRewardedReady(rewardID)) {
        SendAdEvent("video_play", stimulateID);
        sdk_->ShowRewarded(rewardID, "rwd");
        ads.PlayingAds(true);
        return true;
    }
    SendAdEvent("video_noAds", stimulateID);
    ads.ShowLoading(stimulateID);
    // Only a request that found no video starts the throttle; DelayDuplicates lifts it.
    IsCanRequireRewardAd = false;
    return false;
}

void AdsMediation::PlayInsertAds(std::function<void()> callBack, const std::string& locate, const std::string& insertID) {
    CommonData& common = CommonData::Instance();
    // With the gate shut the call has no effect: the new callback is dropped and the one stored
    // earlier stays in place.
    if (!common.canPlayInsert) return;
    spdlog::info("PlayInsertAds: trying an interstitial at '{}'", locate);
    // The attempt itself uses up the gate, whether or not an ad is ready. When none is,
    // insert_nonet is sent, the callback stays stored without running, and further calls return
    // early until canPlayInsert is true again.
    common.canPlayInsert = false;
    AdsController& ads = AdsController::Instance();
    ads.TargetInsertID = locate;
    InterstitialcallBack = std::move(callBack);
    if (sdk_ && sdk_->IsInterstitialReady(InterstitialID)) {
        SendAdEvent("insert_show", ads.TargetInsertID);
        sdk_->ShowInterstitial(InterstitialID, insertID);
        ads.PlayingAds(true);
        return;
    }
    SendAdEvent("insert_nonet", ads.TargetInsertID);
}

void AdsMediation::ShowBanner(int) {
    // The wish is remembered even before the banner has loaded. OnBannerLoaded then finds it set
    // and does not hide the banner. The position argument is ignored, as initBanner fixes the
    // place.
    isAutoShow = true;
    if (isLoaded && sdk_) sdk_->ShowBanner(BannerID);
}

void AdsMediation::HideBanner() {
    // Clearing the wish also covers a load that completes later, since OnBannerLoaded hides a
    // banner nobody wants.
    isAutoShow = false;
    if (sdk_) sdk_->HideBanner(BannerID);
}

void AdsMediation::OnBannerLoaded(const AdInfo& info) {
    spdlog::info("OnBannerLoaded ------ adunit:{}", info.adUnit);
    isLoaded = true;
    if (!isAutoShow) HideBanner();
}

void AdsMediation::OnRewardedReward(const AdInfo& info) {
    spdlog::info("OnRewardedVideoReward ------ adunit:{}", info.adUnit);
    AdsController& ads = AdsController::Instance();
    // Nothing is paid out here: HandOffReward picks up this flag on a later frame step and runs
    // the queued action.
    ads.isRewardCom = true;
    CommonData::Instance().GameData().isRewardAdsCom = true;
    SendAdEvent("video_success", ads.VideostimulateID);
}

void AdsMediation::OnRewardedClosed(const AdInfo& info) {
    spdlog::info("OnRewardedVideoClosed ------ adunit:{}", info.adUnit);
    AdsController& ads = AdsController::Instance();
    // The flag alone decides: video_fail goes out only if isRewardCom is down at the moment of
    // closing.
    if (!ads.isRewardCom) SendAdEvent("video_fail", ads.VideostimulateID);
    ads.OnCloseRewardVideo();
}

void AdsMediation::OnInterstitialClosed(const AdInfo& info) {
    spdlog::info("OnInterstitialClosed ------ adunit:{}", info.adUnit);
    // Shut again in case the gate was opened while the ad was up, so the next interstitial has to
    // wait from the close and not from the start.
    CommonData::Instance().canPlayInsert = false;
    AdsController& ads = AdsController::Instance();
    ads.OnCloseInterVideo();
    // Runs last, once the bridge has been told that the ad ended. It is not cleared afterwards;
    // the next attempt that passes the gate replaces it.
    if (InterstitialcallBack) InterstitialcallBack();
}
