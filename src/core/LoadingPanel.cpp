/*
 * Picks a random background and decoration during set-up, then fills a progress bar when it is
 * shown. Inited must find the slider before OnShow starts Fill, which is the order PanelController
 * follows. Fill runs as a separate routine and stops at the target or once the slider is gone.
 */
#include "core/LoadingPanel.h"

#include <spdlog/spdlog.h>

#include "core/AssetsPath.h"
#include "core/GameLanuch.h"
#include "core/Helper.h"
#include "core/LoaderManager.h"
#include "data/CommonData.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"

namespace {

// The integer global parameter `key`; raises when the table lacks it.
int GlobalInt(const char* key) {
    const GlobalJsonObject* row = CommonData::Instance().GlobalTable.find(key);
    if (!row) throw std::runtime_error(std::string("Table/global has no ") + key);
    return std::stoi(row->param1);
}

}  // namespace

void LoadingPanel::OnInit() {
    PanelBase::OnInit();
    PanelPath = AssetsPath::LoadingPanel;
    cacheType = CacheType::RealTime;
    panelOrder = PanelOrder::CanvasTips;
}

engine::Routine LoadingPanel::Inited() {
    engine::Random& random = GetWorld().random();
    if (engine::Node* bg = FindInView("BG")) {
        // Range excludes its upper end, hence the + 1: limits 3 and 5 draw from 3, 4 and 5.
        int id = random.Range(GlobalInt("BGsmallID"), GlobalInt("BGbigId") + 1);
        if (auto* image = bg->GetComponent<engine::Image>()) {
            auto& loader = LoaderManager::Instance().loader;
            image->sprite = loader ? loader->GetABSprite(std::to_string(id)) : nullptr;
        }
        if (bg->ChildCount() > 0) {
            size_t shown = size_t(random.Range(0, int(bg->ChildCount())));
            for (size_t i = 0; i < bg->ChildCount(); ++i) Helper::SetActive(bg->Child(i), i == shown);
        }
    }
    slider = ViewComponent<engine::Slider>("Slider");
    co_await engine::NextFrame{};
}

void LoadingPanel::OnShow(const PanelArgs& para) {
    PanelBase::OnShow(para);
    float target = PanelArg<float>(para, 0).value_or(1.f);
    engine::Behaviour* host = GameLanuch::instance;
    if (!host) host = this;
    host->StartCoroutine(Fill(target));
}

engine::Routine LoadingPanel::Fill(float target) {
    engine::Ref<engine::Slider> bar = slider;
    // Ends with the panel: a closed loading screen leaves nothing running.
    while (engine::Slider* s = bar.get()) {
        // From an empty bar a target of 1 takes about 50 frames, so the duration depends on the
        // frame rate.
        if (s->Value() >= target) break;
        co_await engine::NextFrame{};
        // The slider is looked up again because the view may have been destroyed during the wait.
        if ((s = bar.get())) s->SetValue(s->Value() + 0.02f);
    }
}
