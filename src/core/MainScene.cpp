/*
 * Brings the game up from a GameSettings value: storage first, then the build configuration, the
 * services and panel factories, and last the scene with its components. BuildMainScene hands the
 * same BuildConfig to the current-configuration setter, SDKManager and the RemoteConfigDriver, so
 * a change to it has to come before the first of these. The service callbacks are only stored in
 * LaunchHooks here; they run later, when the hooks are called.
 */
#include "core/MainScene.h"

#include <fstream>
#include <sstream>

#include <SDL.h>
#include <spdlog/spdlog.h>

#include "core/AssetsPath.h"
#include "core/CommonObject.h"
#include "core/GMPanel.h"
#include "core/GameLanuch.h"
#include "core/LaunchHooks.h"
#include "core/LoadingPanel.h"
#include "core/MatrixPanel.h"
#include "core/MusicSource.h"
#include "core/PanelController.h"
#include "core/RatePanel.h"
#include "core/RemoteConfigDriver.h"
#include "core/StartPanel.h"
#include "core/ToastTip.h"
#include "core/Tools.h"
#include "data/LanguageManager.h"
#include "data/LocalDataManager.h"
#include "data/LocalPrefs.h"
#include "engine/scene/World.h"
#include "engine/views/ViewTemplate.h"
#include "platform/BuildConfig.h"
#include "platform/desktop/DesktopDeviceServices.h"
#include "services/CommonConfigRows.h"
#include "services/SDKManager.h"

namespace {

// Yields an empty string when the file cannot be opened, which ParseMatrixGames turns into an
// empty list.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    if (in) ss << in.rdbuf();
    return ss.str();
}

void InstallServices(const GameSettings& settings, const platform::BuildConfig& build) {
    auto opener = std::make_shared<platform::DesktopUrlOpener>(!settings.headless);
    auto clipboard = std::make_shared<platform::DesktopClipboard>(!settings.headless);
    Tools& tools = Tools::Instance();
    tools.urlOpener = opener;
    tools.share = std::make_shared<platform::DesktopShare>(opener, clipboard);
    tools.mediaScanner = std::make_shared<platform::DesktopMediaScanner>();
    tools.clipboard = clipboard;

    SDKSettings sdk;
    sdk.dataDir = settings.dataDir;
    sdk.build = build;
    sdk.installAds = settings.installAds;
    sdk.crashReporter = settings.crashReporter;
    SDKManager::Instance().Configure(std::move(sdk));
    ConfigRows::Install(std::make_shared<CommonConfigRows>());

    auto& hooks = LaunchHooks::Instance();
    hooks.sdkInit = [] {
        SDKManager::Instance().Init();
        SDKManager::Instance().InitSecondaryAnalytics();
    };
    hooks.servicesUpdate = [](float dt) {
        // This hook is called every frame but sdkInit only at its start step, so frames before
        // that skip the update.
        if (SDKManager::Instance().Initialised()) SDKManager::Instance().Update(dt);
    };
    // The live world's quit request, so headless runs end the same way as a window.
    hooks.quit = settings.quit ? settings.quit : [] {
        if (engine::World* world = engine::World::Current()) world->RequestQuit();
    };
}

}  // namespace

void RegisterCorePanels() {
    PanelController::RegisterPanel<StartPanel>();
    PanelController::RegisterPanel<LoadingPanel>();
    PanelController::RegisterPanel<ToastTip>();
    PanelController::RegisterPanel<GMPanel>();
    PanelController::RegisterPanel<MatrixPanel>();
    // The room opens the prompt and start-up the award by name, with or without ads.
    RegisterRatePanels();
}

bool BuildMainScene(engine::World& world, const GameSettings& settings) {
    // An empty dataDir skips all three calls, so neither store is given a directory.
    if (!settings.dataDir.empty()) {
        LocalPrefs::Instance().Open(settings.dataDir);
        LocalDataManager::Instance().SetDataDir(settings.dataDir);
        LocalDataManager::Instance().RemoveInterruptedWrites();
    }
    if (settings.language) LanguageManager::Instance().SetLanguageOverride(*settings.language);

    std::string assets = settings.assetsDir.empty() ? world.AssetsDir() : settings.assetsDir;
    // With assets at "data" and no configFile set, this gives "data/config/build.json".
    std::string configFile = settings.configFile.empty() ? assets + "/config/build.json" : settings.configFile;
    platform::BuildConfig build = platform::LoadBuildConfig(configFile);
    // Cleared before the configuration is passed on below, so the current configuration, the SDK
    // settings and the RemoteConfigDriver all go without the server address.
    if (settings.offline) build.configServer.clear();
    platform::SetCurrentBuildConfig(build);
    MatrixPanel::Games() = ParseMatrixGames(ReadText(configFile));
    InstallServices(settings, build);
    // The factories go in before the scene's components awake, so a panel opened by name from then
    // on is found.
    RegisterCorePanels();

    engine::NodePtr scene = world.templates().Instantiate(AssetsPath::MainScene, nullptr);
    if (!scene) {
        spdlog::error("main scene: template \"{}\" is missing or broken", AssetsPath::MainScene);
        // Stores, services and panel factories are already installed at this point; returning
        // false does not undo them.
        return false;
    }
    // PanelController::Init finds the scene by this name.
    scene->SetName("CanvasRoot");
    {
        // Every scene component exists before the first Awake, as in a loaded scene.
        engine::World::AwakeBatch batch(world);
        auto* music = scene->AddComponent<MusicSource>();
        // Headless runs open no audio device (closing even a dummy one stalls the exit); the
        // source still keeps the music's on/off state.
        if (!settings.headless) music->Load(assets + "/audio/bgm.wav");
        scene->AddComponent<CommonObject>();
        auto* launch = scene->AddComponent<GameLanuch>();
        // Still inside the batch, so the flag is set before GameLanuch awakes.
        if (settings.isPad) launch->IsPad = *settings.isPad;
        if (settings.remoteConfig) scene->AddComponent<RemoteConfigDriver>(build);
    }
    return true;
}
