/*
 * Carries a panel's view through its life: Init creates it, OnShow and OpenAnimation reveal it,
 * and CloseAnimation hides it and hands over to DestroyThisPanelObj, which destroys or keeps it by
 * cacheType. PanelController calls OnInit ahead of Init, because Init needs PanelPath. The
 * isCaching flag links the two classes: it is set here on closing, cleared there on reopening and
 * read by WaitCaching when the delay ends.
 */
#include "core/PanelBase.h"

#include <spdlog/spdlog.h>

#include "core/Helper.h"
#include "core/LoaderManager.h"
#include "core/PanelController.h"
#include "engine/motion/Sequence.h"
#include "engine/motion/TweenShortcuts.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"

using engine::Node;

void PanelBase::OpenAnimation() {
    OnShowing();
    if (Node* view = panelTransform.get()) view->SetAsLastSibling();
}

void PanelBase::CloseAnimation() {
    OnClosing();
    Helper::SetActive(canvasGroup.get(), false);
    OnClosed();
    DestroyThisPanelObj();
}

engine::Routine PanelBase::Inited() { co_await engine::NextFrame{}; }

void PanelBase::OnShow(const PanelArgs&) {
    Helper::SetActive(canvasGroup.get(), true);
    OnShowed();
}

void PanelBase::Destroy(PanelBase* panel, const std::string& name) {
    // Unregistered first, so that Get no longer returns a panel that is being torn down.
    PanelController::Instance().panels.erase(name);
    if (!panel) return;
    if (Node* view = panel->panelTransform.get()) view->Destroy();
    if (Node* owner = panel->node()) owner->DestroyComponent(panel);
    // Pictures only the closed view showed are let go of once it is gone.
    if (engine::World* world = engine::World::Current())
        world->UnloadUnusedAssets([] {
            if (!LoaderManager::HasInstance()) return;
            if (auto& loader = LoaderManager::Instance().loader) loader->ReleaseUnused();
        });
}

// The scale is read when the listener is added, not on each press, so quick repeated presses still
// return to the original size: 1 shrinks to 0.9 and is back at 1 after 0.2 s.
void PanelBase::OnClickEventForButton(engine::Button* button, std::function<void()> tweenCallback) {
    if (!button) return;
    engine::NodeRef target(button->node());
    engine::Vec3 scale = button->GetNode().rect().localScale;
    button->AddListener([target, scale, tweenCallback] {
        Node* n = target.get();
        if (!n) return;
        auto seq = n->GetWorld().tweens().Sequence();
        seq->Append(engine::DOScale(*n, scale * 0.9f, 0.1f));
        seq->Append(engine::DOScale(*n, scale, 0.1f));
        if (tweenCallback) seq->OnComplete(tweenCallback);
    });
}

bool PanelBase::Init() {
    engine::World& world = GetWorld();
    engine::ViewTemplatePtr view;
    if (auto& loader = LoaderManager::Instance().loader) {
        view = loader->LoadPrefab(PanelPath);
    } else {
        view = world.templates().Load(PanelPath);
    }
    // Created without a parent; PanelController::Attach puts it on its layer afterwards.
    engine::NodePtr instance = view ? world.templates().Instantiate(*view, nullptr) : nullptr;
    if (!instance) {
        spdlog::error("panel {}: view template \"{}\" could not be instantiated", PanelName(), PanelPath);
        return false;
    }
    panelTransform = instance;
    auto* group = instance->GetComponent<engine::CanvasGroup>();
    // Added when the template lacks one, since showing and hiding the view go through it.
    if (!group) group = instance->AddComponent<engine::CanvasGroup>();
    canvasGroup = group;
    return true;
}

void PanelBase::DestroyThisPanelObj() {
    std::string name = PanelName();
    PanelBase* registered = PanelController::Instance().Get(name);
    // A panel that is no longer registered, such as one already destroyed, is left alone.
    if (!registered) return;
    switch (registered->cacheType) {
    case CacheType::RealTime:
        Destroy(registered, name);
        break;
    case CacheType::Cache:
        isCaching = true;
        // Not cancelled on reopening: it destroys the panel if, when due, it was closed again.
        Invoke([this] { WaitCaching(); }, kCacheSeconds);
        break;
    case CacheType::Always:
        isCaching = true;
        break;
    }
}

void PanelBase::WaitCaching() {
    // A panel closed at 0 s, reopened at 2 s and still open at 5 s has isCaching false here and
    // survives.
    if (!isCaching) return;
    std::string name = PanelName();
    Destroy(PanelController::Instance().Get(name), name);
}

engine::Node* PanelBase::FindInView(const std::string& path) const {
    Node* view = panelTransform.get();
    Node* n = view ? view->Find(path) : nullptr;
    if (!n) spdlog::error("panel {}: view node \"{}\" is missing", PanelName(), path);
    return n;
}
