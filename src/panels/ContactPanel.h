#pragma once
// The contact and welcome window: the maker's community and contact channels, one row each
// (icon, name, link or account). Placed on the title screen it shows itself as a welcome
// window 3 s after creation unless the player silenced it; the menus' contact buttons open
// it at once, in front of the screen they are on. It loads its own view, rows and texts, and destroys itself when closed.
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/motion/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/views/ViewTemplate.h"
#include "panels/ContactData.h"

namespace engine {
class ScrollRect;
class Text;
class World;
}  // namespace engine

// Preference keys of the welcome window (integers, written directly).
namespace contact_keys {
constexpr const char* kWelcomeDay = "welcomeDay";                // day of the month: first read, then "not today"
constexpr const char* kTodayNotTip = "welcomeTodayNotTip";       // 1: not today
constexpr const char* kNeverTip = "welcomeNeverTip";             // 1: never again
constexpr const char* kNotTipDate = "welcomeTodayNotTipDate";    // "yyyy-MM-dd" of "not today"
}  // namespace contact_keys

class ContactPanel : public engine::Behaviour {
public:
    // The live panel (nullptr when none).
    static ContactPanel* Instance;

    int gameName = 0;                          // this app's game (0: common); set on the template
    std::map<int, ContactData> contactDic;     // rows by line number
    std::map<int, ContactLanData> LanguageDic; // texts by ID
    std::vector<std::string> lanStr;           // the language file's lines
    bool isAutoShow = true;                    // the welcome window; false when opened from a menu
    engine::Ref<engine::ScrollRect> scrollRect;  // "ScrollView"
    engine::ViewTemplatePtr go;                // row template "Prefabs/contactItem"
    engine::NodeRef contone;                   // "ScrollView/Viewport/Content"
    engine::RoutineId waitCoroutine = 0;       // the pending show, 0 when none

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "ContactPanel"; }

    // Makes the window visible, lets the list scroll and brings it to the front.
    void ShowPanel();
    // Drops a pending show and destroys the window.
    void ClosePanel();
    // Shows the window 3 s from now.
    void WaitShowPanel();

    // Text `id` of the contact language file ("" when absent).
    std::string Text(int id) const;

    // The welcome rules: true when the welcome window must stay closed today. Reads (and on
    // first read writes) the preference keys.
    static bool WelcomeSilenced(const std::tm& today);
    // "Not today": silences the welcome window for the rest of `today`.
    static void SilenceToday(const std::tm& today);
    // Local date and time; tests replace it.
    static std::function<std::tm()>& Clock();
    // What the clock reads unless replaced: the device's local date and time now.
    static std::tm LocalNow();

    static constexpr const char* kTemplate = "Prefabs/contactPanel";
    static constexpr const char* kRowTemplate = "Prefabs/contactItem";
    static constexpr float kWelcomeDelay = 3.f;
    static constexpr int kCopiedText = 9090;
    static constexpr int kTitleText = 9091;
    static constexpr int kNotTodayText = 9092;
    static constexpr int kNeverText = 9093;
    static constexpr int kLinkCopiedText = 9094;  // the link did not open; its address was copied
    static constexpr int kCopyFailedText = 9095;  // nothing could be copied

private:
    engine::Routine ShowLater();
    void Wire(const char* path, std::function<void()> fn);
    void FillTexts();
};

// One row of the list: icon, name, link text placed by its line count, and the tap.
class ContactItem : public engine::Behaviour {
public:
    // Fills the row view from `data`; `panel` gives the copy toast its text.
    void Init(const ContactData& data, const ContactPanel& panel);
    void OnClickLink();
    const char* TypeName() const override { return "ContactItem"; }

    ContactData data;
    std::string copiedText, linkCopiedText, copyFailedText;

    // Anchored position of the link text and its underline: lower for a two-line link.
    static engine::Vec2 LinkPosition(const std::string& linkName);
};

// Underlines a link text: a line picture as wide as the text (type 1), or a row of "_"
// (type 0); other types draw nothing. Runs once when the view starts.
class UnderLine : public engine::Behaviour {
public:
    engine::Ref<engine::Text> URL;           // the link text
    engine::Ref<engine::Text> URL_UderLine;  // the underscore text
    engine::NodeRef Line_Image;              // the line picture
    int Type = 1;

    void Start() override { SetURLUnderLine(Type); }
    void SetURLUnderLine(int type);
    const char* TypeName() const override { return "UnderLine"; }
};

// The menus' contact button: opens the window at once, without the welcome rules.
struct OpenContactBtn {
    // Creates the window under the scene's "Canvas" (or shows the one already there).
    static ContactPanel* Open(engine::World& world);
};

// Puts the welcome window on the title screen ("CanvasRoot/Canvas/StartPanel") once it is up.
void PlaceWelcomePanel(engine::World& world);
// Lets view templates carry ContactPanel and UnderLine components.
void RegisterContactComponents(engine::World& world);
