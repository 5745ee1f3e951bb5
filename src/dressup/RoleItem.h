#pragma once
// One worn item on the character: the item's record, its picture and its frame animation.
#include <string>
#include <vector>

#include "data/DressJsonObject.h"
#include "engine/assets/Sprite.h"
#include "engine/motion/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine { class Image; }

class RoleItem : public engine::Behaviour {
public:
    DressJsonObject m_table;               // the record of the item shown
    engine::Ref<engine::Image> image;      // the view's own picture
    std::vector<std::string> frameStrArr;  // picture names of the animation frames
    int frameIndex = 0;                    // index of the next frame to show

    // Template every worn item view is made from.
    static constexpr const char* kTemplate = "Prefabs/Role/RoleItem";

    void Awake() override;
    // Builds the frames and starts the animation once, with the record held at that time.
    void Start() override;
    // Leaves the worn-view map and stops the animation.
    void OnDestroy() override;

    // Shows `sprite` sized to its frame size; an absent sprite leaves the old picture.
    void SetSprite(const engine::SpritePtr& sprite);
    // Stops the frame animation (it is started once, at the view's first frame).
    void StopFrameAnim();
    // Frame picture names of `record`: none, a loop, or forth and back.
    static std::vector<std::string> FrameNames(const DressJsonObject& record);

    const char* TypeName() const override { return "RoleItem"; }

private:
    // Runs the frame passes and pauses for ever.
    engine::Routine PlayFrameAnim();
    engine::RoutineId anim_ = 0;
};
