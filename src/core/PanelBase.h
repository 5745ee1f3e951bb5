#pragma once
// Base of every screen and window: a component on "CanvasRoot" whose view, instantiated
// from a template, sits on one of the canvas layers. Subclasses override the steps below.
#include <functional>
#include <string>

#include "core/CacheType.h"
#include "core/PanelArgs.h"
#include "core/PanelOrder.h"
#include "engine/motion/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {
class Button;
class CanvasGroup;
}  // namespace engine

class PanelBase : public engine::Behaviour {
public:
    std::string PanelPath;                       // view template, set in OnInit
    engine::NodeRef panelTransform;              // root of the instantiated view
    engine::Ref<engine::CanvasGroup> canvasGroup;  // visibility of the whole view
    CacheType cacheType = CacheType::RealTime;
    PanelOrder panelOrder = PanelOrder::Canvas;
    bool isCaching = false;  // closed but kept for reuse
    bool isLoading = false;  // opened behind the loading screen

    // Registry name: the class name ("StartPanel").
    virtual std::string PanelName() const = 0;

    // Brings the view forward (after OnShowing).
    virtual void OpenAnimation();
    // Hides the view, then destroys or caches the panel.
    virtual void CloseAnimation();
    // Sets PanelPath and the policies; subclasses call the base first.
    virtual void OnInit() {}
    // Stepwise set-up: find nodes, wire buttons, fill texts; waits at least one frame.
    virtual engine::Routine Inited();
    // Shows the view, then OnShowed.
    virtual void OnShow(const PanelArgs& para);
    virtual void OnShowing() {}
    virtual void OnShowed() {}
    virtual void OnClosing() {}
    virtual void OnClosed() {}
    // Unregisters `name` and destroys `panel`'s view and component; overrides call the
    // base first, then drop their listeners and resources.
    virtual void Destroy(PanelBase* panel, const std::string& name);
    // Gives `button` a press bounce (to 0.9x and back, 0.1 s each) ending in `tweenCallback`.
    virtual void OnClickEventForButton(engine::Button* button, std::function<void()> tweenCallback);

    // Loads and instantiates the view; false (logged) when the template is missing.
    bool Init();
    // End of every close: destroy now, or cache (for 5 s or for good) by cacheType.
    void DestroyThisPanelObj();
    // Destroys the panel if it is still closed when the cache time is up.
    void WaitCaching();

    // A node of the view by path, nullptr (logged) when absent.
    engine::Node* FindInView(const std::string& path) const;
    // The component T on a view node, nullptr (logged) when the node or component is absent.
    template <class T>
    T* ViewComponent(const std::string& path) const {
        engine::Node* n = FindInView(path);
        return n ? n->GetComponent<T>() : nullptr;
    }

    // Seconds a closed Cache panel is kept.
    static constexpr float kCacheSeconds = 5.f;
};
