#pragma once
// The main scene with the dress, room and book screens installed and a rewarded-video
// stand-in that pays at once (or not) and records each request's label.
#include "ads/SceneWorld.h"

#include <algorithm>
#include <string>
#include <vector>

#include "books/AirPanel.h"
#include "books/BookPanel.h"
#include "books/BookSetup.h"
#include "core/GameSettings.h"
#include "data/ConstClass.h"
#include "dressup/DressSetup.h"
#include "engine/scene/Graphic.h"
#include "room/RoomWiring.h"

class BookAds : public IAds {
public:
    bool pays = true;
    bool holds = false;            // keep the payout in `held` instead of paying at once
    std::function<void()> held;
    std::vector<std::string> labels;  // one per video asked for
    void InitAds() override {}
    bool PlayStimulateAds(std::function<void()> callBack, const std::string& label) override {
        labels.push_back(label);
        if (holds) held = std::move(callBack);
        else if (pays && callBack) callBack();
        return pays;
    }
    std::vector<std::pair<std::string, std::string>> inserts;  // label and scene of each interstitial asked for
    void PlayInsertAds(std::function<void()>, const std::string& label, const std::string& scene) override {
        inserts.emplace_back(label, scene);
    }
    void ShowBanner(int) override {}
    void HideBanner() override {}
};

class BookWorld : public SceneWorld {
protected:
    static constexpr const char* kBookPanel = "CanvasRoot/CanvasWindows/BookPanel";
    static constexpr const char* kAirPanel = "CanvasRoot/Canvas/AirPanel";

    // Boots the game (the start panel is up, the target chosen) with the book stand-in ads.
    void Boot() {
        InstallDressUp();
        GameSettings links;
        links.picturesDir = dataDir + "/pictures";
        InstallRoomLinks(links);
        InstallBooks();
        StartGame();
        Wait(1.5f);
        auto fake = std::make_unique<BookAds>();
        ads = fake.get();
        AdsController::Instance().AdsInstance = std::move(fake);
    }
    // Ends the run (if any) and boots a new one on the same data dir; `stored` lists
    // preference texts an earlier run would have left, written before the boot.
    void Relaunch(std::vector<std::pair<std::string, std::string>> stored = {}) {
        ResetAll();
        world.reset();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dataDir));
        LanguageManager::Instance().SetLanguageOverride(language_code::kEnglish);
        for (const auto& [key, value] : stored) LocalPrefs::Instance().SetString(key, value);
        Boot();
    }
    // The same on a data dir emptied first: a first game.
    void Launch(std::vector<std::pair<std::string, std::string>> stored = {}) {
        ResetAll();
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        std::filesystem::create_directories(dataDir, ec);
        Relaunch(std::move(stored));
    }

    GameData& Game() { return CommonData::Instance().GameData(); }
    BookPanel* OpenBooks(PanelArgs args) {
        PanelController::Instance().OpenByName(BookPanel::kName, std::move(args));
        Wait(0.5f);
        return PanelController::Instance().Get<BookPanel>();
    }
    std::string Entry(int bookId) const {
        return std::string(kBookPanel) + "/BG/SuitPanel/Scroll View/Viewport/mask2d/Content/" + std::to_string(bookId);
    }
    std::string Text(const std::string& path) const {
        engine::Node* n = Find(path);
        auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("<no text at " + path + ">");
    }
    std::string Lang(int id) const { return CommonData::Instance().LanguageData.find(id)->text; }
    static bool Has(const std::vector<int32_t>& list, int32_t id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    }
    // Taps the entry's button after scrolling it into view (the tap goes through the raycast).
    bool TapEntry(int bookId, const std::string& button) {
        if (auto* panel = PanelController::Instance().Get<BookPanel>()) {
            auto it = panel->BookDict.find(bookId);
            if (it != panel->BookDict.end() && panel->CreateTransform)
                panel->CreateTransform->rect().anchoredPosition.y = float(it->second->level * BookPanel::kEntryPitch);
        }
        Frames(1);  // the list pulls itself back inside its bounds
        return Tap(Entry(bookId) + "/" + button);
    }

    BookAds* ads = nullptr;
};
