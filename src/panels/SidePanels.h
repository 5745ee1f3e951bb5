#pragma once
// Makes the side panels openable by name ("H5GamePanel", "ContactPanel"), lets view
// templates carry the contact window's components, and sets how web views are made.
// Called once at start-up, before the scene is built.
#include "platform/desktop/DesktopWebView.h"

namespace engine { class World; }

// `embedded` builds the in-window browser engine's view (empty: none on this build);
// headless runs get the recording fake, and pages open in the browser when the engine cannot run.
void InstallSidePanels(engine::World& world, bool headless, platform::EmbeddedWebViewMaker embedded);
