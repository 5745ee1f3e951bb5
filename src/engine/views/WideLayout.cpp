#include "engine/views/WideLayout.h"

#include "engine/scene/World.h"

namespace engine {

void WideRect::Apply() {
    if (!node()) return;
    const int wide = IsWideScreen(GetWorld().ScreenSize()) ? 1 : 0;
    if (wide == applied_) return;
    applied_ = wide;
    GetNode().rect() = wide ? wide_ : narrow_;
}

}  // namespace engine
