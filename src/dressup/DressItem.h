#pragma once
// One item view of the dress catalogue: thumbnail, frame look, video and animation badges.
#include "data/DressJsonObject.h"
#include "engine/scene/Node.h"

namespace engine { class Image; }

class DressItem {
public:
    // Wires the view's button and shows the record's thumbnail, visibility and badges.
    DressItem(engine::Node& view, const DressJsonObject& record);

    // The player clicked the view: wear it when free, else ask for a rewarded video.
    void OnClickItem();
    // Reward of the video: the item becomes owned and free (not worn).
    void CallBack();
    // Locks the item behind a video (true) or frees it, with the "ads" badge.
    void SetAdsItem(bool isLock);
    // Shows or hides the animation badge.
    void SetAnimIcon(bool isShow);
    // Shows or hides the whole view (suit items stay hidden until owned).
    void Lock(bool isShow);
    // Puts the item on the character with the worn look.
    void OnSelect();
    // Takes the item off the character with the not-worn look.
    void OnDisSelect();
    // The same as OnDisSelect, when another item takes the slot.
    void ByReplace();
    // Worn (true) or not-worn look of a clear item; the character is not touched.
    void DeleteID(bool isSelect);

    // The "ads" child, found on first use.
    engine::Node* AdsIcon();
    // The "anim" child, found on first use.
    engine::Node* AnimIcon();
    // True while the worn look is shown.
    bool IsSelectedLook() const { return selectedLook_; }
    // True while the view is shown in its list.
    bool IsShown() const;

    engine::NodeRef transform;          // the view
    engine::Ref<engine::Image> image;   // the frame picture
    DressJsonObject m_table;            // the item's record
    bool isAdsItem = false;             // locked behind a rewarded video now

    // Decodes the thumbnail while the item's list is shown and lets it go when it is
    // hidden: only the open category's pictures are held (the picture cache keeps recent
    // ones within its budget).
    void ShowThumb(bool shown);

private:
    void SetFrame(bool selected);
    std::string thumbBundle_;  // where the thumbnail comes from ("" when none)
    engine::NodeRef adsItem;
    engine::NodeRef animIcon;
    bool selectedLook_ = false;
};

// Template of an item view.
inline constexpr const char* kDressItemTemplate = "Prefabs/Dress/DressItem";
