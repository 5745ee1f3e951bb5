#include "core/GameLanuch.h"

#include <chrono>

#include <spdlog/spdlog.h>

#include "core/BundleLoader.h"
#include "core/CommonObject.h"
#include "core/EventCenter.h"
#include "core/Helper.h"
#include "core/LanguageLabels.h"
#include "core/LaunchHooks.h"
#include "core/LoaderManager.h"
#include "core/PanelController.h"
#include "core/StartPanel.h"
#include "core/ToastTip.h"
#include "data/CommonData.h"
#include "data/EventTempData.h"
#include "data/LanguageCode.h"
#include "data/LanguageManager.h"
#include "data/LocalPrefs.h"
#include "engine/base/Guard.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"

GameLanuch* GameLanuch::instance = nullptr;

void GameLanuch::Awake() {
    instance = this;
    ShowStartCover();
    // Multi-touch: the engine dispatches a single pointer, so there is nothing to turn off.
    padPreset_ = IsPad;
    engine::Vec2 screen = GetWorld().ScreenSize();
    shapeOf_ = screen;
    // Width over height: 1536x2048 gives 0.75 and counts as a tablet, 1080x1920 gives about 0.56
    // and does not. A zero height skips the division.
    if (screen.y > 0 && screen.x / screen.y >= 0.75f) IsPad = true;
    if (IsPad) SwitchScalersToHeight();
}

void GameLanuch::FollowScreenShape() {
    engine::Vec2 screen = GetWorld().ScreenSize();
    if (screen == shapeOf_) return;
    shapeOf_ = screen;
    bool pad = padPreset_ || (screen.y > 0 && screen.x / screen.y >= 0.75f);
    // A resize that stays on the same side of 0.75 leaves the scalers alone.
    if (pad == IsPad) return;
    IsPad = pad;
    std::vector<engine::CanvasScaler*> scalers;
    GetNode().GetComponentsInChildren(scalers);
    for (auto* s : scalers) s->matchWidthOrHeight = IsPad ? 1.f : 0.f;
    GetWorld().BumpLayout();
    // Lays out at once, so the rest of this frame already works with the new scale.
    GetWorld().LayoutNow();
}

void GameLanuch::ShowStartCover() {
    bool chinese = language_code::UsesChineseLayout(LanguageManager::Instance().LanguageCode());
    engine::Node& root = GetNode();
    engine::Node* cn = root.Find("Canvas/StartLoading/cn");
    engine::Node* en = root.Find("Canvas/StartLoading/en");
    if (!cn || !en) {
        spdlog::error("GameLanuch: the scene lacks Canvas/StartLoading/cn or /en");
        return;
    }
    // Exactly one of the two covers is visible; both go with their parent in start step 4.
    Helper::SetActive(cn, chinese);
    Helper::SetActive(en, !chinese);
}

void GameLanuch::SwitchScalersToHeight() {
    std::vector<engine::CanvasScaler*> scalers;
    GetNode().GetComponentsInChildren(scalers);
    for (auto* s : scalers) s->matchWidthOrHeight = 1;
    GetWorld().BumpLayout();
}

void GameLanuch::Start() { StartCoroutine(StartSteps()); }

engine::Routine GameLanuch::StartSteps() {
    // 1: tables, loader, canvas layers, texts.
    CommonData::Instance().Init(GetWorld().AssetsDir());
    IsCanUpdate = true;
    LoaderManager::Instance().Init(std::make_unique<BundleLoader>(GetWorld()), this);
    PanelController::Instance().Init(this);
    LanguageManager::Instance().Init();
    // The cover went up before the texts were read: now it reads in the player's own script.
    if (engine::Node* cover = GetNode().Find("Canvas/StartLoading")) {
        const char* shown = language_code::UsesChineseLayout(LanguageManager::Instance().LanguageCode()) ? "cn/" : "en/";
        ApplyLanguageLabels(*cover, {{std::string(shown) + "Title", 15006}, {std::string(shown) + "Hint", 15007}});
    }
    co_await engine::NextFrame{};

    // 2: platform services.
    if (auto& init = LaunchHooks::Instance().sdkInit) engine::Guard("SDK start-up", init);
    co_await engine::NextFrame{};

    // 3: the title screen.
    PanelController::Instance().Open<StartPanel>();
    co_await engine::NextFrame{};

    // 4: the cover goes, the touch effect comes.
    if (engine::Node* cover = GetNode().Find("Canvas/StartLoading")) cover->Destroy();
    engine::Node* tips = GetNode().Find("CanvasTips");
    if (CommonObject::instance && tips) CommonObject::instance->InsClickPtc(tips);
    TellStoreState();
    co_await engine::NextFrame{};

    // 5: the first launch is over.
    if (EventTempData::Instance().Event_IsFirstGame()) EventTempData::Instance().SetEvent_IsFirstGame(false);
}

