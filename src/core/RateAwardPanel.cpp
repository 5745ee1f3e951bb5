/*
 * Grants a suit the moment its window is created, then fills in that window's texts and button.
 * OnInit reads the suit ID from the global table; Inited works on the view later and grants
 * nothing, so a bad ID does not stop the window's set-up. Both take their data from the CommonData
 * singleton.
 */
#include "core/RateAwardPanel.h"

#include <charconv>

#include <spdlog/spdlog.h>

#include "core/PanelController.h"
#include "data/CommonData.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"

namespace {

constexpr int kClaimText = 10066;
constexpr int kTitleText = 10064;

void SetText(engine::Text* text, int id) {
    if (!text) return;
    if (const auto* row = CommonData::Instance().LanguageData.find(id)) text->text = row->text;
    else spdlog::error("RateAwardPanel: text {} is not in the language table", id);
}

}  // namespace

void RateAwardPanel::OnInit() {
    PanelBase::OnInit();
    PanelPath = "Windows/RateAwardPanel";
    cacheType = CacheType::RealTime;
    panelOrder = PanelOrder::CanvasTips;
    // Granted before anything is pressed: leaving the window any way keeps the suit.
    CommonData& common = CommonData::Instance();
    const GlobalJsonObject* param = common.GlobalTable.find("Raterewards");
    int suitId = 0;
    const std::string text = param ? param->param1 : std::string();
    // from_chars stops at the first non-digit, so the end check refuses "12a" while "12" gives 12;
    // empty text fails through ec.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), suitId);
    if (!param || ec != std::errc() || end != text.data() + text.size()) {
        spdlog::error("RateAwardPanel: global parameter Raterewards '{}' is not a suit ID; nothing granted", text);
        return;
    }
    common.GameData().SetDressSuit(suitId);
    spdlog::info("RateAwardPanel: suit {} granted", suitId);
}

engine::Routine RateAwardPanel::Inited() {
    if (auto* yes = ViewComponent<engine::Button>("YesButton"))
        yes->AddListener([] { PanelController::Instance().Close(kName); });
    SetText(ViewComponent<engine::Text>("YesButton/Text"), kClaimText);
    if (engine::Node* title = panelTransform.get() ? panelTransform->Find("Window/Title") : nullptr)
        SetText(title->GetComponent<engine::Text>(), kTitleText);
    // The one suspension point; it also makes this body a coroutine, as the return type requires.
    co_await engine::NextFrame{};
}
