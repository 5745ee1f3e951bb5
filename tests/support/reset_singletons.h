#pragma once
// Empties every process-wide slot of the game, so that each test builds a clean world and
// nothing of an earlier test (a loader bound to a dead world, a configured SDK, a live
// screen's data) can outlive it.
#include "ads/AdScenarioManager.h"
#include "ads/AdsController.h"
#include "ads/AdsSetup.h"
#include "core/EventCenter.h"
#include "core/LaunchHooks.h"
#include "core/LoaderManager.h"
#include "core/PanelController.h"
#include "core/SideWindows.h"
#include "core/StartPanel.h"
#include "core/Tools.h"
#include "data/CommonData.h"
#include "data/EventTempData.h"
#include "data/IConfigRows.h"
#include "data/LanguageManager.h"
#include "data/LocalDataManager.h"
#include "data/LocalPrefs.h"
#include "data/TableManager.h"
#include "dressup/DressData.h"
#include "dressup/DressItemMgr.h"
#include "dressup/SelectData.h"
#include "room/RoomData.h"
#include "room/RoomItemMgr.h"
#include "services/AnalyticsController.h"
#include "services/SDKManager.h"

inline void ResetAllSingletons() {
    // Screens' data first: it points into the shared tables.
    DressData::Reset();
    DressItemMgr::Reset();
    SelectData::Reset();
    RoomData::Reset();
    RoomItemMgr::Reset();
    AdsController::Reset();
    AdScenarioManager::Reset();
    ResetDesktopAds();
    EventCenter::Reset();
    ConfigRows::Install(nullptr);
    CommonData::Reset();
    LanguageManager::Reset();
    TableManager::Reset();
    PanelController::Reset();
    LoaderManager::Reset();
    Tools::Reset();
    LaunchHooks::Reset();
    EventTempData::Reset();
    AnalyticsController::Reset();
    SDKManager::Reset();
    LocalDataManager::Reset();
    LocalPrefs::Reset();
    StartPanel::IsFirstOpenStart = true;
    SideWindows::Reset();
}
