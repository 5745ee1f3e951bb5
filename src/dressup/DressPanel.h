#pragma once
// The dress screen: the character on the left, tabs and item lists on the right, and the menu
// (save, back, random outfit, take off everything, music, book, web game, contact).
#include <optional>
#include <string>

#include "core/PanelBase.h"
#include "data/AtomicFile.h"
#include "data/LocalData.h"
#include "data/LocalDataManager.h"
#include "dressup/DressOpenType.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Node.h"

namespace engine { class CanvasGroup; class Image; class Text; }

class DressPanel : public PanelBase {
public:
    static constexpr const char* kName = "DressPanel";
    static DressPanel* Instance;  // the open dress panel

    std::string PanelName() const override { return kName; }
    void OnInit() override;
    engine::Routine Inited() override;
    // para[0] the DressOpenType; para[1] the save number (Edit), the book ID (Suit) or the
    // doll as a LocalRoleData (Import).
    void OnShow(const PanelArgs& para) override;
    // Closes the start panel.
    void OnShowed() override;
    void Destroy(PanelBase* panel, const std::string& name) override;
    // The book countdown on the book button, every frame.
    void Update() override;
    // Releases atlases once more when the component goes.
    void OnDestroy() override;
    // Losing focus (also right before the window closes) keeps the draft at once.
    void OnApplicationFocus(bool focus) override;

    // Remembers `tempOffset` as the resting x and slides the character there (a wide screen
    // keeps her in the middle of its stage: nothing there slides over her).
    void SetPlayerPosAni(float tempOffset);
    // Where the character rests now: the remembered x, the stage's middle on a wide screen,
    // or the screen's middle while the lists are slid away.
    float PlayerRestX() const;
    // Slides the lists out or back in.
    void Flex();
    // Saves the character (new ones get the next number), closes, and opens the room on
    // `ToRoom`. When the file cannot be written the panel stays open and says so; false.
    bool Save(bool ToRoom);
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

    // ---- the draft: the character being dressed, kept against crashes and closed windows ----
    // Writes the draft when the character changed since the opening and since the last
    // write (the per-frame update calls it once a second). The once-a-second writes only
    // outlive a crash of the game (a dressing frame must not wait for the disk); the one
    // when the window loses focus reaches the disk.
    void KeepDraft(WriteSync sync = WriteSync::Disk);
    // Removes the draft (saved, or left on purpose).
    void DropDraft();
    // True while the continue-or-discard question is up.
    bool DraftOffered() const;
    // Seconds between two draft writes at most.
    static constexpr float kDraftSeconds = 1.f;

    // The random-outfit routine: three free draws, then a video gives three more.
    static engine::Routine RandomDress();

    float offsetX = -100;   // the character's resting x
    int freeTimes = 3;      // free random outfits left
    bool flexState = false; // true while the lists are slid away
    bool isAdd = false;     // a new character: gets a new number on saving

    engine::NodeRef VerticalParent, HorizontalParent, RoleTransform, MusicDis, Scroll, PlayerRect, menuPanel;
    engine::Ref<engine::CanvasGroup> SaveTipCanvas, DeleteCanvas, DraftTipCanvas, LockedTipCanvas;
    engine::Ref<engine::Image> Flex1, Flex2, bg;
    engine::Ref<engine::Text> timeTxt;
    engine::TweenPtr bookAni;

private:
    void StartNewCharacter();
    // The doll on screen as a code, copied to the clipboard; a saved doll's own name goes along.
    void ShareDoll();
    // Asks whether to save without the worn items the player has not unlocked.
    void LockedTip(bool toRoom);
    // The default body, and the first hair colour unless one is set.
    void PutOnDefaultLook();
    void Leave();
    void SetText(const char* path, int id);
    void WireButton(const char* path, std::function<void()> action);
    void CheckBookBtn();
    void Unsubscribe();
    // The character as a draft record, and as the text that tells two drafts apart.
    LocalDressDraft CurrentDraft() const;
    static std::string Signature(const LocalDressDraft& draft);
    // Shows the continue-or-discard question for the kept draft of the doll that opened,
    // naming it; false when there is none. Drafts of other dolls stay for their own opening.
    bool OfferDraft();
    // The slot the opening dresses: the edited save, 0 for a new doll.
    int OpenedSlot() const;
    // An older build kept every draft in "DressDraft_0.data": an edit's moves to its own file.
    static void MoveSharedDraft();
    engine::Routine ContinueDraft(LocalDressDraft draft);
    // Takes the opening's look as the one not worth a draft, once it is on.
    engine::Routine TakeBaseline();
    // Puts the character at once in the place the screen's shape asks for (a wide screen
    // shows her large on the floor of the stage beside the catalogue).
    void PlacePlayer();
    // On a wide screen the background is a stage of the portrait frame's size behind the doll.
    void PlaceStage();
    static constexpr float kStageWidth = 1080, kStageHeight = 1920;
    static constexpr float kStageLeft = 200, kStageRight = 652;  // the left buttons, the colour column and catalogue
    int stageWide_ = -1;  // the shape PlaceStage last laid out: -1 none yet, 0 narrow, 1 wide
    float stageWidth_ = 0;
    std::optional<engine::RectTransform> narrowPlayer_;  // the view's own place, once set up
    bool wide_ = false;                   // the character stands in the wide-screen place
    bool subscribed_ = false;
    float draftTimer_ = 0;
    int draftSlot_ = 0;           // whose draft this opening keeps: the edited save, 0 for a new doll
    bool draftReady_ = false;     // the opening and its question are over: changes are kept
    std::string draftBaseline_;   // the character as it opened
    std::string draftWritten_;    // the character as last written to the draft
    bool draftOnDisk_ = true;     // that write reached the disk, not only the system
    bool imported_ = false;       // the doll came from a code: locked items are asked about
};

// The text told when a doll's save failed: a full disk, a read-only folder or another failure.
int SaveFailureNotice(LocalDataManager::WriteFailure why);
