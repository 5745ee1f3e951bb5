/*
 * Sits between the game and the installed ad provider. A request leaves its label and reward
 * action here; the provider later raises isRewardCom, and the per-frame HandOffReward lowers it
 * and runs the action, so the reward is given from the frame step and not from inside the ad
 * callback. Init has to come before ads can play, and SetBridge before Init if another bridge is
 * wanted.
 */
#include "ads/AdsController.h"

#include <spdlog/spdlog.h>

#include "ads/AdsToast.h"
#include "data/CommonData.h"
#include "data/LocalPrefs.h"
#include "platform/BuildConfig.h"
#include "platform/desktop/DesktopAdNetwork.h"
#include "services/AnalyticsController.h"

void AdsController::Init(std::unique_ptr<IAds> adsCommon) {
    if (AdsInstance || !adsCommon) return;
    AdsInstance = std::move(adsCommon);
    AdsInstance->InitAds();
    if (!javaClass) javaClass = std::make_unique<platform::DesktopPlatformBridge>();
    const auto& build = platform::CurrentBuildConfig();
    const std::string className = build.AndroidBridgeClass();
    if (!javaClass->Open(className)) spdlog::error("AdsController: bridge class {} not found", className);
}

void AdsController::SetRewardVideoCallBack(std::function<void()> RewardVideocallBack) {
    // Emptying the queue first drops an earlier unclaimed action without running it, so the queue
    // holds exactly one entry afterwards.
    callbackQueue = {};
    callbackQueue.push(std::move(RewardVideocallBack));
    spdlog::info("SetRewardVideoCallBack:{}", callbackQueue.size());
}

bool AdsController::HandOffReward() {
    if (!isRewardCom) return false;
    // Lowered before the reward runs, so a flag raised during the action survives to the next
    // call.
    isRewardCom = false;
    RewadVideoComplete();
    return true;
}

void AdsController::RewadVideoComplete() {
    PlaySucceed(VideostimulateID, 0);
    if (callbackQueue.empty()) return;
    // Taken out of the queue before it runs: an action that requests another video queues a new
    // entry, which a later pop would throw away.
    auto action = std::move(callbackQueue.front());
    callbackQueue.pop();
    if (action) action();
    // What the video paid for is on the disk now, not at the frame's end.
    LocalPrefs::Instance().Commit(true);
}

void AdsController::PlaySucceed(const std::string&, int) { CommonData::Instance().canPlayInsert = false; }

void AdsController::PlayingAds(bool isPlay) {
    if (!javaClass) {
        spdlog::info("AdsController: PlayintAds({}) with no bridge", isPlay);
        return;
    }
    javaClass->CallStatic("PlayintAds", isPlay);
}

void AdsController::ShowLoading(const std::string&) {
    constexpr int kNoVideoText = 10033;
    if (toastOpener) toastOpener(kNoVideoText);
    else OpenLangToast(kNoVideoText);
}

void AdsController::OnCloseRewardVideo() { PlayingAds(false); }

void AdsController::OnCloseInterVideo() {
    AnalyticsController::Instance().Send("nexa_ad_showFail", "game_name", TargetInsertID);
    PlayingAds(false);
}

void AdsController::PlayViolationInsertAds(std::function<void()> callBack, const std::string& insertID) {
    if (!AdsInstance) return;
    if (!CommonData::Instance().GameData().GetIsCompliance()) return;
    // The label goes in as the provider's locate argument. The provider may still decline, and
    // with the compliance switch off the callback is dropped unrun.
    AdsInstance->PlayInsertAds(std::move(callBack), insertID, "");
}
