#include "core/RatePanel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <spdlog/spdlog.h>

#include "core/GameLanuch.h"
#include "core/Helper.h"
#include "core/PanelController.h"
#include "core/RateAwardPanel.h"
#include "core/ToastTip.h"
#include "core/Tools.h"
#include "data/CommonData.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"

namespace {

constexpr int kPromptText = 10052;
constexpr int kThanksText = 10047;

// The prompt closes itself, so what follows a star press runs on the start-up component.
engine::Routine CloseAfterRating(bool toStore) {
    co_await engine::Seconds{RatePanel::kCloseDelay};
    PanelController::Instance().Close(RatePanel::kName);
    if (toStore) Tools::Instance().OpenAppStore();
    else PanelController::Instance().Open<ToastTip>({ToastType::LangID, kThanksText});
}

// A breath drawn in whole pixels: the scale moves on only once the picture's edges (it
// grows about its middle) move by a pixel, so the frames in between draw nothing new and
// an idle prompt costs next to nothing.
engine::TweenPtr Breathe(engine::Node& node, float to, float seconds) {
    engine::Node* n = &node;
    return node.GetWorld()
        .tweens()
        .To([n] { return std::as_const(*n).rect().localScale.x; },
            [n, across = 0.f](float s) mutable {
                const float now = std::as_const(*n).rect().localScale.x;
                // Pixels across at scale 1, kept while the screen keeps its size: measured
                // anew each time, rounding would make steps of a hair.
                const float measured = n->ScreenRect().w / std::max(now, 1e-3f);
                if (std::fabs(measured - across) > 0.01f * measured) across = measured;
                if (across < 1) return;
                const float step = 2 / across;
                const float drawn = std::round(s / step) * step;
                if (drawn != now) n->rect().localScale = {drawn, drawn, 1};
            },
            to, seconds)
        ->SetTarget(n)
        ->SetLoops(-1, engine::LoopType::Yoyo);
}

void RunOnLauncher(engine::World& world, engine::Routine routine) {
    // Without a launcher the routine still runs, started on the world with no owner.
    if (GameLanuch* launcher = GameLanuch::instance) launcher->StartCoroutine(std::move(routine));
    else world.routines().Start(nullptr, std::move(routine));
}

}  // namespace

void RatePanel::OnInit() {
    PanelBase::OnInit();
    PanelPath = "Windows/RatePanel";
    cacheType = CacheType::RealTime;
    panelOrder = PanelOrder::CanvasEffect;
}

engine::Routine RatePanel::Inited() {
    Helper::SetActive(FindInView("Google"), true);
    left = FindInView("Google/left");
    right = FindInView("Google/right");
    if (auto* close = ViewComponent<engine::Button>("Google/Google/Close"))
        close->AddListener([] { PanelController::Instance().Close(kName); });
    for (int k = 1; k <= 5; ++k) {
        if (auto* star = ViewComponent<engine::Button>("Google/Google/Grid/" + std::to_string(k)))
            star->AddListener([this, k] { OnClickRate(k); });
    }
    // Each decoration breathes at its own pace.
    const std::pair<float, float> breaths[] = {{1.25f, 3.f}, {1.35f, 4.f}, {1.2f, 5.f}, {1.4f, 4.f}, {1.35f, 3.f}};
    for (int k = 1; k <= 5; ++k) {
        if (engine::Node* cloth = FindInView("Google/cloth/" + std::to_string(k)))
            Breathe(*cloth, breaths[k - 1].first, breaths[k - 1].second);
    }
    if (auto* des = ViewComponent<engine::Text>("Google/Google/des1")) {
        if (const auto* row = CommonData::Instance().LanguageData.find(kPromptText)) des->text = row->text;
        else spdlog::error("RatePanel: text {} is not in the language table", kPromptText);
    }
    co_await engine::NextFrame{};
}

void RatePanel::OnClickRate(int i) {
    // One rating per prompt: a second press while it closes would open the store twice.
    if (rated_) return;
    // Never reset: RealTime destroys the closed prompt, and a later one is a new component with
    // the flag false.
    rated_ = true;
    // A rating of 3 lights stars 1 to 3; the second bound keeps a larger value within the five
    // that exist.
    for (int k = 1; k <= i && k <= 5; ++k) {
        if (auto* lit = ViewComponent<engine::Image>("Google/Google/Grid/" + std::to_string(k) + "/Image"))
            lit->enabled = true;
    }
    // Four goes to the store, three gets the toast.
    bool toStore = i >= 4;
    // Set at the press, so the flag is already true during the delay before the store opens.
    if (toStore && GameLanuch::instance) GameLanuch::instance->isToStore = true;
    RunOnLauncher(GetWorld(), CloseAfterRating(toStore));
}

void RegisterRatePanels() {
    PanelController::RegisterPanel<RatePanel>();
    PanelController::RegisterPanel<RateAwardPanel>();
}
