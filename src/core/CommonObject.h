#pragma once
// Scene component for the background music (following the Music event and the music
// switch) and the short ring-and-stars effect under every touch.
#include <vector>

#include "engine/motion/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

class MusicSource;
namespace engine { class Image; }

class CommonObject : public engine::Behaviour {
public:
    // The live component (nullptr when none).
    static CommonObject* instance;

    engine::Ref<MusicSource> bg;                  // music source on the same node
    engine::NodeRef clickPtc;                     // the touch effect
    engine::Ref<engine::Image> clickEff_1, clickEff_2;  // the two rings
    std::vector<engine::Ref<engine::Image>> clickStars;  // every child after the rings
    engine::RoutineId clickTween = 0;             // the running effect routine

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // true plays the music, false stops it.
    void SetBGSwitch(bool active);
    // Builds the touch effect under `parent` and parks it off screen.
    void InsClickPtc(engine::Node* parent);
    // Shows or hides the touch effect.
    void SetActive(bool isShow);

private:
    engine::Routine ClickEffect();
};
