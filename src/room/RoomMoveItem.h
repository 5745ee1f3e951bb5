#pragma once
// A placed room item (character, decoration, bubble or word): pressed to the front, dragged
// through the drag layer keeping its grab point, dropped on the delete zone to go.
#include <string>

#include "data/LocalData.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/ui/InputField.h"

class RoomMoveItem : public engine::Behaviour {
public:
    RoomMoveType moveType = RoomMoveType::Decorate;  // kind of item
    bool m_isPrecision = true;  // keep the grab offset while dragging
    int SaveDataID = 0;         // Body: the character's save ID; otherwise the room table ID
    engine::Vec3 m_offset;      // item minus pointer, world units, fixed at drag start
    engine::NodeRef m_Rect;     // the item's own node
    engine::Ref<engine::Image> image;  // the item's own picture (its raycast target)
    bool isDrag = false;        // set by a drag; cleared by the next click on a bubble
    engine::Vec3 OriPos;        // world position at drag start
    int Index = 0;              // sibling index in the room layer at drag start

    void Awake() override;
    // Sets the picture and resizes the item to it.
    void SetSprite(engine::SpritePtr sprite);
    // Sets a bubble's text.
    void SetText(const std::string& text);
    // The bubble's input field, child "InputField" (looked up on first use).
    engine::InputField* Text();
    // Gives a new item its start position in the free part of the room, away from the dolls,
    // and advances the stored cascade that spreads pieces placed into an empty room.
    void SetOffset();
    // Returns the item from the drag layer to the room layer at its old sibling index.
    void RestPos();
    // Only the item's visible pixels take the pointer from now on: a picture's transparent
    // corners, or the empty frame around a doll, let presses through to what lies below.
    void UsePictureHits();
    static constexpr float kHitAlpha = 0.1f;  // alpha a pixel needs to take a press
    // Follows the pointer, keeping the grab offset.
    void SetDraggedPosition(const engine::PointerEvent& eventData);

    unsigned PointerHandlers() const override { return kDown | kBeginDrag | kDrag | kEndDrag | kClick; }
    bool OnPointerDown(engine::PointerEvent& eventData) override;
    bool OnBeginDrag(engine::PointerEvent& eventData) override;
    bool OnDrag(engine::PointerEvent& eventData) override;
    bool OnEndDrag(engine::PointerEvent& eventData) override;
    bool OnPointerClick(engine::PointerEvent& eventData) override;
    const char* TypeName() const override { return "RoomMoveItem"; }

private:
    // A screen point on the canvas plane, in world units.
    engine::Vec3 PointerWorld(engine::Vec2 screen) const;

    engine::Ref<engine::InputField> text_;
    bool rootTakesHits_ = true;  // false for a doll: its frame is empty, its layers take presses
    engine::Ref<engine::Graphic> Placeholder;
};
