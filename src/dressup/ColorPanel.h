#pragma once
// The grid of hair colour swatches beside the hair lists; its "Draw" cell opens the mixer.
#include "engine/Component.h"
#include "engine/Node.h"

namespace engine { class CanvasGroup; }

class ColorPanel : public engine::Behaviour {
public:
    static ColorPanel* _instance;  // the grid of the open dress panel
    static constexpr const char* kSwatchTemplate = "Prefabs/Role/ColorItem";

    void Awake() override;
    // Adds one swatch per hair colour row after the cells already in "Grid".
    void Start() override;
    void OnDestroy() override;

    // Shows or hides the grid.
    void Show(bool isShow);

    engine::NodeRef Grid;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    const char* TypeName() const override { return "ColorPanel"; }
};
