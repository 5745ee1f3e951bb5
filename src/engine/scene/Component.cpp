// Component plumbing: the world a component lives in and whether it takes part in the frame.
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {

World& Component::GetWorld() const { return node_->GetWorld(); }

bool Component::IsActiveAndEnabled() const {
    return enabled && node_ && !node_->IsDestroyed() && node_->ActiveInHierarchy();
}

}  // namespace engine
