#pragma once
// The game's main scene (the ads fixture's world) with the side panels installed over a
// recording web view and clipboard, and the "ui_open" names the game sends.
#include "ads/SceneWorld.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/MusicSource.h"
#include "panels/ContactPanel.h"
#include "panels/H5GamePanel.h"
#include "panels/SidePanels.h"
#include "platform/fake/FakeWebView.h"
#include "services/IAnalytics.h"

// Keeps the "ui_name" of every "ui_open" event.
class UiOpenRecorder : public IAnalytics {
public:
    explicit UiOpenRecorder(std::shared_ptr<std::vector<std::string>> names) : names_(std::move(names)) {}
    void InitAnalytics() override {}
    void SetProperty(const std::string&, const std::string&) override {}
    void OnNewEvent(const std::string&) override {}
    void OnNewEvent(const std::string& id, const EventParams& dic) override {
        for (auto& [k, v] : dic) OnNewEvent(id, k, v);
    }
    void OnNewEvent(const std::string& id, const std::string& key, const EventValue& v) override {
        if (id == "ui_open" && key == "ui_name" && std::holds_alternative<std::string>(v))
            names_->push_back(std::get<std::string>(v));
    }
    void SendRunTime() override {}
    std::string GetOnlineParamsByKey(const std::string&) override { return {}; }
    void SetAfSource(const std::string&) override {}
    void SetChannelAB(const std::string&) override {}

private:
    std::shared_ptr<std::vector<std::string>> names_;
};

class PanelsWorld : public SceneWorld {
protected:
    void TearDown() override {
        H5GamePanel::Factory() = nullptr;
        ContactPanel::Clock() = RealClock();
        SceneWorld::TearDown();
    }

    // The scene after its start frames, side panels installed, web views recorded.
    void StartWithPanels() {
        StartGame();
        InstallSidePanels(*world, true, nullptr);
        H5GamePanel::Factory() = [this] {
            auto v = std::make_unique<platform::FakeWebView>();
            v->journal = journal;
            views.push_back(v.get());
            return v;
        };
        Tools::Instance().clipboard = clipboard;
        AnalyticsController::Instance().analyticsInstance = std::make_unique<UiOpenRecorder>(uiOpened);
        ContactPanel::Clock() = [this] { return today; };
    }

    // A new run of the game in the same data dir.
    void Relaunch() {
        ResetAll();
        views.clear();
        world.reset();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dataDir));
        LanguageManager::Instance().SetLanguageOverride(language_code::kEnglish);
        StartWithPanels();
    }

    // Opens the web game panel and lets its loading screen and set-up run.
    H5GamePanel* OpenWebGame(const std::string& which) {
        PanelController::Instance().OpenByName(H5GamePanel::kName, {which});
        Wait(1.5f);
        return PanelController::Instance().Get<H5GamePanel>();
    }
    platform::FakeWebView* View() const { return views.empty() ? nullptr : views.back(); }
    bool MusicPlaying() const {
        auto* m = world->Find("CanvasRoot")->GetComponent<MusicSource>();
        return m && m->IsPlaying();
    }

    static std::tm Day(int year, int month, int mday) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = mday;
        t.tm_hour = 12;
        return t;
    }
    static std::function<std::tm()> RealClock() { return ContactPanel::LocalNow; }

    std::vector<platform::FakeWebView*> views;  // owned by the panels that made them
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<platform::FakeClipboard> clipboard = std::make_shared<platform::FakeClipboard>();
    std::shared_ptr<std::vector<std::string>> uiOpened = std::make_shared<std::vector<std::string>>();
    std::tm today = Day(2026, 12, 24);
};
