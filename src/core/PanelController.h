#pragma once
// Opens panels by class, keeps the open and cached ones by class name, places their views
// on the four canvas layers and runs their set-up before showing them.
//
// Opening a panel whose first instance is still in set-up makes no second instance: it
// sends "ui_open" and its arguments replace the pending ones, so the panel shows with the
// arguments of the latest Open when its set-up ends.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/PanelArgs.h"
#include "core/PanelBase.h"
#include "core/PanelOrder.h"
#include "core/SingleTon.h"
#include "engine/motion/Routine.h"
#include "engine/scene/Node.h"

class PanelController : public SingleTon<PanelController> {
public:
    // Adds a new panel component to a node and returns it.
    using Factory = std::function<PanelBase*(engine::Node& root)>;

    std::map<std::string, engine::Ref<PanelBase>> panels;   // open or cached, by class name
    std::map<PanelOrder, engine::NodeRef> panelOrders;      // layer nodes
    engine::NodeRef root;                                   // "CanvasRoot"
    engine::NodeRef canvas;                                 // reserved

    // Finds "CanvasRoot" and its four layers in the live world; set-up routines run on `host`.
    void Init(engine::Behaviour* host);

    // Opens (or re-shows) the panel of class T.
    template <class T>
    T* Open(PanelArgs para = {}) {
        return static_cast<T*>(OpenPanel(T::kName, [](engine::Node& n) -> PanelBase* { return n.AddComponent<T>(); },
                                         std::move(para)));
    }
    // Opens a panel by class name through the factory registered for it; an unknown name
    // is logged and does nothing (returns nullptr).
    PanelBase* OpenByName(const std::string& name, PanelArgs para = {});
    // Hides the registered panel `name` (CloseAnimation); unknown names do nothing.
    void Close(const std::string& name);

    // The registered panel `name`, nullptr when none.
    PanelBase* Get(const std::string& name) const;
    template <class T>
    T* Get() const { return static_cast<T*>(Get(T::kName)); }
    // True while a panel of that name is being set up (created, not yet registered).
    bool IsSettingUp(const std::string& name) const;
    // A panel on layer `order` is open (shown, or still being set up; cached ones do not count).
    bool AnyOpenOn(PanelOrder order) const;

    // Makes OpenByName(name) create panels with `factory` (process-wide, kept across resets).
    static void RegisterPanel(const std::string& name, Factory factory);
    // Registers class T under its name.
    template <class T>
    static void RegisterPanel() {
        RegisterPanel(T::kName, [](engine::Node& n) -> PanelBase* { return n.AddComponent<T>(); });
    }
    static bool IsPanelRegistered(const std::string& name);
    // A window that is no managed panel (it builds and closes its own view): OpenByName(name)
    // runs `open` and returns nullptr, and sends no "ui_open" (its openers send their own).
    static void RegisterWindow(const std::string& name, std::function<void()> open);

private:
    struct Pending {
        engine::Ref<PanelBase> panel;
        PanelArgs para;
    };

    PanelBase* OpenPanel(const std::string& name, const Factory& factory, PanelArgs para);
    // Puts the view under its layer; false (logged) when the layer is unknown.
    bool Attach(PanelBase& panel);
    engine::Routine SetUp(std::string name, engine::Ref<PanelBase> panel);
    engine::Routine SetUpBehindLoading(std::string name, engine::Ref<PanelBase> panel);
    // Registers, shows and animates a panel whose set-up ended.
    void Reveal(const std::string& name, PanelBase& panel);
    void Abandon(const std::string& name, PanelBase* panel);
    engine::Behaviour* Host() const;

    engine::Ref<engine::Behaviour> host_;
    std::map<std::string, Pending> settingUp_;
    static std::map<std::string, Factory>& Factories();
    static std::map<std::string, std::function<void()>>& Windows();
};
