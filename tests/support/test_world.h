#pragma once
// One world for the game's tests: freshly built singletons, a temporary data dir and, when a
// test asks, an engine world on the build's assets. Three set-ups stand on it: the data
// stores on the fixture tables (DataWorld), the shipped game up to its main scene
// (StartupWorld) and the room panel on a bare canvas with fake links (RoomWorld).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/EventCenter.h"
#include "core/GameLanuch.h"
#include "core/LaunchHooks.h"
#include "core/LoaderManager.h"
#include "core/MainScene.h"
#include "core/PanelController.h"
#include "core/StartPanel.h"
#include "core/Tools.h"
#include "data/CommonData.h"
#include "data/EventTempData.h"
#include "data/IConfigRows.h"
#include "data/LanguageCode.h"
#include "data/LanguageManager.h"
#include "data/LocalDataManager.h"
#include "data/LocalPrefs.h"
#include "data/TableManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "room/RoomData.h"
#include "room/RoomItemMgr.h"
#include "room/RoomLinks.h"
#include "room/RoomMoveItem.h"
#include "room/RoomPanel.h"
#include "services/AnalyticsController.h"
#include "services/SDKManager.h"
#include "support/FakeDeviceServices.h"
#include "support/reset_singletons.h"
#include "support/scene_input.h"
#include "support/temp_dir.h"

// The tables the data tests read, kept beside them.
inline std::string FixtureAssets() { return std::string(ATELIER_SOURCE_DIR) + "/tests/data/fixtures/assets"; }

class TestWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override { ResetAllSingletons(); }
    void TearDown() override {
        world.reset();
        ResetAllSingletons();
    }

    // A world of the given screen size on the build's assets, at a fixed seed.
    engine::World& MakeWorld(engine::Vec2 screen = {1080, 1920}) {
        engine::WorldOptions o;
        o.screenSize = screen;
        o.assetsDir = ATELIER_TEST_ASSETS;
        o.seed = 7;
        world = std::make_unique<engine::World>(o);
        return *world;
    }
    // Simulates a restart of the preference store: a new connection to the same file.
    void ReopenPrefs() {
        LocalPrefs::Reset();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dir.path()));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kFrame);
    }
    void Step(int frames = 1) { Frames(frames); }

    TempDir dir;
    std::unique_ptr<engine::World> world;
};

// The data stores on the fixture tables, an empty event bus, no engine world.
class DataWorld : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        TableManager::SetInstance(std::make_unique<TableManager>(FixtureAssets()));
        ReopenPrefs();
        LocalDataManager::SetInstance(std::make_unique<LocalDataManager>(dir.path()));
    }
    void TearDown() override {
        TestWorld::TearDown();
        CommonData::SetDressPoolBuilder(nullptr);
    }
    LocalPrefs& prefs() { return LocalPrefs::Instance(); }
    ::GameData& game() { return CommonData::Instance().GameData(); }
};

// The shipped assets, English, and the main scene when a test builds it.
class StartupWorld : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dir.path()));
        LanguageManager::Instance().SetLanguageOverride(language_code::kEnglish);
    }
    // The game's main scene, with the SDK start-up replaced by a recorder.
    bool BuildScene(GameSettings settings = {}) {
        if (!world) MakeWorld();
        settings.dataDir = dir.path();
        settings.headless = true;
        settings.remoteConfig = false;
        bool ok = BuildMainScene(*world, settings);
        auto& hooks = LaunchHooks::Instance();
        hooks.sdkInit = [this] { sdkInitFrames.push_back(world->time().frameCount); };
        hooks.servicesUpdate = nullptr;
        hooks.quit = [this] { ++quits; };
        opener = std::make_shared<platform::FakeUrlOpener>();
        Tools::Instance().urlOpener = opener;
        return ok;
    }
    void Wait(float seconds) { Frames(int(seconds / kFrame + 0.5f)); }
    engine::Node* Find(const std::string& path) const { return world->Find(path); }
    bool Tap(const std::string& path) { return TapNode(*world, path, kFrame); }
    // Renders the scene to a PNG under the build's test output folder, for looking at.
    void Shot(const std::string& name) {
        auto size = world->ScreenSize();
        auto r = engine::Renderer::CreateHeadless(int(size.x), int(size.y));
        ASSERT_TRUE(r);
        r->Render(*world);
        std::filesystem::create_directories("core_shots");
        ASSERT_TRUE(r->SavePng("core_shots/" + name + ".png"));
    }

    std::vector<uint64_t> sdkInitFrames;
    int quits = 0;
    std::shared_ptr<platform::FakeUrlOpener> opener;
};

