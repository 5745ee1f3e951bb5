#include "panels/SidePanels.h"

#include "core/PanelController.h"
#include "core/Tools.h"
#include "engine/scene/World.h"
#include "panels/ContactPanel.h"
#include "panels/H5GamePanel.h"

namespace {

// The browser the game already uses, looked up when a page opens (it is installed later).
class ToolsUrlOpener : public platform::IUrlOpener {
public:
    bool OpenUrl(const std::string& url) override { return Tools::Instance().OpenUrl(url); }
};

}  // namespace

void InstallSidePanels(engine::World& world, bool headless, platform::EmbeddedWebViewMaker embedded) {
    PanelController::RegisterPanel<H5GamePanel>();
    // The contact window is no managed panel: opening it by name creates its view directly.
    // The live world, not this one: the registration outlives worlds (tests make many).
    PanelController::RegisterWindow("ContactPanel", [] {
        if (engine::World* live = engine::World::Current()) OpenContactBtn::Open(*live);
    });
    RegisterContactComponents(world);
    H5GamePanel::Factory() =
        platform::DesktopWebViewFactory(headless, std::move(embedded), std::make_shared<ToolsUrlOpener>());
}
