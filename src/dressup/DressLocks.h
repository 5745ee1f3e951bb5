#pragma once
// Locks for random outfits: a locked category keeps its item (or its emptiness) while the
// others are drawn. The toggles are the "Lock" children of the category tabs; the state lives
// in DressData and so goes with the dress screen.
#include <cstdint>
#include <vector>

#include "data/DressJsonObject.h"

namespace dresslocks {

// Wires the "Lock" child of every category tab; categories that no outfit plan draws get
// none shown.
void WireTabs();
bool IsLocked(BigEquipType type);
// Locks or unlocks `type` and shows it on its tab.
void SetLocked(BigEquipType type, bool locked);
// The drawn outfit less the items of locked categories and those whose small slot a kept
// item of a locked category holds (a kept skirt leaves no room for a drawn dress).
std::vector<int32_t> Unlocked(const std::vector<int32_t>& drawn);
// Takes off everything but bodies and the locked categories (everything but bodies when
// nothing is locked).
void ClearUnlocked();

}  // namespace dresslocks
