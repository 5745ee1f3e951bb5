#pragma once
// Motion that tells the player something happened to a piece: it settles into place when
// worn or placed. Drawn only (Node::DrawScale): layout, hits and saved positions stay put.
#include "engine/motion/Tween.h"

namespace engine {

class Node;

// Drawn a little larger, the piece settles to its size with a slight overshoot.
TweenPtr PlaySettle(Node& node);

constexpr float kSettleFrom = 1.08f;
constexpr float kSettleSeconds = 0.25f;

}  // namespace engine
