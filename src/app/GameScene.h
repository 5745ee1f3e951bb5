#pragma once
// Builds the scene the program shows.
#include <memory>

#include "app/AppOptions.h"
#include "platform/ICrashReporter.h"

namespace engine { class World; }

namespace app {

// `crashReporter`: the one the program installed first, started again in start step 2.
bool BuildGameScene(engine::World& world, const AppOptions& options,
                    std::shared_ptr<platform::ICrashReporter> crashReporter = nullptr);

}  // namespace app
