#pragma once
// Builds the scene the program shows.
#include "app/AppOptions.h"

namespace engine { class World; }

namespace app {

bool BuildGameScene(engine::World& world, const AppOptions& options);

}  // namespace app
