/*
 * Opens panels by name and tracks them in two maps: settingUp_ holds a panel and its arguments
 * until its set-up ends, and panels holds it from then until PanelBase::Destroy removes it.
 * OpenPanel creates the component and starts a set-up routine on the host; Reveal moves the entry
 * from one map to the other and shows the panel. Init must have found CanvasRoot and its layers
 * before a panel is opened. Both maps hold Refs, so an entry can outlive its panel and is checked
 * before use.
 */
#include "core/PanelController.h"

#include <spdlog/spdlog.h>

#include "core/LoadingPanel.h"
#include "engine/scene/World.h"
#include "services/AnalyticsController.h"

namespace {

const std::pair<PanelOrder, const char*> kLayers[] = {
    {PanelOrder::Canvas, "Canvas"},
    {PanelOrder::CanvasEffect, "CanvasEffect"},
    {PanelOrder::CanvasTips, "CanvasTips"},
    {PanelOrder::CanvasWindows, "CanvasWindows"},
};

}  // namespace

// A function-local static, built on first use, so panels can be registered before a controller
// instance exists.
std::map<std::string, PanelController::Factory>& PanelController::Factories() {
    static std::map<std::string, Factory> factories;
    return factories;
}

void PanelController::RegisterPanel(const std::string& name, Factory factory) {
    Factories()[name] = std::move(factory);
}

bool PanelController::IsPanelRegistered(const std::string& name) {
    return Factories().count(name) > 0 || Windows().count(name) > 0;
}

std::map<std::string, std::function<void()>>& PanelController::Windows() {
    static std::map<std::string, std::function<void()>> windows;
    return windows;
}

void PanelController::RegisterWindow(const std::string& name, std::function<void()> open) {
    Windows()[name] = std::move(open);
}

void PanelController::Init(engine::Behaviour* host) {
    host_ = host;
    // Layers of an earlier scene are dropped before the new ones are looked up.
    panelOrders.clear();
    engine::World* world = engine::World::Current();
    engine::Node* found = world ? world->Find("CanvasRoot") : nullptr;
    root = found;
    if (!found) {
        spdlog::error("PanelController: the scene has no CanvasRoot");
        return;
    }
    for (auto& [order, name] : kLayers) {
        if (engine::Node* layer = found->Find(name)) {
            panelOrders[order] = layer;
        } else {
            // The loop goes on: only panels ordered onto this layer will fail, in Attach.
            spdlog::error("PanelController: CanvasRoot has no layer {}", name);
        }
    }
}

// Returns cached panels too, so a caller that means visible ones has to check isCaching; a panel
// still in set-up is not found.
PanelBase* PanelController::Get(const std::string& name) const {
    auto it = panels.find(name);
    return it == panels.end() ? nullptr : it->second.get();
}

bool PanelController::IsSettingUp(const std::string& name) const {
    auto it = settingUp_.find(name);
    return it != settingUp_.end() && it->second.panel;
}

bool PanelController::AnyOpenOn(PanelOrder order) const {
    for (const auto& [name, ref] : panels) {
        const PanelBase* p = ref.get();
        if (p && !p->isCaching && p->panelOrder == order) return true;
    }
    for (const auto& [name, pending] : settingUp_) {
        // A panel in set-up counts as open, although its OnShow has not run yet.
        const PanelBase* p = pending.panel.get();
        if (p && p->panelOrder == order) return true;
    }
    return false;
}

engine::Behaviour* PanelController::Host() const { return host_.get(); }

PanelBase* PanelController::OpenByName(const std::string& name, PanelArgs para) {
    // Windows win over panel factories of the same name, and nullptr is returned even when one was
    // opened.
    if (auto w = Windows().find(name); w != Windows().end()) {
        std::function<void()> open = w->second;  // the map may change while it opens
        if (open) open();
        return nullptr;
    }
    auto it = Factories().find(name);
    if (it == Factories().end()) {
        spdlog::warn("PanelController: no panel named {} to open", name);
        return nullptr;
    }
    Factory factory = it->second;  // the map may change while the panel opens
    return OpenPanel(name, factory, std::move(para));
}

