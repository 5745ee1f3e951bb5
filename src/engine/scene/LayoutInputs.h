#pragma once
// What a node's layout controllers last ran on, so the layout pass can skip them while
// nothing they read has changed.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

// The settings and content a controller reads besides the rects of its node and children
// (which the node's change count covers): spacing, padding, fit modes, the fitted text and
// picture size. Compared whole between passes.
struct LayoutInputs {
    std::vector<float> numbers;
    std::string text;
    bool operator==(const LayoutInputs&) const = default;
};

struct LayoutMemo {
    bool valid = false;        // false: run at the next pass whatever the rest says
    uint64_t version = 0;      // the node's change count when they last ran
    Vec2 size;                 // the node's size then
    LayoutInputs inputs;
};

}  // namespace engine
