#pragma once
// The grid of hair colour swatches beside the hair lists; its "Draw" cell opens the mixer.
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine { class CanvasGroup; }

class ColorPanel : public engine::Behaviour {
public:
    static ColorPanel* _instance;  // the grid of the open dress panel
    static constexpr const char* kSwatchTemplate = "Prefabs/Role/ColorItem";

    void Awake() override;
    // Adds one swatch per hair colour row after the cells already in "Grid".
    void Start() override;
    void OnDestroy() override;
    // Frames the swatch of the worn hair colour as selected, as the catalogue frames a worn
    // item, whenever the colour changes (swatch, mixer, undo, a loaded doll).
    void Update() override;

    // Shows or hides the grid.
    void Show(bool isShow);

    engine::NodeRef Grid;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    static constexpr const char* kSelectedFrame = "item_frame_on";
    static constexpr const char* kUnselectedFrame = "item_frame_off";

private:
    // Gives the swatch of `colour` (case does not matter) the selected frame, the others not.
    void MarkSelected(const std::string& colour);

    std::vector<std::pair<engine::NodeRef, std::string>> swatches_;  // swatch, its colour
    std::string marked_;  // the colour framed last
    bool markedOnce_ = false;

    const char* TypeName() const override { return "ColorPanel"; }
};