PanelBase* PanelController::OpenPanel(const std::string& name, const Factory& factory, PanelArgs para) {
    auto& analytics = AnalyticsController::Instance();
    if (analytics.analyticsInstance) analytics.Send("ui_open", "ui_name", name);

    // Open or cached, the panel is shown again with the new arguments, without another OnInit,
    // Init or Inited.
    if (PanelBase* open = Get(name)) {
        bool cached = open->isCaching;
        open->OnShow(para);
        open->OpenAnimation();
        if (cached) open->isCaching = false;
        return open;
    }
    if (auto it = settingUp_.find(name); it != settingUp_.end()) {
        if (PanelBase* pending = it->second.panel.get()) {
            // Reveal passes on only the latest arguments: opened with A and again with B before
            // set-up ends, the panel is shown once, with B.
            it->second.para = std::move(para);
            return pending;
        }
        settingUp_.erase(it);
    }

    engine::Node* rootNode = root.get();
    engine::Behaviour* host = Host();
    if (!rootNode || !host) {
        spdlog::error("PanelController: cannot open {} before Init found the scene", name);
        return nullptr;
    }
    PanelBase* panel = factory(*rootNode);
    if (!panel) return nullptr;
    // OnInit comes first because isLoading, PanelPath and panelOrder are read in the steps below.
    panel->OnInit();
    // Entered before a set-up routine starts, as Reveal takes the arguments from here.
    settingUp_[name] = Pending{engine::Ref<PanelBase>(panel), std::move(para)};

    if (panel->isLoading) {
        host->StartCoroutine(SetUpBehindLoading(name, engine::Ref<PanelBase>(panel)));
        return panel;
    }
    if (!panel->Init() || !Attach(*panel)) {
        Abandon(name, panel);
        return nullptr;
    }
    host->StartCoroutine(SetUp(name, engine::Ref<PanelBase>(panel)));
    return panel;
}

bool PanelController::Attach(PanelBase& panel) {
    auto it = panelOrders.find(panel.panelOrder);
    engine::Node* layer = it == panelOrders.end() ? nullptr : it->second.get();
    engine::Node* view = panel.panelTransform.get();
    if (!layer || !view) {
        spdlog::error("PanelController: no layer {} for panel {}", int(panel.panelOrder), panel.PanelName());
        return false;
    }
    view->SetParent(layer);
    return true;
}

void PanelController::Abandon(const std::string& name, PanelBase* panel) {
    // The panel never reached `panels`, so this is the only entry to remove.
    settingUp_.erase(name);
    if (!panel) return;
    if (engine::Node* view = panel->panelTransform.get()) view->Destroy();
    if (engine::Node* owner = panel->node()) owner->DestroyComponent(panel);
}

void PanelController::Reveal(const std::string& name, PanelBase& panel) {
    PanelArgs para;
    if (auto it = settingUp_.find(name); it != settingUp_.end()) {
        para = std::move(it->second.para);
        settingUp_.erase(it);
    }
    // Registered before OnShow, so code called from there can already find or close the panel by
    // name.
    panels[name] = engine::Ref<PanelBase>(&panel);
    panel.OnShow(para);
    panel.OpenAnimation();
}

engine::Routine PanelController::SetUp(std::string name, engine::Ref<PanelBase> panel) {
    // The Ref is looked up again after the wait, since the panel may be destroyed during Inited.
    if (PanelBase* p = panel.get()) co_await p->Inited();
    if (PanelBase* p = panel.get()) {
        Reveal(name, *p);
    } else {
        settingUp_.erase(name);
    }
}

engine::Routine PanelController::SetUpBehindLoading(std::string name, engine::Ref<PanelBase> panel) {
    // LoadingPanel leaves isLoading false, so it opens by the direct path and not through this
    // routine.
    Open<LoadingPanel>({1.0f});
    PanelBase* p = panel.get();
    if (!p || !p->Init() || !Attach(*p)) {
        Abandon(name, p);
        // The loading screen is still in its own set-up here; closing it now would miss
        // it and leave it covering the screen for good.
        while (IsSettingUp(LoadingPanel::kName)) co_await engine::NextFrame{};
        Close(LoadingPanel::kName);
        co_return;
    }
    co_await engine::Seconds{0.5f};
    if (PanelBase* q = panel.get()) co_await q->Inited();
    co_await engine::Seconds{0.5f};
    if (PanelBase* q = panel.get()) {
        Reveal(name, *q);
    } else {
        settingUp_.erase(name);
    }
    // Closed after Reveal, so the new panel is already shown when the loading screen goes away.
    Close(LoadingPanel::kName);
}

// Finds only revealed panels, so a call during set-up does nothing.
void PanelController::Close(const std::string& name) {
    if (PanelBase* panel = Get(name)) panel->CloseAnimation();
}
