#pragma once
// The room decoration screen: background, placed items, the catalogue, the left menu and
// the screenshot mode. The room is saved on every close and every loss of focus and rebuilt
// from "RoomSave_0.data" on every opening.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/PanelBase.h"
#include "data/LocalData.h"
#include "data/LocalDataManager.h"
#include "engine/base/Keys.h"
#include "engine/base/Math.h"
#include "engine/motion/Routine.h"
#include "engine/motion/Tween.h"
#include "engine/picture/PictureWriter.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Component.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "room/RoomMoveItem.h"

class RoomGridBodyItem;

class RoomPanel : public PanelBase {
public:
    static constexpr const char* kName = "RoomPanel";
    // The delete zone's pictures: at rest, and lit under a dragged item.
    static constexpr const char* kDeleteZoneIdle = "btn_peach";
    static constexpr const char* kDeleteZoneLit = "btn_lemon";
    std::string PanelName() const override { return kName; }
    // The live room panel; placed items and the catalogue reach the room through it.
    static RoomPanel* _instance;

    engine::NodeRef VerticalParent;           // "UI/Scroll/Vertical": the category lists
    engine::NodeRef HorizontalParent;         // tabs' parent
    engine::NodeRef CreateBodyGridTransform;  // the Body list's content: character entries
    engine::NodeRef scroll;                   // "UI/Scroll": the sliding catalogue
    engine::NodeRef menuPanel;                // "UI/MenuPanel": the sliding left menu
    engine::NodeRef Content;                  // "Content": placed items, sibling order = drawing order
    engine::NodeRef Temp;                     // "UI/Temp": the drag layer
    engine::NodeRef FlexObj;                  // the collapse button
    engine::NodeRef DeleteIcon;               // "UI/Delete": the delete zone
    engine::NodeRef MusicDis;                 // the music-off mark
    engine::Ref<engine::CanvasGroup> UI;            // "UI"
    engine::Ref<engine::CanvasGroup> DeleteCanvas;  // "UI/DeleteTip": clear-room confirmation
    engine::Ref<engine::CanvasGroup> DeleteImg;     // the delete zone's group
    engine::Ref<engine::Image> Flex1, Flex2;        // the collapse button's two arrows
    engine::NodeRef screenBtn;                // "UI/Scroll/Screen"
    engine::TweenPtr bookAni;                 // running shake of the book button
    engine::Ref<engine::Text> timeTxt;        // the book countdown
    bool flexState = false;                   // the menu is collapsed
    bool deleteZoneWanted_ = false;           // an item is being dragged
    bool deleteZoneLit_ = false;              // the dragged item is over the delete zone

    // Screenshot mode.
    engine::Ref<engine::CanvasGroup> ScreenPanel;  // "ScreenPanel"
    std::string scrPathName;                       // the last picture written
    engine::Rect rect, MainRect;                   // capture area: the whole screen, or the wide stage
    engine::NodeRef scrUI;                         // the save / share bar
    engine::NodeRef flash;                         // white flash while capturing
    engine::NodeRef shareScreenUI;                 // the bar, slid in and out
    engine::Ref<engine::Image> CloseBtn;           // the mode's close button picture

    RoomPanel();
    ~RoomPanel() override;

    // ---- panel life ----
    // Takes the live slot and loads the room table.
    void OnInit() override;
    // The stepwise opening routine.
    engine::Routine Inited() override;
    // Shows the view and reports the interstitial entry scene.
    void OnShow(const PanelArgs& para) override;
    // Close path: saves, drops the catalogue state, releases the view and listeners.
    void Destroy(PanelBase* panel, const std::string& name) override;
    // Runs the opening with the view on `layer`, without the panel manager (tests, tools).
    static RoomPanel* OpenOn(engine::Node& host, engine::Node& layer);

    // ---- the room ----
    int BGID() const { return bGID; }
    // Sets the background (tiled or drawn once by its row); unknown IDs are ignored.
    void SetBGID(int id);
    // Writes the room ("RoomSave_0.data"); items being dragged are left out. Nothing is
    // written before the saved room has been restored (it would replace it with less).
    // False when nothing was written; a failed write tells the player.
    bool Save();
    // The room on screen as Save writes it, without writing or reporting anything.
    LocalRoomData Snapshot() const;
    // The items under Content, back to front, as they are saved (no entries kept aside).
    std::vector<LocalRoomDataItem> PlacedItems() const;
    // True once the opening has rebuilt the saved room.
    bool Restored() const { return restored_; }
    // `p` moved so that the item's pivot lies inside the room's free area (non-finite numbers
    // to 0). The room is the 1080 x 1920 design frame less 100 units at each side (the room
    // layer sits 100 units left of the frame); its free area leaves out the menu column at
    // the left and the banner strip at the top, and a margin, so a clamped item's centre can
    // always be seen and grabbed. Portrait room space: no window shape moves what the player
    // placed.
    static engine::Vec2 ClampIntoRoom(engine::Vec2 p);
    static constexpr float kRoomHalfWidth = 440, kRoomHalfHeight = 860;
    static constexpr float kMenuWidth = 180, kBannerHeight = 112, kGrabMargin = 60;
    static constexpr float kFreeLeft = kMenuWidth + kGrabMargin - (540 + -100);  // -200
    static constexpr float kFreeTop = 960 - kBannerHeight - kGrabMargin;          // 788
    static constexpr float kFreeRight = kRoomHalfWidth, kFreeBottom = -kRoomHalfHeight;

