#pragma once
// The start-up component on "CanvasRoot": brings the singletons up over five frames, opens
// the start panel, then runs the per-frame work (reward hand-off, book countdown,
// interstitial cool-down) and reacts to focus changes.
#include <string>

#include "engine/base/Math.h"
#include "engine/motion/Routine.h"
#include "engine/scene/Component.h"

class GameLanuch : public engine::Behaviour {
public:
    // The live component (nullptr when none).
    static GameLanuch* instance;

    bool IsPad = false;          // tablet layout: canvases match the screen height
    float insertTimer = 0;       // seconds towards the next allowed interstitial
    bool IsCanUpdate = false;    // per-frame work runs (from start step 1 on)
    bool isToStore = false;      // the rate prompt sent the player to the store page
    float beforeTime = 0;        // real time of the last focus loss
    float exitTime = 0;          // length of the last absence while isToStore was set

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focus) override;

    // One step of the target book's countdown.
    void BookTimeHandle(float deltaTime);
    // Empties the rebuilt-on-use singletons and loads the scene `sceneName` again.
    void LoadSene(const std::string& sceneName);

private:
    engine::Routine StartSteps();
    void SwitchScalersToHeight();
    // Tablet layout follows the screen's shape: re-chosen whenever the screen size changes
    // (a resized window), so a window turned wide fits by height and back.
    void FollowScreenShape();
    void ShowStartCover();
    void InterstitialCoolDown(float dt);
    void BookCountdown(float dt);
    // Tells the player once when the store was set aside or cannot be written.
    void TellStoreState();
    float retryTimer = 0;  // seconds towards the next retry of refused store writes

    bool padPreset_ = false;       // tablet layout asked for by the settings: kept on any shape
    engine::Vec2 shapeOf_{0, 0};   // screen size the layout was last chosen for
};
