/*
 * Compares, captures and rebuilds room states for undo and redo. Capture and Restore both go
 * through the current RoomPanel and do nothing to the room when there is none; a look is plain
 * data, so it stays valid after the items it describes are destroyed.
 */
#include "room/RoomHistory.h"

#include <cmath>

#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "room/RoomPanel.h"

namespace {
// Positions are floats, so they match within a tolerance: 1.000 and 1.005 are the same place,
// 1.000 and 1.020 are not.
bool SamePlace(float a, float b) { return std::fabs(a - b) < 0.01f; }
bool SameItem(const LocalRoomDataItem& a, const LocalRoomDataItem& b) {
    return a.type == b.type && a.ID == b.ID && a.SaveNameID == b.SaveNameID && a.Text == b.Text &&
           SamePlace(a.posX, b.posX) && SamePlace(a.posY, b.posY);
}
}  // namespace

bool RoomLook::operator==(const RoomLook& other) const {
    const auto& a = room.localRoomDataItems;
    const auto& b = other.room.localRoomDataItems;
    if (room.BGID != other.room.BGID || a.size() != b.size()) return false;
    // Items are compared index by index, so a mere change of drawing order counts as a different
    // room.
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameItem(a[i], b[i])) return false;
    return true;
}

RoomLook RoomHistory::Capture() const {
    RoomLook look;
    if (auto* panel = RoomPanel::_instance) {
        look.room = panel->Snapshot();
        look.characters = panel->PlacedCharacters();
    }
    return look;
}

void RoomHistory::Restore(const RoomLook& look) {
    auto* panel = RoomPanel::_instance;
    if (!panel) return;
    // The piece the keys were moving stays theirs after the step back.
    const int selected = panel->SelectedIndex();
    if (auto* content = panel->Content.get())
        for (auto& child : content->Children()) child->Destroy();
    // The captured records go along so that characters can be rebuilt without their files.
    panel->CreateRoom(look.room, &look.characters);
    panel->SelectAt(selected);
}

bool RoomHistory::Busy() const { return GetWorld().events().PointerHeld(); }

std::size_t SnapshotBytes(const RoomLook& look) {
    std::size_t bytes = 0;
    for (const auto& item : look.room.localRoomDataItems) bytes += item.Text.size();
    return bytes;
}
