#pragma once
// The character's resting x position on the dress screen, reached without knowing the panel
// class: the open dress panel installs the mover, the tabs call it.
#include <functional>

struct DressStage {
    // Slides the character to `x` (nothing while no dress panel is open).
    static void SetPlayerPosAni(float x);
    // The open panel's mover; empty while none is open.
    static std::function<void(float)>& Mover();
};
