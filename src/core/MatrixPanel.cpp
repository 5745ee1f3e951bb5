/*
 * Reads the promoted games out of the configuration text and shows them in a fixed grid of icons.
 * BuildMainScene fills the shared list behind Games() before it creates the scene. Inited reads
 * that list to set labels and click handlers, and OnClickGame indexes it again on a press, so its
 * order has to stay the same while the panel is open.
 */
#include "core/MatrixPanel.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "core/AssetsPath.h"
#include "core/Helper.h"
#include "core/PanelController.h"
#include "core/Tools.h"
#include "data/EventTempData.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"

std::vector<MatrixPanel::Game>& MatrixPanel::Games() {
    static std::vector<Game> games;
    return games;
}

std::vector<MatrixPanel::Game> ParseMatrixGames(const std::string& configText) {
    std::vector<MatrixPanel::Game> games;
    // Parses without exceptions and accepts comments in the JSON; unparsable text gives a
    // discarded value, which is_object() rejects.
    nlohmann::json j = nlohmann::json::parse(configText, nullptr, false, true);
    if (!j.is_object() || !j.contains("links") || !j["links"].is_object()) return games;
    const auto& links = j["links"];
    // webGame is read only when otherGames is missing or not an array; an empty array yields no
    // games.
    if (auto it = links.find("otherGames"); it != links.end() && it->is_array()) {
        for (const auto& g : *it) {
            if (!g.is_object() || !g.value("url", nlohmann::json()).is_string()) {
                spdlog::warn("build configuration: an entry of links.otherGames has no url; skipped");
                continue;
            }
            games.push_back({g.value("name", std::string()), g["url"].get<std::string>()});
        }
    } else if (auto web = links.find("webGame"); web != links.end() && web->is_string()) {
        games.push_back({"Makeup Party", web->get<std::string>()});
    }
    return games;
}

void MatrixPanel::OnInit() {
    PanelBase::OnInit();
    PanelPath = AssetsPath::MatrixPanel;
    cacheType = CacheType::RealTime;
    panelOrder = PanelOrder::CanvasWindows;
}

engine::Routine MatrixPanel::Inited() {
    if (auto* close = ViewComponent<engine::Button>("Window/Close"))
        close->AddListener([] { PanelController::Instance().Close(kName); });
    const auto& games = Games();
    for (int slot = 0; slot < kSlots; ++slot) {
        // Slots count from 0 but nodes from 1: with two games, slots 0 and 1 fill "1" and "2",
        // while "3" and "4" are hidden.
        engine::Node* icon = FindInView("Window/Grid/" + std::to_string(slot + 1));
        if (!icon) continue;
        bool used = size_t(slot) < games.size();
        Helper::SetActive(icon, used);
        // Unused slots also leave the grid's layout, so the used ones stay centred.
        icon->SetActive(used);
        if (!used) continue;
        if (auto* label = icon->Find("Name") ? icon->Find("Name")->GetComponent<engine::Text>() : nullptr)
            label->text = games[slot].name;
        if (auto* button = icon->GetComponent<engine::Button>())
            button->AddListener([this, slot] { OnClickGame(size_t(slot)); });
    }
    Helper::SetActive(FindInView("Window/Empty"), games.empty());
    co_await engine::NextFrame{};
}

void MatrixPanel::OnClickGame(size_t index) {
    auto& flags = EventTempData::Instance();
    if (flags.Event_IsFirstClickMatrixBtn()) flags.SetEvent_IsFirstClickMatrixBtn(false);
    const auto& games = Games();
    if (index < games.size()) Tools::Instance().OpenUrl(games[index].url);
    // Comes last, because this panel's RealTime policy makes closing destroy it.
    PanelController::Instance().Close(kName);
}
