#pragma once
// The four canvas layers a panel's view can sit on; drawing order is fixed by the scene.
#include <cstdint>

enum class PanelOrder : int32_t {
    Canvas = 0,
    CanvasEffect = 1,
    CanvasWindows = 2,
    CanvasTips = 3,
};
