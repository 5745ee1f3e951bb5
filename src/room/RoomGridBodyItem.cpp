/*
 * Runs one row of the character list on its own copy of the saved record. The constructor draws
 * the figure from that copy and binds the row's buttons and name field to the methods, which act
 * through RoomPanel, the room's links or the save files. A nickname edit changes the copy first
 * and then the file, so placing, sharing or making a sticker afterwards uses the new name.
 */
#include "room/RoomGridBodyItem.h"

#include <spdlog/spdlog.h>

#include "data/LocalDataManager.h"
#include "dressup/DollCode.h"
#include "dressup/DollShare.h"
#include "dressup/DressSharing.h"
#include "engine/ui/Button.h"
#include "room/RoomAssets.h"
#include "room/RoomLinks.h"
#include "room/RoomMoveItem.h"
#include "room/RoomPanel.h"
#include "room/RoomRole.h"

namespace {
void OnButton(engine::Node* node, std::function<void()> fn) {
    // A missing node or button is passed over, so a row without one of the actions still works.
    auto* button = node ? node->GetComponent<engine::Button>() : nullptr;
    if (button) button->AddListener(std::move(fn));
}
}  // namespace

RoomGridBodyItem::RoomGridBodyItem(engine::Node* node, LocalRoleData record)
    : transform(node), localRoleData(std::move(record)) {
    if (!node) return;
    CreateTransform = node->Find("Player");
    if (auto* player = CreateTransform.get()) {
        if (auto figure = CreateView("Prefabs/Role/RoomGridRole", player)) {
            // The view may already carry the role component; one is added only when it does not.
            auto* role = figure->GetComponent<RoomGridRole>();
            if (!role) role = figure->AddComponent<RoomGridRole>();
            role->CreateRole(&localRoleData);
        }
    }
    if (auto* field = node->Find("InputField")) inputName = field->GetComponent<engine::InputField>();
    if (auto* field = inputName.get()) {
        // The saved name is filled in silently and before the listener is attached, so building
        // the list does not rewrite save files.
        field->SetTextWithoutNotify(localRoleData.NickName);
        field->UpdateVisuals();
        field->AddValueChangedListener([this](const std::string& name) { ChangeNickName(name); });
    }
    // The row's own button places the character; the named children carry the other actions.
    OnButton(node, [this] { AddRoomPlayer(); });
    OnButton(node->Find("Delete"), [this] { Delete(); });
    OnButton(node->Find("Edit"), [this] { Edit(); });
    OnButton(node->Find("Share"), [this] { Share(); });
    OnButton(node->Find("Sticker"), [this] { Sticker(); });
}

void RoomGridBodyItem::AddRoomPlayer() {
    auto* panel = RoomPanel::_instance;
    if (!panel) return;
    if (auto* mover = panel->CreateCharacter(localRoleData)) mover->SetOffset();
    CallLink(Links().playInsert, "playInsert");
}

void RoomGridBodyItem::Delete() {
    if (auto* node = transform.get()) node->Destroy();
    // A file already gone is fine: the entry only has to vanish. Its unfinished edit goes
    // with it, or a later doll of the same number would be offered it.
    auto& files = LocalDataManager::Instance();
    files.DeleteFile("BodyDir/BodySave_" + std::to_string(localRoleData.SaveNameID) + ".data");
    if (localRoleData.SaveNameID > 0) files.DeleteFile(LocalDressDraft::FileOf(localRoleData.SaveNameID));
}

void RoomGridBodyItem::Edit() {
    // The number is copied first because closing the room may take this entry with it.
    int saveId = localRoleData.SaveNameID;
    CallLink(Links().closeRoom, "closeRoom");
    CallLink(Links().openDress, "openDress", 1, saveId);
    CallLink(Links().playInsert, "playInsert");
}

void RoomGridBodyItem::Share() {
    // The shared nickname is set on a copy, leaving the entry's own record as it was.
    LocalRoleData doll = localRoleData;
    doll.NickName = dollshare::SharedNickName(localRoleData);
    dressup::CopyDollCode(dollcode::Encode(doll), "room");
}

void RoomGridBodyItem::Sticker() {
    // The coroutine is started on the panel, so it does not hang on this row's node.
    if (auto* panel = RoomPanel::_instance) panel->StartCoroutine(panel->StickerClick(localRoleData));
}

void RoomGridBodyItem::ChangeNickName(const std::string& name) {
    localRoleData.NickName = name;
    bool ok = LocalDataManager::Instance().SaveData(localRoleData, "//BodyDir/BodySave_");
    // The flag limits the message to the first failure in a row: fail, fail, success, fail shows
    // it twice.
    if (!ok && !nameFailed_) CallLink(Links().toast, "toast", 13007);
    nameFailed_ = !ok;
}
