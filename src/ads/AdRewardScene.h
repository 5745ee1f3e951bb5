#pragma once
// Screens from which a rewarded video may follow, as reported to the ad service.
#include <string>

enum class AdRewardScene { suit = 0, single = 1, AirPanel = 2 };

// The scene's name as the ad service knows it ("suit", "single", "AirPanel").
inline std::string AdRewardSceneName(AdRewardScene scene) {
    switch (scene) {
        case AdRewardScene::suit: return "suit";
        case AdRewardScene::single: return "single";
        case AdRewardScene::AirPanel: return "AirPanel";
    }
    return "";
}
