#pragma once
// The dressed character: one layer container per drawing layer, in ascending order, each
// holding at most one worn item view; skin and hair colours applied to the views needing them.
#include <map>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine { class Image; }
class RoleItem;

class DressRole : public engine::Behaviour {
public:
    // The live character; all other code reaches it through this slot.
    static DressRole* _instance;
    // Template of the character and of its item and overlay views.
    static constexpr const char* kTemplate = "Prefabs/Role/Role";
    static constexpr const char* kItemTemplate = "Prefabs/Role/RoleItem";
    static constexpr const char* kAddImageTemplate = "Prefabs/Role/AddImage";

    std::map<std::string, engine::NodeRef> orderLayer;  // layer containers by layer number text

    void Awake() override;
    void OnDestroy() override;

    // Puts the item with this dress-table ID on (reusing its layer's view); nullptr when the
    // table has no such row.
    RoleItem* CreateItem(int id);
    // Takes the item off; nothing when no view shows it.
    void RemoveItem(int id);

    int BodyColorID() const { return bodyColorID; }
    // Stores the colour-table key and recolours the hand overlay.
    void SetBodyColorID(int value);
    const std::string& HairColorID() const { return hairColorID; }
    // Stores RRGGBB and recolours both hair pictures.
    void SetHairColorID(const std::string& value);

    // Writes the worn IDs in drawing order with the colours to the current save slot;
    // false when the file could not be written.
    bool SaveRole();
    // The name SaveRole writes instead of the game's own "Doll N" (a doll from a code keeps
    // the name it came with); empty: the game's own.
    std::string keptNickName;
    // Dresses the character from save slot `saveID`; false (nothing put on) when the file
    // cannot be read.
    bool CreateBuyLocalData(int saveID);
    // Puts on every item of book `bookID`'s suit.
    void CreateByBook(int bookID);

    // The worn IDs in drawing order, bottom first.
    std::vector<int> WornIds() const;
    // The tinted views, for tests and the colour editor (nullptr when absent).
    engine::Image* HandImage() const;
    engine::Image* FrontHairImage() const;
    engine::Image* BackHairImageRef() const;

    const char* TypeName() const override { return "DressRole"; }

private:
    // The hand overlay of a hand-held item, tinted with the body colour when new.
    void CreateHandItem(RoleItem& roleItem);
    // The light overlays of the hair (never tinted).
    void CreateFrontHairLight(RoleItem& roleItem);
    void CreateBackHairLight(RoleItem& roleItem);
    // The item's overlay image: its first child's, or a new one.
    engine::Image* OverlayOf(RoleItem& roleItem, bool& created);
    // The container of layer `key`, created at its ordered place when missing.
    engine::Node* Container(const std::string& key, int layer);

    int bodyColorID = 1;
    std::string hairColorID;
    engine::Ref<engine::Image> handImage;
    engine::Ref<engine::Image> forntHairImage;
    engine::Ref<engine::Image> BackHairImage;
};
