/*
 * Feeds the PNG to the stream in fixed steps, checking the budget before each, and hands over the
 * picture after the loop.
 */
#include "engine/motion/DecodeOverFrames.h"

#include "engine/assets/PngStream.h"

namespace engine {

Routine DecodeOverFrames(std::string name, const std::string& bytes, FrameBudget& budget, SpritePtr& out) {
    out = nullptr;
    PngStream stream(std::move(name), bytes.data(), bytes.size());
    while (!stream.Done() && !stream.Failed()) {
        if (budget.Spent()) co_await budget.NextFrame();
        stream.Step(kDecodeStepBytes);
    }
    out = stream.Take();
}

}  // namespace engine
