#pragma once
// Undo and redo of the room: placing, moving, deleting, the background, a bubble's text and
// clearing the room, one step each. Sits on the room panel's view, so the history goes with
// the panel; the room's save on close and focus loss is untouched.
#include <map>

#include "core/HistoryComponent.h"
#include "data/LocalData.h"

// The room as its save file holds it: background and the items in drawing order, with the
// records of the placed characters as they were drawn (their files may go meanwhile).
struct RoomLook {
    LocalRoomData room;
    std::map<int, LocalRoleData> characters;
    // Same background and the same items in the same order, at the same place (to a hundredth).
    bool operator==(const RoomLook& other) const;
};

// The bubble texts a look holds: a save may carry megabytes, the history keeps them to a bound.
std::size_t SnapshotBytes(const RoomLook& look);

class RoomHistory : public HistoryComponent<RoomLook> {
public:
    static constexpr const char* kUndoPath = "UI/MenuPanel/Undo";
    static constexpr const char* kRedoPath = "UI/MenuPanel/Redo";

    void Awake() override { Wire(kUndoPath, kRedoPath); }
    // The room on screen (empty without a room panel).
    RoomLook Capture() const override;
    // Rebuilds the room as `look`: every placed item is replaced, the background set.
    void Restore(const RoomLook& look) override;
    // True while the pointer holds something: a rebuild now would leave a dragged item twice.
    bool Busy() const override;
    const char* TypeName() const override { return "RoomHistory"; }
};
