/*
 * Sets up the test panel: OnInit fills its settings, then Inited wires the view's Close button to
 * Close1, which closes the panel by kName.
 */
#include "core/GMPanel.h"

#include "core/AssetsPath.h"
#include "core/LaunchHooks.h"
#include "core/PanelController.h"
#include "engine/base/Guard.h"
#include "engine/ui/Button.h"

void GMPanel::OnInit() {
    PanelBase::OnInit();
    PanelPath = AssetsPath::GMPanel;
    cacheType = CacheType::RealTime;
    panelOrder = PanelOrder::Canvas;
}

engine::Routine GMPanel::Inited() {
    if (auto* close = ViewComponent<engine::Button>("Close")) close->AddListener([this] { Close1(); });
    co_await engine::NextFrame{};
}

void GMPanel::Close1() { PanelController::Instance().Close(kName); }

void GMPanel::Inter() {
    // An empty playInsert is skipped, so the call then does nothing.
    if (auto& play = LaunchHooks::Instance().playInsert) engine::Guard("GM interstitial", play);
}
