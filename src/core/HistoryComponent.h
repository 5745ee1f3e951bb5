#pragma once
// A screen's undo history as a behaviour on the screen's view: wires its "Undo" and "Redo"
// buttons, greys them while there is no step, marks a step boundary at every press and key and
// answers Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y. The screen says how to read and rebuild its state.
#include <optional>
#include <string>

#include <spdlog/spdlog.h>

#include "core/SnapshotHistory.h"
#include "engine/scene/Component.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

template <class State>
class HistoryComponent : public engine::Behaviour {
public:
    // Wires the buttons at these paths below the view, and the press and key watchers.
    void Wire(const char* undoPath, const char* redoPath) {
        if (auto* node = GetNode().Find(undoPath)) undoButton_ = node->template GetComponent<engine::Button>();
        if (auto* node = GetNode().Find(redoPath)) redoButton_ = node->template GetComponent<engine::Button>();
        if (auto* b = undoButton_.get()) b->AddListener([this] { Undo(); });
        if (auto* b = redoButton_.get()) b->AddListener([this] { Redo(); });
        if (!undoButton_ || !redoButton_) spdlog::warn("{}: the view lacks '{}' or '{}'", TypeName(), undoPath, redoPath);
        watcher_ = GetWorld().events().AddWatcher({
            [this] {
                if (history_.Armed()) history_.Mark(Capture());
            },
            [this](const std::string& key) {
                const bool undo = undokeys::IsUndo(key), redo = undokeys::IsRedo(key);
                // A key is a boundary as a press is: each key action is a step of its own.
                if (!undo && !redo && history_.Armed()) history_.Mark(Capture());
                if (!GetNode().ActiveInHierarchy() || !OnTop()) return;
                if (undo) Undo();
                else if (redo) Redo();
            },
        });
        Show(undoButton_.get(), false);
        Show(redoButton_.get(), false);
    }
    void OnDestroy() override {
        if (watcher_) GetWorld().events().RemoveWatcher(watcher_);
        watcher_ = 0;
    }
    // Arms the history when asked; keeps the buttons' look in step.
    void Update() override {
        if (armIn_ > 0 && --armIn_ == 0) {
            history_.Reset(Capture());
            armIn_ = -1;
        }
        // Before it arms there is no step to show, and reading a screen still being built
        // (a big room over many frames) would cost every one of those frames.
        if (history_.Armed()) Refresh();
    }

    // Starts over from the state two frames from now: what the opening itself still does at
    // the end of this frame (a click lands a frame late) is not a step.
    void Begin() { armIn_ = 2; }
    // One step back or forth; false when there was none or the screen is busy.
    bool Undo() { return !Busy() && Apply(history_.Undo(Capture())); }
    bool Redo() { return !Busy() && Apply(history_.Redo(Capture())); }
    bool CanUndo() const { return history_.CanUndo(Capture()); }
    bool CanRedo() const { return history_.CanRedo(Capture()); }

    // The screen's state now, and how to put a state back.
    virtual State Capture() const = 0;
    virtual void Restore(const State& state) = 0;
    // True while a step back would break what the player is doing (an item held).
    virtual bool Busy() const { return false; }

protected:
    SnapshotHistory<State> history_;

private:
    bool Apply(std::optional<State> target) {
        if (!target) return false;
        Restore(*target);
        Refresh();
        return true;
    }
    // Shortcuts go to the topmost window only: a click on the Undo button would reach it,
    // so no question or side window lies over the screen (a greyed button still takes the
    // click; the point may lie off screen while a menu is slid away).
    bool OnTop() const {
        engine::Button* probe = undoButton_ ? undoButton_.get() : redoButton_.get();
        if (!probe) return true;
        const engine::Node& node = probe->GetNode();
        const engine::Node* hit = GetWorld().events().RaycastTop(node.ScreenRect().Center());
        return hit && (hit == &node || hit->IsChildOf(&node));
    }
    // A button with nothing to do is faded and takes no clicks (the art has no grey faces).
    static void Show(engine::Button* button, bool on) {
        if (!button) return;
        button->interactable = on;
        if (auto* img = button->GetNode().template GetComponent<engine::Image>())
            img->color = on ? engine::Color::White() : engine::Color{1, 1, 1, 0.4f};
    }
    void Refresh() {
        const State now = Capture();
        const bool canUndo = history_.CanUndo(now), canRedo = history_.CanRedo(now);
        if (shownUndo_ != canUndo) Show(undoButton_.get(), canUndo);
        if (shownRedo_ != canRedo) Show(redoButton_.get(), canRedo);
        shownUndo_ = canUndo;
        shownRedo_ = canRedo;
    }

    int watcher_ = 0;
    int armIn_ = -1;  // frames until the history arms; -1 while not asked
    engine::Ref<engine::Button> undoButton_, redoButton_;
    std::optional<bool> shownUndo_, shownRedo_;
};
