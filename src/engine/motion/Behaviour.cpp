// Routines and delayed calls owned by a behaviour, so that its destruction stops them.
#include <spdlog/spdlog.h>

#include "engine/motion/Routine.h"
#include "engine/motion/Timers.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {

RoutineId Behaviour::StartCoroutine(Routine routine) {
    if (destroyed || !node() || GetNode().IsDestroyed()) {
        // Its owner is gone: the routine could never be stopped by anyone, so never start it.
        spdlog::warn("StartCoroutine on destroyed {} ignored", TypeName());
        return 0;
    }
    return GetWorld().routines().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineId id) {
    if (node()) GetWorld().routines().Stop(id);
}

void Behaviour::StopAllCoroutines() {
    if (node()) GetWorld().routines().StopAll(this);
}

void Behaviour::Invoke(std::function<void()> fn, float delay) {
    if (destroyed || !node() || GetNode().IsDestroyed()) return;
    GetWorld().timers().After(delay, std::move(fn), this);
}

}  // namespace engine