    // ---- where new pieces land ----
    // The centre for a new piece of `size` inside `free` (room units, y up, x/y its lower
    // left corner): the spot whose rect covers the least of the dolls (counted four times)
    // and of the other pieces, the nearer the cascade point the better; the cascade
    // (0..290, the stored counter) spreads pieces that find the room empty. A piece larger
    // than the free part is centred on it.
    static engine::Vec2 LandingSpot(engine::Rect free, engine::Vec2 size, const std::vector<engine::Rect>& dolls,
                                    const std::vector<engine::Rect>& pieces, int cascade);
    // The part of the room the player sees now that no menu, catalogue or banner covers, in
    // room units (y up); limited to where ClampIntoRoom lets a centre be.
    engine::Rect FreeView() const;
    // A node's rect in room units (y up); empty without a room layer.
    engine::Rect RoomRectOf(const engine::Node& node) const;
    // Puts a newly placed item where it can be seen, away from the dolls.
    void Land(RoomMoveItem& item, int cascade);

    // ---- the selected piece: arrow keys move it, Delete removes it ----
    static constexpr float kKeyStep = 10, kBigKeyStep = 60;  // room units per arrow press
    RoomMoveItem* Selected() const { return selected_.get(); }
    // Selects `item` (nullptr: none); `byKeys` shows the key hint at once.
    void Select(RoomMoveItem* item, bool byKeys = false);
    // The selected piece's place among the placed pieces, back to front (-1: none), and the
    // selection of the piece at such a place (a rebuilt room keeps what was selected).
    int SelectedIndex() const;
    void SelectAt(int index);
    // The room's keys; false when the key is not the room's (it goes on to the focus ring).
    bool OnRoomKey(const engine::KeyChord& chord);
    // Removes a placed item as a drop on the delete zone does (the hint is done with).
    void RemovePiece(RoomMoveItem& item);

    // ---- drop targets ----
    // Whether a drop on `hit` deletes the dragged item: the delete zone, or the menu's bin.
    bool IsDeleteTarget(const engine::Node* hit) const;
    engine::NodeRef TrashButton;  // "UI/MenuPanel/LeftBtn/DeleteAll": the bin, a drop target too
    engine::Ref<engine::CanvasGroup> DropHint;  // "UI/DropHint": where to drop, until a piece was deleted
    engine::Ref<engine::CanvasGroup> KeyHint;   // "UI/KeyHint": the keys of the room
    engine::NodeRef SelectionFrame;             // "UI/Selection": drawn around the selected piece
    // Remembered in the store: the player has deleted a piece, the drop hint is not needed.
    static constexpr const char* kPieceDeletedKey = "RoomPieceDeleted";
    static bool PieceDeletedOnce();
    // Texts: the drop hint, the keys of a selected piece, the keys of the room.
    static constexpr int kDropHintText = 16021, kPieceKeysText = 16022, kRoomKeysText = 16023;
    // Placed characters' records by save ID, as the room shows them.
    using Characters = std::map<int, LocalRoleData>;
    Characters PlacedCharacters() const;
    // Rebuilds the saved room in its order. Characters found in `known` are built from it
    // rather than from their files (undo puts back a doll whose file was deleted meanwhile).
    void CreateRoom(const LocalRoomData& localRoomData, const Characters* known = nullptr);
    // The same over frames, pieces by a frame's time share (the opening); the result is the same.
    engine::Routine CreateRoomOverFrames(LocalRoomData localRoomData);
    // What restoring a saved item came to.
    enum class RestoreResult { Placed, KeptAside, Dropped };
    // Rebuilds one saved item. Unknown kinds and deleted characters are dropped; a character
    // whose file cannot be read and a piece whose picture cannot be had are kept aside: not
    // shown, but written back at their place, as they may come back (a repaired file or
    // install).
    RestoreResult CreateRoomItem(const LocalRoomDataItem& item, const Characters* known = nullptr);
    // The character record of save `id`, or nothing.
    std::optional<LocalRoleData> CreateRoleByData(int id);
    // Places a new decoration, bubble or word of room table row `id`.
    RoomMoveItem* CreateDecoration(RoomMoveType type, int id);
    // Places a character.
    RoomMoveItem* CreateCharacter(const LocalRoleData& record);
    // Removes every placed item and restarts the cascade; the background stays.
    void DeleteAll();
    // Music on or off.
    void SetBGSwitch();
    // The collapse button.
    void Flex();
    // Slides the menu and catalogue in (true) or out.
    void ShowMenu(bool isActive);
    // Shows the delete zone (and hides the screenshot button) while an item is dragged.
    void SetDeleteIcon(bool state);
    // Shows the delete zone while an item is dragged and the menu is shown.
    void ShowDeleteZone();
    // Lights the delete zone while the dragged item is over it (a drop would delete it).
    void LightDeleteZone(bool lit);
    bool DeleteZoneLit() const { return deleteZoneLit_; }
    // Book button placement by whether the air drop box was opened.
    void checkBookBtn();
    // The book's countdown ended: shake the book button.
    void TimeCom();
    // Stops the book button's shake.
    void KillBookAni();
    // Loops the line over the make-up button.
    void H5LineEff();
    // Fixed texts from the language table.
    void InitText();

