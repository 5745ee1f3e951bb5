/*
 * Forwards x to one shared mover, doing nothing while it is empty.
 */
#include "dressup/DressStage.h"

std::function<void(float)>& DressStage::Mover() {
    static std::function<void(float)> mover;
    return mover;
}

void DressStage::SetPlayerPosAni(float x) {
    if (auto& mover = Mover()) mover(x);
}
