#pragma once
// One entry of the character list: the small figure, the nickname field and the place,
// edit and delete actions.
#include <string>

#include "data/LocalData.h"
#include "engine/scene/Node.h"
#include "engine/ui/InputField.h"

class RoomGridBodyItem {
public:
    // Builds the small figure, fills the name and wires the buttons.
    RoomGridBodyItem(engine::Node* transform, LocalRoleData localRoleData);
    // Puts a copy of the character into the room.
    void AddRoomPlayer();
    // Removes the entry and the character's save file, without asking.
    void Delete();
    // Leaves the room to edit the character.
    void Edit();
    // Copies the character's code to the clipboard.
    void Share();
    // Writes the character alone as a sticker.
    void Sticker();
    // Stores the new nickname and rewrites the save file at once; a failed write is told
    // to the player (once until a write succeeds again).
    void ChangeNickName(const std::string& name);

    engine::NodeRef transform;                // the entry's view
    LocalRoleData localRoleData;              // this entry's copy of the record
    engine::NodeRef CreateTransform;          // child "Player", where the figure is built
    engine::Ref<engine::InputField> inputName;  // child "InputField"

private:
    bool nameFailed_ = false;  // the last nickname write failed
};
