#pragma once
// A large picture decoded within frames' budgets rather than in one long frame.
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/motion/FrameBudget.h"
#include "engine/motion/Routine.h"

namespace engine {

// Bytes of the file fed to the decoder between two looks at the budget: about a third of a
// millisecond of a full-screen background's decode.
constexpr size_t kDecodeStepBytes = 32u << 10;

// Decodes the PNG `bytes` (which must outlive the routine) a part at a time, waiting for
// the next frame whenever `budget` is spent. `out` is set once, to the whole picture, or
// to nullptr with the one-call decoder's log line when the file is broken.
Routine DecodeOverFrames(std::string name, const std::string& bytes, FrameBudget& budget, SpritePtr& out);

}  // namespace engine