    // ---- screenshot mode ----
    void ScreenInit();
    void OpenScreen();
    void CloseScreen();
    engine::Routine ScreenClick();
    engine::Routine ShareClick();
    // Writes `doll` alone as a sticker into the pictures folder, says so and shares it.
    engine::Routine StickerClick(LocalRoleData doll);
    // Slides the save / share bar in or out.
    void ShareScreenPanel(bool isActive);

    void Update() override;
    // The room's x: -100 on a narrow screen, 100 left of its background's middle.
    static constexpr float kNarrowRoomX = -100;
    // On a wide screen the room is a stage: its background at the portrait frame's size
    // (1080 x 1920, the canvas height there), in the middle of the space between the menu
    // column and the catalogue, kept inside the screen; a dimmed copy of it fills the sides.
    // Pieces keep their portrait place on the background, so no piece or art is ever cut.
    static constexpr float kStageWidth = 1080, kStageHeight = 1920, kCatalogueWidth = 540;
    // The stage background's x (from the canvas middle) on a canvas `canvasWidth` wide.
    static float WideStageX(float canvasWidth);
    void OnApplicationFocus(bool focus) override;
    void OnDestroy() override;
    const char* TypeName() const override { return "RoomPanel"; }

private:
    engine::Node* Find(const char* path) const;
    // Lays the room out for its screen's shape: the portrait layout or the wide stage.
    void PlaceRoom();
    int placedWide_ = -1;  // the shape PlaceRoom last laid out: -1 none yet, 0 narrow, 1 wide
    float placedWidth_ = 0;
    void Bind(const char* path, std::function<void()> fn);
    // Rebuilds one saved item after `placed` placed ones, keeping aside what CreateRoomItem keeps.
    void RestoreInOrder(const LocalRoomDataItem& item, const Characters* known, size_t& placed);
    RoomMoveItem* Place(const char* templatePath, RoomMoveType type, int saveId);
    engine::Routine BuildCatalogue();
    // Character list entries made per frame while the list fills (after the room shows).
    static constexpr int kCharacterEntriesPerFrame = 8;
    engine::Routine BuildCharacterList();
    // Takes the room as it shows now, to be drawn over the next frames and written; the job
    // is done once the file is written or the picture failed; nullptr without a room view.
    std::shared_ptr<const engine::PictureWriter::Job> Capture();

    int bGID = 0;
    bool destroyed_ = false;
    bool restored_ = false;   // the saved room is on screen: saving may replace it
    bool saveFailed_ = false; // the last save failed (the player was told)
    // Saved characters whose file is there but could not be read, and pieces without a
    // picture: kept in the next save at their place in the order, so a damaged file does
    // not cost the room its doll or its furniture. Clearing the room drops them too.
    std::vector<std::pair<size_t, LocalRoomDataItem>> kept_;
    // Doll files the opening could not read (listed or placed), each once.
    std::set<std::string> unreadableDolls_;
    bool lastCaptureOk_ = false;
    std::vector<std::unique_ptr<RoomGridBodyItem>> bodyItems_;
    std::vector<engine::TweenPtr> slides_;
    engine::Ref<RoomMoveItem> selected_;
    bool keysShown_ = false;  // the key hint is up (keyboard in use)
    int keyHandler_ = 0;
    int pressWatcher_ = 0;  // a press: the pointer is in use, the key hint goes
    // Moves the selection frame onto the selected piece and the key hint in step.
    void ShowSelection();
    // Selects the next (or previous) placed piece, front to back.
    void SelectNext(bool forward);
    // Whether the room's own keys may act: its view shown and no window above it.
    bool TakesKeys() const;
    // Gives the room's keys back (the panel goes).
    void DropKeys();
};

// "mm:ss" of the whole seconds left (minutes may pass 99).
std::string BookCountdownText(float seconds);
// The text told when the room opens: how its file was read and whether dolls could not be
// read (kept aside); 0 when all went well.
int OpeningNotice(LocalDataManager::ReadOutcome room, size_t unreadableDolls);
