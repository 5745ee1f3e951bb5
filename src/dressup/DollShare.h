#pragma once
// Sharing a saved doll as a code and adding a friend's doll from one. The imported doll
// always goes into a new slot, and a code never unlocks anything: items the player does not
// own are named so the caller can let the player unlock them first or save without them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/LocalData.h"
#include "dressup/DollCode.h"

namespace dollshare {

// True when the player owns dress item `id`: a video-locked item was unlocked, a suit item
// came with a pack or its whole book. A category tab behind a video does not lock its items:
// random outfits wear them without it.
bool IsItemOwned(int32_t id);
// The items of `items` the player does not own yet, in their order.
std::vector<int32_t> LockedItems(const std::vector<int32_t>& items);

// The code of the doll saved in slot `slot`; nothing (logged) when the slot cannot be read.
std::optional<std::string> ExportSlot(int slot);
// The nickname that goes into a code: empty when it is still the game's own name of its slot
// ("Doll 3"), which the receiving game replaces with the name of the slot it lands in.
std::string SharedNickName(const LocalRoleData& doll);

// How adding a doll went.
struct ImportResult {
    int slot = 0;                  // the new slot; 0 when nothing was saved
    std::vector<int32_t> leftOut;  // locked items that were not saved
    std::string error;             // why nothing was saved (English, for logs and the command line)
};
// Saves `doll` into a new slot (NewSlot), so no save is ever replaced. Locked items are left out of the saved doll (and listed). The doll count
// is raised and committed with the file. Sends "doll_import".
ImportResult SaveImported(LocalRoleData doll);

// The slot a new doll gets, as the dress panel gives it (one past the doll count and every slot
// file; past the largest number, the highest one no file uses); nothing when none is left.
std::optional<int> NewSlot();

}  // namespace dollshare
