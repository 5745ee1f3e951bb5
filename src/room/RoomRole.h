#pragma once
// A saved character rebuilt from its record, in the room (animated) or as the list's small
// figure (still). Layers are drawn in the saved list order.
#include <optional>

#include "data/LocalData.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

// Builds the layers of `record` under `parent`; `animate` adds frame animation.
void BuildRoomCharacter(engine::Node& parent, const LocalRoleData* record, bool animate);

class RoomRole : public engine::Behaviour {
public:
    engine::Color outColor;  // scratch colour of the last parsed code
    // Builds the character's animated layers; nothing when `localRoleData` is null.
    void CreateRole(const LocalRoleData* localRoleData);
    // The record the character was built from (kept: undo rebuilds a doll whose file is gone).
    const LocalRoleData* Record() const { return record_ ? &*record_ : nullptr; }
    const char* TypeName() const override { return "RoomRole"; }

private:
    std::optional<LocalRoleData> record_;
};

class RoomGridRole : public engine::Behaviour {
public:
    engine::Color outColor;  // scratch colour of the last parsed code
    // Builds the character's still layers; nothing when `localRoleData` is null.
    void CreateRole(const LocalRoleData* localRoleData);
    const char* TypeName() const override { return "RoomGridRole"; }
};
