#pragma once
// The dress screen's side of doll codes: the doll on screen as a code, and a friend's doll
// put on from one.
#include <cstdint>
#include <string>
#include <vector>

#include "data/LocalData.h"

namespace dressup {

// The code of the doll on screen now. `nickName` goes along (empty: none).
std::string CurrentDollCode(const std::string& nickName);
// Copies `code` to the clipboard and says so (a copy that failed is told, not hidden);
// `from` names the screen for analytics ("dress", "room").
void CopyDollCode(const std::string& code, const std::string& from);
// Puts `doll`'s items and hair colour on the character on screen, locked items included: they
// are shown worn, while their cells keep their video locks.
void WearImported(const LocalRoleData& doll);
// The worn items the player does not own.
std::vector<int32_t> LockedWorn();
// Takes off every worn item the player does not own.
void TakeOffLocked();

}  // namespace dressup
