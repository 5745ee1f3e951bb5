// Component and behaviour plumbing: world access, routines and delayed calls owned by a
// behaviour (so its destruction stops them).
#include <spdlog/spdlog.h>

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/Timers.h"
#include "engine/World.h"

namespace engine {

World& Component::GetWorld() const { return node_->GetWorld(); }

bool Component::IsActiveAndEnabled() const {
    return enabled && node_ && !node_->IsDestroyed() && node_->ActiveInHierarchy();
}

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