void GameLanuch::TellStoreState() {
    // A store set aside has its own text, 13001; one that cannot be written shares 13002 with the
    // failure notice in Update.
    switch (LocalPrefs::Instance().State()) {
    case PrefsState::SetAside:
        PanelController::Instance().Open<ToastTip>({ToastType::LangID, 13001});
        break;
    case PrefsState::ReadOnly:
    case PrefsState::Unwritable:
        PanelController::Instance().Open<ToastTip>({ToastType::LangID, 13002});
        break;
    default:
        break;
    }
}

void GameLanuch::Update() {
    FollowScreenShape();
    if (!IsCanUpdate) return;
    float dt = GetWorld().time().deltaTime;
    auto& hooks = LaunchHooks::Instance();
    // Each step is guarded on its own so one failing frame never stops the next.
    if (hooks.rewardHandOff) engine::Guard("reward hand-off", hooks.rewardHandOff);
    engine::Guard("book countdown", [&] { BookCountdown(dt); });
    engine::Guard("interstitial cool-down", [&] { InterstitialCoolDown(dt); });
    if (hooks.servicesUpdate) engine::Guard("services", [&] { hooks.servicesUpdate(dt); });
    // Writes a busy store refused go in again about once a second, never in a busy loop.
    retryTimer += dt;
    if (retryTimer >= 1.f) {
        // Restarts even when nothing has failed, so a new failure waits at most about a second for
        // its retry.
        retryTimer = 0;
        if (LocalPrefs::Instance().Failed()) engine::Guard("store retry", [] { LocalPrefs::Instance().RetryPending(); });
    }
    // A change the store refused at a frame's end waits and is tried again; the player hears once.
    if (LocalPrefs::Instance().TakeFailureNotice()) PanelController::Instance().Open<ToastTip>({ToastType::LangID, 13002});
}

void GameLanuch::BookCountdown(float dt) {
    GameData& game = CommonData::Instance().GameData();
    if (game.BookTimeIsStart) {
        BookTimeHandle(dt);
    } else if (game.TargetBook) {
        // Until it starts, the timer shows a full countdown.
        game.bookTime = float(game.TargetBook->Countdown);
    }
}

void GameLanuch::InterstitialCoolDown(float dt) {
    CommonData& common = CommonData::Instance();
    // Time counts only while interstitials are barred. Whoever clears canPlayInsert starts a new
    // wait, and the timer begins at zero because it was reset when the last one ended.
    if (common.canPlayInsert) return;
    insertTimer += dt;
    if (insertTimer >= float(common.GameData().GetInsertCD())) {
        common.canPlayInsert = true;
        insertTimer = 0;
        spdlog::info("GameLanuch: interstitial cool-down over, an interstitial may show");
    }
}

void GameLanuch::BookTimeHandle(float deltaTime) {
    GameData& game = CommonData::Instance().GameData();
    if (!game.TargetBook) return;
    // A countdown started with no time left begins from the full length. With a Countdown of 60
    // and a step of 0.5, the first call leaves 59.5.
    if (game.bookTime <= 0) game.bookTime = float(game.TargetBook->Countdown);
    game.bookTime -= deltaTime;
    if (game.bookTime <= 0) {
        // Both flags change before the broadcast, so listeners find the countdown stopped and the
        // book ready to receive. BookCountdown then refills bookTime on the next frame if a target
        // book is still set.
        game.BookTimeIsStart = false;
        game.IsReceiveBook = true;
        EventCenter::Broadcast(EventType::BookTimeCom);
    }
}

void GameLanuch::OnApplicationFocus(bool focus) {
    auto& hooks = LaunchHooks::Instance();
    float now = float(GetWorld().time().realtimeSinceStartup);
    if (!focus) {
        beforeTime = now;
        CommonData::Instance().GameData().SetLastTime(GameData::LocalTimeStamp());
        if (hooks.hideBanner) engine::Guard("hide banner", hooks.hideBanner);
        return;
    }
    if (isToStore) {
        exitTime = now - beforeTime;
        // A shorter visit keeps the flag, so the next return is measured again.
        if (exitTime >= 1.f) {
            PanelController::Instance().OpenByName("RateAwardPanel");
            isToStore = false;
        }
    }
    // The web game keeps the banner hidden while it is up, whatever the focus did.
    if (PanelController::Instance().Get("H5GamePanel")) return;
    if (hooks.showBanner) engine::Guard("show banner", hooks.showBanner);
}

void GameLanuch::LoadSene(const std::string& sceneName) {
    // The old state is dropped before the scene is built, so the new scene's start-up fills fresh
    // singletons. With no loadScene hook only the resets happen.
    CommonData::Reset();
    PanelController::Reset();
    auto& hooks = LaunchHooks::Instance();
    if (hooks.resetSceneSlots) engine::Guard("scene slots", hooks.resetSceneSlots);
    spdlog::info("GameLanuch: loading scene {}", sceneName);
    if (hooks.loadScene) hooks.loadScene(sceneName);
}

void GameLanuch::OnDestroy() {
    // If a newer component has already taken the slot, it keeps it.
    if (instance == this) instance = nullptr;
}
