/*
 * Builds the state a room test starts from and drives the room frame by frame. SetUp puts the
 * process-wide stores on a temporary folder before the tables load, then points the Links()
 * callbacks at the fixture's own counters and lists. A test opens the room with OpenRoom(), acts
 * through the pointer helpers or direct calls, and then looks at Placed(), the recorded requests
 * or the saved files. Stores and links outlive a single test, so they are reset both before and
 * after it.
 */
#pragma once
// A clean world with the built assets and tables, an empty data dir and the room panel
// opened on a bare canvas, with fake links that record what the room asked for.
#include <gtest/gtest.h>

#include "support/reset_singletons.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "data/CommonData.h"
#include "data/EventTempData.h"
#include "data/LocalDataManager.h"
#include "data/LocalPrefs.h"
#include "data/TableManager.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "room/RoomData.h"
#include "room/RoomItemMgr.h"
#include "room/RoomLinks.h"
#include "room/RoomMoveItem.h"
#include "room/RoomPanel.h"

class RoomTempDir {
public:
    RoomTempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "atelier-room-XXXXXX").string();
        // mkdtemp writes the final name over the X's in the buffer it is given, so it needs a
        // writable string and not a literal.
        path_ = mkdtemp(tmpl.data());
    }
    ~RoomTempDir() {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing, as an exception must not
        // leave a destructor.
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class RoomWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSingletons();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(data.path()));
        LocalDataManager::SetInstance(std::make_unique<LocalDataManager>(data.path()));
        engine::WorldOptions options;
        options.assetsDir = ATELIER_TEST_ASSETS;
        options.seed = 7;
        world = std::make_unique<engine::World>(options);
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
        // The world goes first: a room still open is saved while it is torn down, and that needs
        // the stores on the temporary folder and the links still in place.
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
            // Three outcomes: with videosPay off the video is counted and the reward dropped; with
            // videosLater also on the reward waits in heldRewards; otherwise it is paid before the
            // call returns.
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
        LocalPrefs::Reset();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(data.path()));
        CommonData::Instance().Init(ATELIER_TEST_ASSETS);
    }
    // Opens the room and runs frames until its opening routine has shown it.
    RoomPanel* OpenRoom() {
        panel = RoomPanel::OpenOn(*host, *layer);
        // Sixty frames of 1/60 s give the opening one second of game time; a test that slows the
        // opening needs its own loop.
        for (int i = 0; i < 60 && !Shown(); ++i) Step();
        EXPECT_TRUE(Shown()) << "the room never finished opening";
        return panel;
    }
    bool Shown() const { return panel && panel->canvasGroup && panel->canvasGroup->alpha == 1; }
    // Closes as the panel manager does and lets the end of frame remove it.
    void CloseRoom() {
        if (!panel) return;
        // The pointer is cleared before the frame that removes the panel, so nothing reads through
        // it afterwards and a second CloseRoom() does nothing.
        panel->Destroy(panel, RoomPanel::kName);
        panel = nullptr;
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(1.f / 60.f);
    }
    // Placed items under Content, back to front.
    std::vector<RoomMoveItem*> Placed() const {
        std::vector<RoomMoveItem*> out;
        // A destroyed child can stay in the list until the frame ends, so it is skipped here;
        // children without a RoomMoveItem are left out too.
        for (auto& child : panel->Content->Children())
            if (!child->IsDestroyed())
                if (auto* m = child->GetComponent<RoomMoveItem>()) out.push_back(m);
        return out;
    }
    // Screen point (pixels, y down) of a node's centre.
    engine::Vec2 ScreenCentre(engine::Node& node) const { return node.ScreenRect().Center(); }
    // PushInput only hands the event over, so each helper also runs a frame to let the room react
    // to it before the next one.
    void Press(engine::Vec2 p) { world->PushInput({engine::InputEvent::Kind::PointerDown, p, {}, {}}); Step(); }
    void MoveTo(engine::Vec2 p) { world->PushInput({engine::InputEvent::Kind::PointerMove, p, {}, {}}); Step(); }
    void Release(engine::Vec2 p) { world->PushInput({engine::InputEvent::Kind::PointerUp, p, {}, {}}); Step(); }
    void Tap(engine::Vec2 p) { Press(p); Release(p); }
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        Press(from);
        // Six equal moves, the last one landing on `to`: a drag from x 0 to 60 passes 10, 20, 30,
        // 40, 50 and 60. With press and release it takes eight frames.
        for (int i = 1; i <= 6; ++i) MoveTo(from + (to - from) * (i / 6.f));
        Release(to);
    }
    // Writes a character save file as the dress panel does.
    void SaveCharacter(int id, const std::string& name, std::vector<int32_t> items = {101, 301, 201, 1602}) {
        LocalRoleData role;
        // The id becomes part of the file name: 3 gives BodyDir/BodySave_3.data.
        role.SaveNameID = id;
        role.BodyColor = 2;
        role.HairColor = "3366CC";
        role.NickName = name;
        role.roleData = std::move(items);
        LocalDataManager::Instance().EnsureFolder("//BodyDir");
        ASSERT_TRUE(LocalDataManager::Instance().SaveData(role, "//BodyDir/BodySave_"));
    }

    // Declared ahead of the world and so destroyed after it: the folder is still there for
    // whatever the world writes as it goes.
    RoomTempDir data;
    std::unique_ptr<engine::World> world;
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
