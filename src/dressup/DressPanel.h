#pragma once
// The dress screen: the character on the left, tabs and item lists on the right, and the menu
// (save, back, random outfit, take off everything, music, book, web game, contact).
#include <string>

#include "core/PanelBase.h"
#include "dressup/DressOpenType.h"
#include "engine/Node.h"
#include "engine/Tween.h"

namespace engine { class CanvasGroup; class Image; class Text; }

class DressPanel : public PanelBase {
public:
    static constexpr const char* kName = "DressPanel";
    static DressPanel* Instance;  // the open dress panel

    std::string PanelName() const override { return kName; }
    void OnInit() override;
    engine::Routine Inited() override;
    // para[0] the DressOpenType; para[1] the save number (Edit) or the book ID (Suit).
    void OnShow(const PanelArgs& para) override;
    // Closes the start panel.
    void OnShowed() override;
    void Destroy(PanelBase* panel, const std::string& name) override;
    // The book countdown on the book button, every frame.
    void Update() override;
    // Releases atlases once more when the component goes.
    void OnDestroy() override;

    // Remembers `tempOffset` as the resting x and slides the character there.
    void SetPlayerPosAni(float tempOffset);
    // Slides the lists out or back in.
    void Flex();
    // Saves the character (new ones get the next number), closes, and opens the room on `ToRoom`.
    void Save(bool ToRoom);
    // Shows the free random outfits left, or the video face at 0.
    void InitFreeTime();
    // Toggles the music and its off mark.
    void SetBGSwitch();
    // Shows the leave-without-saving question, wiring its buttons for this showing.
    void SaveTip();
    // Unwires and hides the leave question.
    void RemoveSaveListener();
    // Book events: shake the book button, stop it, fly the book in.
    void TimeCom();
    void KillBookAni();
    void ShowBookBtn();

    // The random-outfit routine: three free draws, then a video gives three more.
    static engine::Routine RandomDress();

    float offsetX = -100;   // the character's resting x
    int freeTimes = 3;      // free random outfits left
    bool flexState = false; // true while the lists are slid away
    bool isAdd = false;     // a new character: gets a new number on saving

    engine::NodeRef VerticalParent, HorizontalParent, RoleTransform, MusicDis, Scroll, PlayerRect, menuPanel;
    engine::Ref<engine::CanvasGroup> SaveTipCanvas, DeleteCanvas;
    engine::Ref<engine::Image> Flex1, Flex2, bg;
    engine::Ref<engine::Text> timeTxt;
    engine::TweenPtr bookAni;

private:
    void StartNewCharacter();
    void Leave();
    void SetText(const char* path, int id);
    void WireButton(const char* path, std::function<void()> action);
    void CheckBookBtn();
    void Unsubscribe();
    bool subscribed_ = false;
};
