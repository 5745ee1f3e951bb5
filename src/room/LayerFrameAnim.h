#pragma once
// Frame animation of one animated layer of a character placed in the room.
#include <string>
#include <vector>

#include "data/DressJsonObject.h"
#include "engine/Component.h"
#include "engine/Routine.h"

// Picture names of an item's frames: ID, ID_1, ... (forth and back again for Yoyo).
std::vector<std::string> FrameNames(const DressJsonObject& item);

class LayerFrameAnim : public engine::Behaviour {
public:
    DressJsonObject m_table;  // the animated item
    void Start() override;
    const char* TypeName() const override { return "LayerFrameAnim"; }

private:
    engine::Routine Play();
    std::vector<std::string> frames_;
};
