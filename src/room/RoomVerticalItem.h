#pragma once
// One category list of the room catalogue: a scroll view whose "Viewport/Content" holds entries.
#include "data/LocalData.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Node.h"

class RoomVerticalItem {
public:
    // Keeps the list's nodes; the Body list also wires its add button.
    RoomVerticalItem(engine::Node* transform, RoomMoveType bigEquipType);
    // Builds the list and enters it in RoomData under its category.
    static RoomVerticalItem* Create(engine::Node* transform, RoomMoveType bigEquipType);
    // Shows or hides the list.
    void SetCanvasActive(bool active);
    // The Body list's add button: leave the room and start a new character.
    static void OnClickAdd();

    engine::NodeRef transform;                   // the list's view
    engine::NodeRef CreateTransform;             // "Viewport/Content", where entries go
    engine::Ref<engine::CanvasGroup> canvasGroup;  // shows and hides the list
    RoomMoveType bigEquipType;
};
