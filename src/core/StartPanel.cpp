/*
 * Runs the title screen: picks the Chinese or the other layout, wires the buttons and decides
 * where the start button leads. Inited does the wiring at once but leaves the start button to
 * WaitInit, which waits a second, settles whether this is a first game and only then adds the
 * listener. OnStart gets that decision as a captured value, because the stored flag is cleared
 * straight after. The static IsFirstOpenStart outlives a panel and keeps the promotion from
 * opening by itself again.
 */
#include "core/StartPanel.h"

#include <spdlog/spdlog.h>

#include "core/AssetsPath.h"
#include "core/GMPanel.h"
#include "core/Helper.h"
#include "core/LanguageLabels.h"
#include "core/LaunchHooks.h"
#include "core/MatrixPanel.h"
#include "core/PanelController.h"
#include "core/Tools.h"
#include "data/CommonData.h"
#include "data/EventTempData.h"
#include "data/LanguageCode.h"
#include "data/LanguageManager.h"
#include "data/LocalData.h"
#include "data/LocalDataManager.h"
#include "data/LocalPrefs.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"
#include "platform/BuildConfig.h"

bool StartPanel::IsFirstOpenStart = true;

void StartPanel::OnInit() {
    PanelBase::OnInit();
    PanelPath = AssetsPath::StartPanel;
    cacheType = CacheType::RealTime;
    panelOrder = PanelOrder::Canvas;
}

engine::Routine StartPanel::Inited() {
    Helper::SetActive(FindInView("Matrix"), true);
    bool chinese = language_code::UsesChineseLayout(LanguageManager::Instance().LanguageCode());
    Helper::SetActive(FindInView("BG/cn"), chinese);
    Helper::SetActive(FindInView("BG/en"), !chinese);
    if (engine::Node* bg = FindInView("BG")) {
        // Only the visible layout gets its labels: the paths start with "cn/" for the Chinese one,
        // as in "cn/Tagline", and with "en/" otherwise.
        const char* shown = chinese ? "cn/" : "en/";
        ApplyLanguageLabels(*bg, {{std::string(shown) + "Tagline", 15001}, {std::string(shown) + "StartLabel", 15002},
                                  {std::string(shown) + "OldLabel", 15003}, {std::string(shown) + "NewLabel", 15004}});
    }

    if (auto* gm = ViewComponent<engine::Button>("GM"))
        gm->AddListener([] { PanelController::Instance().Open<GMPanel>(); });
    if (auto* matrix = ViewComponent<engine::Button>("Matrix/MatrixButton"))
        matrix->AddListener([] { PanelController::Instance().Open<MatrixPanel>(); });
    StartCoroutine(WaitInit());
    if (auto* old = ViewComponent<engine::Button>("BG/Old")) old->AddListener([this] { ChooseVersion(1); });
    if (auto* fresh = ViewComponent<engine::Button>("BG/New")) fresh->AddListener([this] { ChooseVersion(0); });

    CommonData& common = CommonData::Instance();
    int bookId = common.GameData().GetBookId();
    // An ID without a row leaves TargetBook as it was.
    if (const BookJsonObject* book = common.BookTable.find(bookId)) common.GameData().TargetBook = *book;

    if (auto* policy = ViewComponent<engine::Text>("BG/Policy")) {
        policy->text = chinese ? kPolicyCn : kPolicyEn;
        if (const auto* row = CommonData::Instance().LanguageData.find(15005)) policy->text = row->text;
        // Must follow the text assignments, since CreateLink measures the text to size its
        // underline; the address is read at the click.
        Tools::Instance().CreateLink(policy, [] { Tools::Instance().OpenUrl(platform::CurrentBuildConfig().privacyUrl); });
    }
    co_await engine::NextFrame{};
}

engine::Routine StartPanel::WaitInit() {
    co_await engine::Seconds{1.f};
    GameData& game = CommonData::Instance().GameData();
    // Saves on disk make a returning player even when the store was lost or set aside:
    // a first game would lead to a new character and an empty room over them.
    if (game.IsFirstGame() && LocalDataManager::Instance().HoldsSaves()) {
        spdlog::warn("StartPanel: the store says first game, but the data dir holds saves; returning player");
        game.SetIsFirstGame(false);
    }
    // Reads the flag after the correction above, so a player whose saves were found counts as
    // returning here too.
    if (!game.IsFirstGame() && IsFirstOpenStart) {
        if (auto* matrix = ViewComponent<engine::Button>("Matrix/MatrixButton")) matrix->Click();
    }
    IsFirstOpenStart = false;

    auto* start = ViewComponent<engine::Button>("BG/Start");
    bool firstGame = game.IsFirstGame();
    // A first doll still being made when the game went away: back to the dress panel,
    // which offers to continue it, rather than into an empty room.
    auto& files = LocalDataManager::Instance();
    // With the store saying false, no saves and a draft on disk, firstGame turns true; a save on
    // disk keeps the player on the room path.
    if (!firstGame && !files.HoldsSaves() && files.Exists(LocalDressDraft::kFile)) firstGame = true;
    // firstGame is copied into the listener: the next line stores false, yet a press on this panel
    // still opens character creation.
    if (start) start->AddListener([this, firstGame] { OnStart(firstGame); });
    if (firstGame) game.SetIsFirstGame(false);
}

void StartPanel::OnStart(bool firstGame) {
    auto& panels = PanelController::Instance();
    if (firstGame) {
        // The dress panel closes the start panel once it is shown.
        panels.OpenByName("DressPanel", {kDressOpenCreate});
        auto& flags = EventTempData::Instance();
        if (flags.Event_IsFirstClickStartBtn()) flags.SetEvent_IsFirstClickStartBtn(false);
    } else {
        panels.OpenByName("RoomPanel");
        panels.Close(kName);
    }
}

void StartPanel::ChooseVersion(int versionType) {
    LocalPrefs::Instance().SetInt("VersionType", versionType);
    spdlog::info("StartPanel: version {} chosen, quitting", versionType);
    // The choice is stored before quitting; with no quit hook installed the game runs on.
    if (auto& quit = LaunchHooks::Instance().quit) quit();
}
