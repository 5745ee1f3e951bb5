/*
 * Forwards the dress screen's ad, panel and atlas requests to the singletons that carry them out,
 * and keeps no state of its own. Calls that need the ad provider or the loader first test the held
 * pointer and drop the request when it is empty. The panel calls, the violation interstitial and
 * the scene report go straight to their managers.
 */
#include "dressup/DressCalls.h"

#include <spdlog/spdlog.h>

#include "ads/AdScenarioManager.h"
#include "ads/AdsController.h"
#include "core/LoaderManager.h"
#include "core/PanelController.h"
#include "core/ToastTip.h"

namespace dressup {

bool HasAds() { return static_cast<bool>(AdsController::Instance().AdsInstance); }

void PlayRewarded(std::function<void()> reward, const std::string& label) {
    auto& ads = AdsController::Instance().AdsInstance;
    // On this path the reward is dropped without being run, so a caller that must act differently
    // without ads has to ask HasAds first.
    if (!ads) {
        spdlog::info("dress: no ad provider, the video is not played");
        return;
    }
    ads->PlayStimulateAds(std::move(reward), label);
}

void PlayInsert() {
    if (auto& ads = AdsController::Instance().AdsInstance) ads->PlayInsertAds({}, "", "");
}

void PlayViolationInsert(const std::string& label) { AdsController::Instance().PlayViolationInsertAds({}, label); }

void ShowBanner(int position) {
    if (auto& ads = AdsController::Instance().AdsInstance) ads->ShowBanner(position);
}

void HideBanner() {
    if (auto& ads = AdsController::Instance().AdsInstance) ads->HideBanner();
}

void EnterInterstitialScene() { AdScenarioManager::Instance().InterstitialEntryAdScenario(AdInsertScene::DressPanel); }

void OpenPanel(const std::string& name, std::vector<std::any> args) {
    PanelController::Instance().OpenByName(name, std::move(args));
}

void Toast(int textId) { PanelController::Instance().Open<ToastTip>({ToastType::LangID, textId}); }

void ClosePanel(const std::string& name) { PanelController::Instance().Close(name); }

void UnloadAtlas(bool unloadAll) {
    if (auto& loader = LoaderManager::Instance().loader) loader->UnloadUnUsedAtlas(unloadAll);
}

}  // namespace dressup
