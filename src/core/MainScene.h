#pragma once
// Builds the game's main scene: the "Scene/Main" template as "CanvasRoot" with the music
// source, the touch effect owner, the start-up component and the remote configuration.
#include "core/GameSettings.h"

namespace engine { class World; }

// Opens the preference store, reads the build configuration, installs the platform
// stand-ins and builds the scene; false (logged) when the scene template is unusable.
bool BuildMainScene(engine::World& world, const GameSettings& settings);

// Makes the panels of the start-up subsystem openable by name.
void RegisterCorePanels();
