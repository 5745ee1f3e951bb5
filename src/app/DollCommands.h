#pragma once
// The command-line doll codes: print a saved doll's code, or add a doll from one, without
// opening the game.
#include "app/AppOptions.h"

namespace app {

// True when the options ask for a doll command instead of a game.
bool IsDollCommand(const AppOptions& o);
// Runs the doll command of `o` on its data dir (held by the caller's instance lock) and
// returns the exit status: 0 done, 2 refused (one "atelier: …" line on stderr, nothing written).
int RunDollCommand(const AppOptions& o);

}  // namespace app
