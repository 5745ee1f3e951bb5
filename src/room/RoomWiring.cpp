/*
 * Fills the table behind Links() with functions, so that room code can reach panels, ads and tools
 * without including them. The lambdas capture nothing and look up their singletons when called, so
 * a service may appear after this has run. The pictures folder is the one value taken from the
 * settings.
 */
#include "room/RoomWiring.h"

#include "ads/AdScenarioManager.h"
#include "ads/AdsController.h"
#include "core/CommonObject.h"
#include "core/GameSettings.h"
#include "core/LoaderManager.h"
#include "core/PanelController.h"
#include "core/ToastTip.h"
#include "core/Tools.h"
#include "dressup/DressOpenType.h"
#include "room/DollCodePanel.h"
#include "room/RoomLinks.h"
#include "room/RoomPanel.h"

namespace {
// Read again on each call; while it is null, the links that use it do nothing.
IAds* Ads() { return AdsController::Instance().AdsInstance.get(); }
}  // namespace

void InstallRoomLinks(const GameSettings& settings) {
    // The room and code panels are registered here; the others opened by name below, such as
    // DressPanel, are not.
    PanelController::RegisterPanel<RoomPanel>();
    PanelController::RegisterPanel<DollCodePanel>();
    auto& l = Links();
    l.picturesDir = settings.picturesDir;
    // With no ad service the reward callback is not run.
    l.playRewarded = [](std::function<void()> reward) {
        if (auto* ads = Ads()) ads->PlayStimulateAds(std::move(reward), "");
    };
    l.playInsert = [] {
        if (auto* ads = Ads()) ads->PlayInsertAds(nullptr, "", "");
    };
    // Goes through the controller itself, not through Ads(), hence no null test.
    l.playViolationInsert = [](const std::string& label) { AdsController::Instance().PlayViolationInsertAds(nullptr, label); };
    l.showBanner = [](int position) {
        if (auto* ads = Ads()) ads->ShowBanner(position);
    };
    l.hideBanner = [] {
        if (auto* ads = Ads()) ads->HideBanner();
    };
    // The argument is ignored: the scene reported is DIYPanel whatever the caller passes.
    l.reportInterstitialScene = [](const std::string&) {
        AdScenarioManager::Instance().InterstitialEntryAdScenario(AdInsertScene::DIYPanel);
    };
    l.closeRoom = [] { PanelController::Instance().Close(RoomPanel::kName); };
    // The mode travels as a plain int, so callers need not know DressOpenType; it must be a value
    // of that enum. The add button's call (0, 0) arrives as mode 0 with save id 0.
    l.openDress = [](int mode, int saveId) {
        PanelController::Instance().OpenByName("DressPanel", {static_cast<DressOpenType>(mode), saveId});
    };
    l.openImported = [](const LocalRoleData& doll) {
        PanelController::Instance().OpenByName("DressPanel", {DressOpenType::Import, doll});
    };
    l.openDollCode = [] { PanelController::Instance().OpenByName(DollCodePanel::kName); };
    // Opens the same panel as openDollCode, but with the code wrapped in Offered as its argument.
    l.offerDollCode = [](const std::string& code) {
        PanelController::Instance().OpenByName(DollCodePanel::kName, {DollCodePanel::Offered{code}});
    };
    l.openBook = [](int param) { PanelController::Instance().OpenByName("BookPanel", {param}); };
    l.openWebGame = [](const std::string& which) { PanelController::Instance().OpenByName("H5GamePanel", {which}); };
    l.openContact = [] { PanelController::Instance().OpenByName("ContactPanel"); };
    l.openRate = [] { PanelController::Instance().OpenByName("RatePanel", {}); };
    l.openReward = [](RoomMoveType type, int id) {
        PanelController::Instance().OpenByName("AdsCongratulaPanel", {type, id, 1});
    };
    l.toast = [](int textId) { PanelController::Instance().Open<ToastTip>({ToastType::LangID, textId}); };
    l.setTouchEffect = [](bool on) {
        if (CommonObject::instance) CommonObject::instance->SetActive(on);
    };
    l.scanFile = [](const std::vector<std::string>& paths) { Tools::Instance().ScanFile(paths); };
    l.share = [](const std::string& path, const std::string& title, const std::string& url) {
        Tools::Instance().ShareSprite(path, title, url);
    };
    l.unloadAtlas = [](bool unloadAll) {
        if (auto& loader = LoaderManager::Instance().loader) loader->UnloadUnUsedAtlas(unloadAll);
    };
}
