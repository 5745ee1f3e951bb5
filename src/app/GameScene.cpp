#include "app/GameScene.h"

#include <spdlog/spdlog.h>

#include "ads/AdsSetup.h"
#include "books/BookSetup.h"
#include "core/GameSettings.h"
#include "core/LaunchHooks.h"
#include "core/MainScene.h"
#include "data/LanguageCode.h"
#include "data/LanguageManager.h"
#include "dressup/DressData.h"
#include "dressup/DressSetup.h"
#include "panels/ContactPanel.h"
#include "panels/SidePanels.h"
#include "platform/EmbeddedWebView.h"
#include "platform/desktop/DesktopAdNetwork.h"
#include "room/RoomData.h"
#include "room/RoomWiring.h"

namespace app {

bool BuildGameScene(engine::World& world, const AppOptions& o, std::shared_ptr<platform::ICrashReporter> crashReporter) {
    GameSettings s;
    s.crashReporter = std::move(crashReporter);
    s.dataDir = o.dataDir;
    s.assetsDir = o.assetsDir;
    s.picturesDir = o.picturesDir;
    s.configFile = o.configFile;
    s.headless = o.headless;
    s.offline = o.offline;
    if (!o.lang.empty()) {
        // An unknown name falls back to the system's language; the language manager names it.
        // 42 is the platform's own "unknown" code: asked for by number it is honoured.
        s.language = language_code::FromArgument(o.lang);
        bool number = o.lang.find_first_not_of("0123456789") == std::string::npos;
        if (!s.language || (!number && *s.language == language_code::kUnknown)) {
            s.language.reset();
            LanguageManager::Instance().SetUnknownRequest(o.lang);
        }
    }
    // A player decides in a window; headless videos play to the end by themselves.
    platform::AdFill fill = o.headless ? platform::AdFill::Fill : platform::AdFill::Ask;
    if (!o.adsMode.empty()) platform::ParseAdFill(o.adsMode, fill);
    s.installAds = DesktopAdsInstaller(world, fill);

    InstallDressUp();
    InstallRoomLinks(s);
    InstallBooks();
    InstallSidePanels(world, o.headless,
                      [](std::string& why) { return platform::CreateEmbeddedWebView(why); });
    // A scene reload empties the screens' data slots too; they are rebuilt on next use.
    LaunchHooks::Instance().resetSceneSlots = [] {
        RoomData::Reset();
        DressData::Reset();
    };
    if (!BuildMainScene(world, s)) return false;
    PlaceWelcomePanel(world);
    return true;
}

}  // namespace app
