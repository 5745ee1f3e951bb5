#pragma once
// Screens from which an interstitial may follow, as reported to the ad service.
#include <string>

enum class AdInsertScene { DIYPanel = 0, DressPanel = 1 };

// The scene's name as the ad service knows it ("DIYPanel", "DressPanel").
inline std::string AdInsertSceneName(AdInsertScene scene) {
    switch (scene) {
        case AdInsertScene::DIYPanel: return "DIYPanel";
        case AdInsertScene::DressPanel: return "DressPanel";
    }
    return "";
}
