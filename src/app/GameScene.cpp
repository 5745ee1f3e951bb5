#include "app/GameScene.h"

#include "app/DemoScene.h"

namespace app {

bool BuildGameScene(engine::World& world, const AppOptions& /*options*/) {
    // Until the game's own main scene lands, the engine demo stands in for it.
    return BuildDemoScene(world);
}

}  // namespace app
