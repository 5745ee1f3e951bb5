/*
 * Runs a window that is built hidden, fills itself from text resources, then shows itself after a
 * delay or at once on request. Awake hides it and wires its buttons; Start loads rows and texts,
 * builds the list and, for an automatic window, lets the stored preferences choose between closing
 * and waiting. A menu opening reuses the live panel through the static Instance, cancels its wait
 * and shows it directly. Rows copy what they need from the panel when built, so texts must be
 * loaded before them. RegisterContactComponents has to run before any template carrying these
 * components is instantiated.
 */
#include "panels/ContactPanel.h"

#include <algorithm>
#include <cstdio>

#include <spdlog/spdlog.h>

#include "core/Helper.h"
#include "core/PanelController.h"
#include "core/SideWindows.h"
#include "core/ToastTip.h"
#include "core/Tools.h"
#include "data/LanguageCode.h"
#include "data/LanguageManager.h"
#include "data/LocalPrefs.h"
#include "engine/assets/SpriteLibrary.h"
#include "engine/base/Resources.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/views/ViewJson.h"

ContactPanel* ContactPanel::Instance = nullptr;

namespace {

constexpr const char* kRowsResource = "Data/commune";

// A preference read that stores `initial` the first time; that first read gives 0.
int ReadOrInit(const char* key, int initial) {
    // A first read returns 0 whatever was stored: with today's day 14 as `initial`, the first call
    // stores 14 and gives 0, the next gives 14.
    auto& prefs = LocalPrefs::Instance();
    if (!prefs.HasKey(key)) {
        prefs.SetInt(key, initial);
        return 0;
    }
    return prefs.GetInt(key, 0);
}

std::string DateText(const std::tm& t) {
    // Room for any int in each field, so no date is ever cut short.
    char buf[40];
    // tm counts years from 1900 and months from 0, so tm_year 125, tm_mon 0, tm_mday 5 becomes
    // "2025-01-05".
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return buf;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The index runs one past the last character so that the final line is stored too: "a\nb"
    // gives two lines, "a\n" gives "a" and "", and an empty text gives one empty line. Carriage
    // returns stay in the lines.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

template <class T>
T* ComponentAt(engine::Node& root, const char* path) {
    engine::Node* n = root.Find(path);
    // Null stands for a missing node as well as for a node without a T, so callers need one check
    // for both.
    return n ? n->GetComponent<T>() : nullptr;
}

}  // namespace

// ---- welcome rules ----

std::tm ContactPanel::LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::function<std::tm()>& ContactPanel::Clock() {
    // Returned by reference, so assigning to Clock() replaces the time source for later calls;
    // reading the time takes a second pair of parentheses, Clock()().
    static std::function<std::tm()> clock = LocalNow;
    return clock;
}

bool ContactPanel::WelcomeSilenced(const std::tm& today) {
    using namespace contact_keys;
    // All three keys are read before any decision, so each one exists after the first call. On
    // that call both flags come back 0 and the window is allowed.
    int never = ReadOrInit(kNeverTip, 0);
    int notToday = ReadOrInit(kTodayNotTip, 0);
    int day = ReadOrInit(kWelcomeDay, today.tm_mday);
    if (never == 1) return true;
    if (notToday != 1) return false;
    // The day of the month alone would match again a month later, so the full date must agree as
    // well: silenced on 2025-01-05, the window stays closed that day but may show on 2025-02-05.
    auto& prefs = LocalPrefs::Instance();
    if (day == today.tm_mday && prefs.GetString(kNotTipDate, "") == DateText(today)) return true;
    // "Not today" was said on an earlier day: that day is over.
    prefs.SetInt(kTodayNotTip, 0);
    return false;
}

void ContactPanel::SilenceToday(const std::tm& today) {
    using namespace contact_keys;
    auto& prefs = LocalPrefs::Instance();
    // WelcomeSilenced demands the flag, the day and the date together; leaving one of them stale
    // would let the window show again today.
    prefs.SetInt(kTodayNotTip, 1);
    prefs.SetInt(kWelcomeDay, today.tm_mday);
    prefs.SetString(kNotTipDate, DateText(today));
}

// ---- life ----

void ContactPanel::Awake() {
    Instance = this;
    engine::Node& root = GetNode();
    root.SetActive(true);
    // The node stays active and is hidden by zero scale, its canvas group and a disabled scroll
    // view; ShowPanel has to undo all three.
    root.rect().localScale = {0, 0, 1};
    // Hidden through its canvas group too, so nothing of it takes a press while it waits.
    Helper::SetActive(&root, false);
    scrollRect = ComponentAt<engine::ScrollRect>(root, "ScrollView");
    if (auto* s = scrollRect.get()) s->enabled = false;
    else spdlog::warn("ContactPanel: the view has no ScrollView");

    Wire("nextText", [this] {
        SilenceToday(Clock()());
        ClosePanel();
    });
    Wire("neverText", [this] {
        LocalPrefs::Instance().SetInt(contact_keys::kNeverTip, 1);
        ClosePanel();
    });
    Wire("closeBtn", [this] { ClosePanel(); });
}

void ContactPanel::Wire(const char* path, std::function<void()> fn) {
    // A button absent from the view costs only its own action: it is logged and the rest of the
    // window still works.
    if (auto* b = ComponentAt<engine::Button>(GetNode(), path)) b->AddListener(std::move(fn));
    else spdlog::warn("ContactPanel: the view has no button {}", path);
}

void ContactPanel::Start() {
    engine::World& world = GetWorld();
    if (auto text = engine::LoadTextResource(world.AssetsDir(), kRowsResource)) {
        contactDic = ParseContactRows(*text, kRowsResource);
    } else {
        spdlog::warn("ContactPanel: no {}; the list is empty", kRowsResource);
    }
    go = world.templates().Load(kRowTemplate);
    contone = GetNode().Find("ScrollView/Viewport/Content");

    int code = LanguageManager::Instance().LanguageCode();
    // Any language code other than the Chinese ones below keeps group 2 and the English file. The
    // group filters the rows and the file supplies the texts, so both must be switched together.
    int country = 2;
    const char* languageFile = "Data/language_English";
    if (code == language_code::kChineseSimplified || code == language_code::kChinese) {
        country = 1;
        languageFile = "Data/language_Chinese";
    } else if (code == language_code::kChineseTraditional) {
        country = 3;
        languageFile = "Data/language_ChineseTraditional";
    }
    if (auto text = engine::LoadTextResource(world.AssetsDir(), languageFile)) {
        lanStr = SplitLines(*text);
        LanguageDic = ParseContactTexts(*text, languageFile);
    } else {
        spdlog::warn("ContactPanel: no {}", languageFile);
    }
    // Needs LanguageDic filled, as do the rows below, whose Init copies its toast texts from it.
    FillTexts();

    engine::Node* content = contone.get();
    if (!go || !content) {
        spdlog::warn("ContactPanel: no row template or list content; the list is empty");
    } else {
        // The map is ordered by line number, so the rows appear in the order of the data file. A
        // row that cannot be built is left out without ending the list.
        for (const auto& [line, row] : contactDic) {
            if (!ShowsContactRow(row, country, gameName)) continue;
            engine::NodePtr view = world.templates().Instantiate(*go, content);
            if (!view) continue;
            view->AddComponent<ContactItem>()->Init(row, *this);
        }
    }

    // A window opened from a menu stops here, so the stored "not today" and "never" answers cannot
    // close it.
    if (!isAutoShow) return;
    if (WelcomeSilenced(Clock()())) {
        ClosePanel();
        return;
    }
    WaitShowPanel();
}

void ContactPanel::FillTexts() {
    const std::pair<const char*, int> labels[] = {
        {"Title/Text", kTitleText}, {"nextText/Text", kNotTodayText}, {"neverText/Text", kNeverText}};
    for (auto [path, id] : labels) {
        // An id missing from the language file gives "", which blanks the label instead of leaving
        // the template's wording.
        if (auto* t = ComponentAt<engine::Text>(GetNode(), path)) t->text = Text(id);
    }
    // The two answers side by side read as a pair: both at the size the longer one fits at.
    auto* notToday = ComponentAt<engine::Text>(GetNode(), "nextText/Text");
    auto* never = ComponentAt<engine::Text>(GetNode(), "neverText/Text");
    if (notToday && never) {
        // Measured after the loop above has set the texts, since the fitted size depends on them.
        // Fitted sizes of 30 and 24 put both labels at 24.
        const int size = std::min(notToday->FittedSize(), never->FittedSize());
        notToday->fontSize = never->fontSize = size;
    }
}

std::string ContactPanel::Text(int id) const {
    auto it = LanguageDic.find(id);
    return it == LanguageDic.end() ? std::string() : it->second.text;
}

void ContactPanel::OnDestroy() {
    // Awake overwrites Instance unconditionally, so a newer panel may hold it by now; clearing it
    // without the check would lose that one. The Closed call below also covers destruction that
    // did not go through ClosePanel.
    if (Instance == this) Instance = nullptr;
    SideWindows::Closed(this);
}

void ContactPanel::ShowPanel() {
    SideWindows::Opened(this);
    engine::Node& root = GetNode();
    root.rect().localScale = {1, 1, 1};
    Helper::SetActive(&root, true);
    if (auto* s = scrollRect.get()) s->enabled = true;
    root.SetAsLastSibling();
}

void ContactPanel::ClosePanel() {
    // The pending show is dropped first, so it cannot bring up a window that is going away.
    // Destroy comes last, and the callers here do nothing with the panel afterwards.
    if (waitCoroutine) StopCoroutine(waitCoroutine);
    waitCoroutine = 0;
    SideWindows::Closed(this);
    GetNode().Destroy();
}

void ContactPanel::WaitShowPanel() {
    // Restarting replaces the earlier wait, so at most one show is pending and the delay counts
    // from the latest call.
    if (waitCoroutine) StopCoroutine(waitCoroutine);
    waitCoroutine = StartCoroutine(ShowLater());
}

engine::Routine ContactPanel::ShowLater() {
    // After the delay the open windows are checked once per frame, so the wait has no upper limit:
    // with another window open from second 2 to second 10, the welcome shows just after second 10.
    // Closing the panel or opening it from a menu ends the wait early.
    co_await engine::Seconds{kWelcomeDelay};
    // One window at a time: a window that came first (the cross-promotion screen of a
    // returning player, say) is closed before the welcome shows.
    while (PanelController::Instance().AnyOpenOn(PanelOrder::CanvasWindows)) co_await engine::NextFrame{};
    // Cleared before showing, so a later ClosePanel does not try to stop a routine that has
    // already run its course.
    waitCoroutine = 0;
    ShowPanel();
}

// ---- rows ----

engine::Vec2 ContactItem::LinkPosition(const std::string& linkName) {
    // Any line break selects the lower place, 20 units down, however many lines follow.
    return linkName.find('\n') != std::string::npos ? engine::Vec2{235, -58} : engine::Vec2{235, -38};
}

void ContactItem::Init(const ContactData& row, const ContactPanel& panel) {
    // Row and toast texts are copied, so a later tap needs neither the panel nor its maps.
    data = row;
    copiedText = panel.Text(ContactPanel::kCopiedText);
    linkCopiedText = panel.Text(ContactPanel::kLinkCopiedText);
    copyFailedText = panel.Text(ContactPanel::kCopyFailedText);
    engine::Node& root = GetNode();
    if (auto* icon = ComponentAt<engine::Image>(root, "icon")) {
        icon->sprite = GetWorld().sprites().Resolve("res:Sprite/" + row.icon);
        // A missing picture leaves the icon empty rather than a blank tile.
        icon->enabled = icon->sprite != nullptr;
    }
    if (auto* name = ComponentAt<engine::Text>(root, "nameText")) name->text = row.socialname;
    // One position serves both the link text and its underline, which keeps them together for
    // one-line and two-line links.
    engine::Vec2 at = LinkPosition(row.linkName);
    if (engine::Node* link = root.Find("urlNameText")) {
        link->rect().anchoredPosition = at;
        if (auto* t = link->GetComponent<engine::Text>()) t->text = row.linkName;
        if (auto* b = link->GetComponent<engine::Button>()) b->AddListener([this] { OnClickLink(); });
    }
    if (engine::Node* line = root.Find("underLine")) line->rect().anchoredPosition = at;
}

void ContactItem::OnClickLink() {
    // Gives false both without a clipboard and when the clipboard refuses the text, so the toast
    // reports a copy only if it happened.
    auto copy = [](const std::string& text) {
        auto& clipboard = Tools::Instance().clipboard;
        if (clipboard && clipboard->SetText(text)) return true;
        spdlog::warn("ContactItem: \"{}\" could not be copied{}", text, clipboard ? "" : " (no clipboard)");
        return false;
    };
    auto toast = [](const std::string& text) { PanelController::Instance().Open<ToastTip>({ToastType::Text, text}); };
    if (data.formLink) {
        // An opened link needs no toast. If opening fails, the address is copied and text 9094
        // shown, or 9095 when the copy fails too.
        if (Tools::Instance().OpenUrl(data.arriveLink)) return;
        // The player still gets the address, and is told what happened.
        toast(copy(data.arriveLink) ? linkCopiedText : copyFailedText);
        return;
    }
    toast(copy(data.linkName) ? copiedText : copyFailedText);
}

// ---- underline ----

void UnderLine::SetURLUnderLine(int type) {
    engine::Text* url = URL.get();
    if (!url) return;
    if (type == 1) {
        // Only the width follows the text; the picture keeps its own height.
        if (engine::Node* line = Line_Image.get()) line->SetSize({url->PreferredWidth(), line->Size().y});
    } else if (type == 0) {
        engine::Text* under = URL_UderLine.get();
        if (!under) return;
        // Reset to a single underscore first, because its preferred width is the unit the count is
        // worked out from.
        under->text.assign(1, '_');
        int n = Tools::UnderlineCount(url->PreferredWidth(), under->PreferredWidth());
        // One underscore is already there, so a count of 8 appends 7. Counts below 2 leave the
        // single one, and the check keeps n - 1 from wrapping around as a size_t.
        if (n >= 2) under->text.append(size_t(n - 1), '_');
    }
}

// ---- opening ----

namespace {

ContactPanel* CreateUnderCanvas(engine::World& world) {
    engine::Node* canvas = world.Find("CanvasRoot/Canvas");
    if (!canvas) {
        spdlog::error("ContactPanel: the scene has no CanvasRoot/Canvas");
        return nullptr;
    }
    engine::NodePtr view = world.templates().Instantiate(ContactPanel::kTemplate, canvas);
    // The component must sit on the view's root node. A view built without it is destroyed again,
    // so no dead window stays under the canvas.
    ContactPanel* panel = view ? view->GetComponent<ContactPanel>() : nullptr;
    if (!panel) {
        spdlog::error("ContactPanel: \"{}\" could not be built", ContactPanel::kTemplate);
        if (view) view->Destroy();
    }
    return panel;
}

}  // namespace

ContactPanel* OpenContactBtn::Open(engine::World& world) {
    // Instance is cleared only in OnDestroy, so it can still point to a panel whose node is
    // already marked destroyed; such a panel is not reused.
    ContactPanel* panel = ContactPanel::Instance;
    // One window at a time: a welcome window still waiting becomes the opened one.
    if (panel && panel->GetNode().IsDestroyed()) panel = nullptr;
    if (!panel) panel = CreateUnderCanvas(world);
    if (!panel) return nullptr;
    // Set before a new panel's Start has read it, this skips the welcome rules; for a panel
    // already waiting, stopping the routine below does the same job.
    panel->isAutoShow = false;
    if (panel->waitCoroutine) panel->StopCoroutine(panel->waitCoroutine);
    panel->waitCoroutine = 0;
    panel->ShowPanel();
    return panel;
}

namespace {

// Puts the welcome window on the title screen as soon as that screen exists, then goes.
class WelcomePlacer : public engine::Behaviour {
public:
    void Update() override {
        // Looked up on every update until the title screen appears. The panel then keeps its
        // default isAutoShow, so its own Start applies the welcome rules.
        engine::Node* title = GetWorld().Find(kTitleScreen);
        if (!title) return;
        engine::NodePtr view = GetWorld().templates().Instantiate(ContactPanel::kTemplate, title);
        if (!view || !view->GetComponent<ContactPanel>()) {
            spdlog::error("ContactPanel: the welcome window \"{}\" could not be built", ContactPanel::kTemplate);
            if (view) view->Destroy();
        }
        // Reached after success and failure alike, so a template that cannot be built is tried
        // once, not every frame.
        GetNode().DestroyComponent(this);
    }
    const char* TypeName() const override { return "WelcomePlacer"; }
    static constexpr const char* kTitleScreen = "CanvasRoot/Canvas/StartPanel";
};

}  // namespace

void PlaceWelcomePanel(engine::World& world) {
    engine::Node* root = world.Find("CanvasRoot");
    if (!root) {
        spdlog::error("ContactPanel: no CanvasRoot for the welcome window");
        return;
    }
    // The placer sits on CanvasRoot because the title screen below it may not exist yet.
    root->AddComponent<WelcomePlacer>();
}

void RegisterContactComponents(engine::World& world) {
    auto& factory = world.templates().factory();
    factory.Register("ContactPanel", [](engine::Node& n, const nlohmann::json& p, engine::BuildContext&) {
        // The property is set after the component is added, so it is meant for Start, which
        // filters the rows by it, and not for Awake.
        n.AddComponent<ContactPanel>()->gameName = engine::view::Get(p, "gameName", 0);
    });
    factory.Register("UnderLine", [](engine::Node& n, const nlohmann::json& p, engine::BuildContext& ctx) {
        auto* u = n.AddComponent<UnderLine>();
        u->Type = engine::view::Get(p, "Type", 1);
        // The paths name child nodes, which are certain to exist only once the whole instance is
        // built. The properties are captured by copy because this runs after the builder has
        // returned.
        ctx.Later([u, &n, p] {
            auto text = [&](const char* key) -> engine::Text* {
                engine::Node* t = p.contains(key) ? n.Find(p[key].get<std::string>()) : nullptr;
                return t ? t->GetComponent<engine::Text>() : nullptr;
            };
            // A missing key, node or Text component leaves the reference null, and SetURLUnderLine
            // then draws nothing.
            u->URL = text("URL");
            u->URL_UderLine = text("URL_UderLine");
            if (p.contains("Line_Image")) u->Line_Image = n.Find(p["Line_Image"].get<std::string>());
        });
    });
}
