#pragma once
// The advertising facade: holds the one provider, the pending reward action and the
// reward flag that the start-up component's per-frame step hands to the main loop.
#include <functional>
#include <memory>
#include <queue>
#include <string>

#include "ads/IAds.h"
#include "core/SingleTon.h"
#include "platform/IAdMediation.h"

class AdsController : public SingleTon<AdsController> {
public:
    // Installs the provider once, starts it and opens the Android-side bridge class
    // (the app identifier + ".PlinthCallAndroid"). Later calls are ignored.
    void Init(std::unique_ptr<IAds> adsCommon);
    // Replaces the pending reward action with `RewardVideocallBack`.
    void SetRewardVideoCallBack(std::function<void()> RewardVideocallBack);
    // Per-frame hand-off: consumes the reward flag and, if it was set, runs the reward. True when it ran.
    bool HandOffReward();
    // A paid-out video reached the main loop: restarts the interstitial gate, runs the queued action.
    void RewadVideoComplete();
    // Bookkeeping of a paid-out video: the interstitial cool-down starts again.
    void PlaySucceed(const std::string& stimulateID, int type);
    // Tells the Android side that a full-screen ad starts (true) or ended (false).
    void PlayingAds(bool isPlay);
    // The "no video available" toast (text 10033).
    void ShowLoading(const std::string& stimulateID);
    // A rewarded video closed.
    void OnCloseRewardVideo();
    // An interstitial closed.
    void OnCloseInterVideo();
    // A category-tab interstitial: shown only while the compliance switch allows it.
    void PlayViolationInsertAds(std::function<void()> callBack, const std::string& insertID);

    // Where the Android-side calls go; the desktop logs them. Set before Init.
    void SetBridge(std::unique_ptr<platform::IPlatformBridge> bridge) { javaClass = std::move(bridge); }
    // Shows a toast of a text ID; empty: the toast panel. Tests record instead.
    std::function<void(int textId)> toastOpener;

    std::unique_ptr<IAds> AdsInstance;  // the installed provider; empty until Init
    bool isRewardCom = false;           // a video paid out; consumed by the next frame's hand-off
    std::string VideostimulateID;       // label of the latest rewarded request
    std::string TargetInsertID;         // label of the latest interstitial that passed the gate
    std::queue<std::function<void()>> callbackQueue;  // at most the latest request's action
    std::unique_ptr<platform::IPlatformBridge> javaClass;  // the Android-side bridge class
};
