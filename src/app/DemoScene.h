#pragma once
// The engine's demo scene: buttons, English and Chinese text, a picture, a scrolling
// list, an input field and a slider, so every script command has something to act on.
namespace engine { class World; }

namespace app {

bool BuildDemoScene(engine::World& world);

}  // namespace app