// The built assets and tables, an empty data dir and the room panel opened on a bare
// canvas, with fake links that record what the room asked for.
class RoomWorld : public TestWorld {
protected:
    void SetUp() override {
        ResetSingletons();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(data.path()));
        LocalDataManager::SetInstance(std::make_unique<LocalDataManager>(data.path()));
        MakeWorld();
        CommonData::Instance().Init(ATELIER_TEST_ASSETS);
        auto root = world->CreateNode("CanvasRoot");
        root->AddComponent<engine::Canvas>();
        root->AddComponent<engine::CanvasScaler>();
        host = root.get();
        layer = root->CreateChild("Canvas").get();
        layer->rect().anchorMin = {0, 0};
        layer->rect().anchorMax = {1, 1};
        layer->rect().sizeDelta = {0, 0};
        InstallLinks();
    }
    void TearDown() override {
        world.reset();
        ResetSingletons();
    }
    static void ResetSingletons() {
        ResetAllSingletons();
        Links() = RoomLinks{};
    }
    void InstallLinks() {
        auto& l = Links();
        l.playRewarded = [this](std::function<void()> reward) {
            ++videos;
            if (videosPay && videosLater) heldRewards.push_back(std::move(reward));
            else if (videosPay) reward();
        };
        l.playInsert = [this] { ++inserts; };
        l.playViolationInsert = [this](const std::string& label) { insertLabels.push_back(label); };
        l.closeRoom = [this] { CloseRoom(); };
        l.openDress = [this](int mode, int id) { dressOpens.push_back({mode, id}); };
        l.openRate = [this] { ++rates; };
        l.openReward = [this](RoomMoveType type, int id) { rewards.push_back({static_cast<int>(type), id}); };
        l.toast = [this](int id) { toasts.push_back(id); };
        l.setTouchEffect = [this](bool on) { touchEffect = on; };
        l.scanFile = [this](const std::vector<std::string>& paths) { scanned = paths; };
        l.showBanner = [](int) {};
        l.hideBanner = [] {};
        l.unloadAtlas = [](bool) {};
        l.reportInterstitialScene = [](const std::string&) {};
        l.picturesDir = data.path() + "/pictures";
    }

    // A new run of the game on the same data dir: stores reopened, tables reloaded.
    void Restart() {
        CommonData::Reset();
        EventTempData::Reset();
        ReopenPrefs();
        CommonData::Instance().Init(ATELIER_TEST_ASSETS);
    }
    // Opens the room and runs frames until its opening routine has shown it.
    RoomPanel* OpenRoom() {
        panel = RoomPanel::OpenOn(*host, *layer);
        for (int i = 0; i < 60 && !Shown(); ++i) Step();
        EXPECT_TRUE(Shown()) << "the room never finished opening";
        return panel;
    }
    bool Shown() const { return panel && panel->canvasGroup && panel->canvasGroup->alpha == 1; }
    // Closes as the panel manager does and lets the end of frame remove it.
    void CloseRoom() {
        if (!panel) return;
        panel->Destroy(panel, RoomPanel::kName);
        panel = nullptr;
        Step();
    }
    // Placed items under Content, back to front.
    std::vector<RoomMoveItem*> Placed() const {
        std::vector<RoomMoveItem*> out;
        for (auto& child : panel->Content->Children())
            if (!child->IsDestroyed())
                if (auto* m = child->GetComponent<RoomMoveItem>()) out.push_back(m);
        return out;
    }
    // Screen point (pixels, y down) of a node's centre.
    engine::Vec2 ScreenCentre(engine::Node& node) const { return node.ScreenRect().Center(); }
    void Press(engine::Vec2 p) { world->PushInput({engine::InputEvent::Kind::PointerDown, p, {}, {}}); Step(); }
    void MoveTo(engine::Vec2 p) { world->PushInput({engine::InputEvent::Kind::PointerMove, p, {}, {}}); Step(); }
    void Release(engine::Vec2 p) { world->PushInput({engine::InputEvent::Kind::PointerUp, p, {}, {}}); Step(); }
    void Tap(engine::Vec2 p) { Press(p); Release(p); }
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        Press(from);
        for (int i = 1; i <= 6; ++i) MoveTo(from + (to - from) * (i / 6.f));
        Release(to);
    }
    // Writes a character save file as the dress panel does.
    void SaveCharacter(int id, const std::string& name, std::vector<int32_t> items = {101, 301, 201, 1602}) {
        LocalRoleData role;
        role.SaveNameID = id;
        role.BodyColor = 2;
        role.HairColor = "3366CC";
        role.NickName = name;
        role.roleData = std::move(items);
        LocalDataManager::Instance().EnsureFolder("//BodyDir");
        ASSERT_TRUE(LocalDataManager::Instance().SaveData(role, "//BodyDir/BodySave_"));
    }

    TempDir& data = dir;  // the room's data dir
    engine::Node* host = nullptr;
    engine::Node* layer = nullptr;
    RoomPanel* panel = nullptr;
    bool videosPay = true;
    bool videosLater = false;  // payouts wait in heldRewards until the test pays them
    std::vector<std::function<void()>> heldRewards;
    int videos = 0, inserts = 0, rates = 0;
    std::vector<std::string> insertLabels;
    std::vector<std::pair<int, int>> dressOpens, rewards;
    std::vector<int> toasts;
    bool touchEffect = true;
    std::vector<std::string> scanned;
};
