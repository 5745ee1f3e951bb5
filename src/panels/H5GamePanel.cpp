/*
 * Shows a web page inside a game panel. OnShow() picks the address, makes the view if there is
 * none and passes on to LoadAndShow(); after that Update() aligns and pumps the view each frame,
 * lets WatchLoad() react to the outcome and has ShowPageState() bring text and spinner in line.
 * offlineShown_ and retrying_ carry the load state between those steps, and m_Url is the address
 * that a retry repeats. On closing, a view that is still fading moves to a coroutine on another
 * object, because the panel does not live long enough to pump it.
 */
#include "panels/H5GamePanel.h"

#include <spdlog/spdlog.h>

#include "core/EventCenter.h"
#include "core/GameLanuch.h"
#include "core/Helper.h"
#include "core/LaunchHooks.h"
#include "core/PanelController.h"
#include "core/SideWindows.h"
#include "data/CommonData.h"
#include "engine/base/Guard.h"
#include "engine/motion/Ease.h"
#include "engine/motion/TweenShortcuts.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "platform/BuildConfig.h"
#include "services/AnalyticsController.h"

namespace {

std::string LangText(int id) {
    const auto* row = CommonData::Instance().LanguageData.find(id);
    return row ? row->text : std::string();
}

// "https://host/path?q" -> "host/path?q": what an address bar shows.
std::string ShownAddress(const std::string& url) {
    auto p = url.find("://");
    return p == std::string::npos ? url : url.substr(p + 3);
}

// A closed panel's view finishes its fade-out on the start-up component, then goes.
engine::Routine FadeOutAndDrop(std::shared_ptr<platform::IWebView> view) {
    // At 1/60 s a frame, the 0.4 s fade takes about 24 pumps. The coroutine holds its own
    // shared_ptr, so the view lives until the loop ends.
    for (float t = 0; t < H5GamePanel::kFadeSeconds;) {
        co_await engine::NextFrame{};
        float dt = engine::World::Current() ? engine::World::Current()->time().deltaTime : 1.f / 60.f;
        t += dt;
        view->Pump(dt);
    }
}

}  // namespace

// One static maker serves all panels; CreateWebView() copes with it being empty.
platform::WebViewFactory& H5GamePanel::Factory() {
    static platform::WebViewFactory factory;
    return factory;
}

// The match is exact: "Game" gives the list, while "game" or an empty selector gives the make-up
// page. The configuration is read on each call, so a replaced one counts from the next opening or
// Back.
std::string H5GamePanel::UrlFor(const std::string& model) {
    const auto& build = platform::CurrentBuildConfig();
    return model == "Game" ? build.webGameListUrl : build.webGameUrl;
}

void H5GamePanel::OnInit() {
    PanelBase::OnInit();
    SideWindows::Opened(this);
    PanelPath = "Panel/H5GamePanel";
    panelOrder = PanelOrder::CanvasWindows;
    cacheType = CacheType::RealTime;
    isLoading = true;
}

engine::Routine H5GamePanel::Inited() {
    // The base routine has to finish before the lookups below. Each button is checked for null, so
    // a view without one of them still opens, just without that action.
    co_await PanelBase::Inited();
    webView = FindInView("webView");
    closeBtn = ViewComponent<engine::Button>("ban/closeBtn");
    backBtn = ViewComponent<engine::Button>("ban/backBtn");
    if (auto* b = closeBtn.get()) b->AddListener([this] { OnClickClose(); });
    if (auto* b = backBtn.get()) b->AddListener([this] { OnClickBack(); });
    title_ = ViewComponent<engine::Text>("ban/Ribbon/Title");
    address_ = ViewComponent<engine::Text>("webView/Address/Text");
    status_ = ViewComponent<engine::Text>("webView/Placeholder/Status");
    spinner_ = FindInView("webView/Placeholder/Spinner");
    offline_ = FindInView("webView/Offline");
    retryBtn_ = ViewComponent<engine::Button>("webView/Offline/Retry");
    if (auto* b = retryBtn_.get()) b->AddListener([this] { OnClickRetry(); });
    ShowOffline(false);
    // Read before the broadcast, so GameMusic holds the setting from before this panel silenced
    // anything; Destroy() broadcasts it back.
    GameMusic = CommonData::Instance().GameData().MusicSwitch();
    EventCenter::Broadcast(EventType::Music, false);
}

void H5GamePanel::OnShow(const PanelArgs& para) {
    PanelBase::OnShow(para);
    if (auto& hide = LaunchHooks::Instance().hideBanner) engine::Guard("hide banner", hide);
    bodyModel = PanelArg<std::string>(para, 0).value_or("");
    length = int(para.size());
    m_Url = UrlFor(bodyModel);
    if (m_Url.empty()) spdlog::warn("H5GamePanel: the build configuration has no address for \"{}\"", bodyModel);
    if (auto* t = title_.get()) t->text = LangText(bodyModel == "Game" ? kTitleGameList : kTitleMakeUp);
    // A second open while the panel is up loads the new page into the same view.
    if (!m_WebView) CreateWebView();
    LoadAndShow();
}

void H5GamePanel::CreateWebView() {
    auto& factory = Factory();
    // An empty factory and a factory that returns null end the same way: m_WebView stays null, the
    // other methods check for that, and the next OnShow() tries again.
    m_WebView = factory ? factory() : nullptr;
    if (!m_WebView) {
        spdlog::warn("H5GamePanel: no web view on this platform; the frame shows without a page");
        return;
    }
    platform::WebViewSettings s;
    s.fileAccess = true;
    s.fileAccessFromFileUrls = true;
    s.wideViewPort = true;
    s.loadWithOverview = true;
    s.javaScript = true;
    s.spinnerWhileLoading = true;
    m_WebView->Configure(s);
}

void H5GamePanel::LoadAndShow() {
    if (address_) address_->text = ShownAddress(m_Url);
    // Clearing the offline state also restarts WatchLoad(), which ignores the view while that
    // state is set. Dropping retrying_ cancels a pending retry, since this load shows the view at
    // once.
    ShowOffline(false);
    retrying_ = false;
    if (!m_WebView) return ShowPageState();
    m_WebView->Load(m_Url);
    m_WebView->Show(kFadeSeconds);
    ShowPageState();
}

void H5GamePanel::OnClickRetry() {
    if (!m_WebView) return;
    spdlog::info("H5GamePanel: trying {} again", m_Url);
    ShowOffline(false);
    // Hidden until it has loaded: a second failure must not flash the engine's blank page.
    retrying_ = true;
    m_WebView->Load(m_Url);
    ShowPageState();
}

void H5GamePanel::WatchLoad() {
    // The offlineShown_ test keeps one failure from being handled and logged again on every frame.
    // An external page is not watched at all.
    if (!m_WebView || m_WebView->IsExternal() || offlineShown_) return;
    std::string why = m_WebView->LoadError();
    if (!why.empty()) {
        spdlog::warn("H5GamePanel: the page could not be loaded: {}; showing the offline page", why);
        retrying_ = false;
        m_WebView->Hide(0);
        ShowOffline(true);
        return;
    }
    // Reached only without an error, so a finished retry fades in here, while a failed one has
    // already gone back to the offline page above.
    if (retrying_ && !m_WebView->IsLoading()) {
        retrying_ = false;
        m_WebView->Show(kFadeSeconds);
    }
}

void H5GamePanel::ShowOffline(bool on) {
    // Set before the node check, so the load logic works the same for a view that has no offline
    // node.
    offlineShown_ = on;
    engine::Node* page = offline_.get();
    if (!page) return;
    if (on) {
        auto say = [&](const char* path, int id) {
            if (auto* t = ViewComponent<engine::Text>(path)) t->text = LangText(id);
        };
        say("webView/Offline/Title", kOfflineTitle);
        say("webView/Offline/Message", kOfflineText);
        say("webView/Offline/Retry/Text", kRetryText);
    }
    page->SetActive(on);
}

void H5GamePanel::OnClickBack() {
    // bodyModel keeps the selector of the opening, so address and title are set directly here.
    // Retry uses m_Url and therefore repeats the list, not the page left behind.
    m_Url = UrlFor("Game");
    AnalyticsController::Instance().Send("ui_open", "ui_name", std::string("return"));
    if (auto* t = title_.get()) t->text = LangText(kTitleGameList);
    LoadAndShow();
}

void H5GamePanel::OnClickClose() {
    // Hiding comes before Close(): OnDestroy() recognises a fading view by its no longer being
    // active.
    if (m_WebView) m_WebView->Hide(kFadeSeconds);
    AnalyticsController::Instance().Send("ui_open", "ui_name", std::string("close"));
    PanelController::Instance().Close(kName);
}

void H5GamePanel::OnReLoaded() {
    // A hidden view is left alone, so a page that failed stays behind the offline page until
    // Retry.
    if (m_WebView && m_WebView->IsActive() && enabled) m_WebView->Reload();
}

void H5GamePanel::Update() {
    if (!m_WebView) return;
    if (engine::Node* area = webView.get()) {
        // Layout is brought up to date first, so the rectangle belongs to this frame. Adding 0.5
        // before the cast rounds to the nearest pixel: 10.6 becomes 11 and 10.4 becomes 10.
        GetWorld().LayoutNow();
        engine::Rect r = area->ScreenRect();
        m_WebView->SetFrame({int(r.x + 0.5f), int(r.y + 0.5f), int(r.w + 0.5f), int(r.h + 0.5f)});
    }
    m_WebView->Pump(GetWorld().time().deltaTime);
    // WatchLoad() may change offlineShown_, which ShowPageState() reads, so this order updates the
    // spinner in the same frame.
    WatchLoad();
    ShowPageState();
}

void H5GamePanel::ShowPageState() {
    bool external = m_WebView && m_WebView->IsExternal();
    bool loading = m_WebView && !external && !offlineShown_ && m_WebView->IsLoading();
    if (auto* t = status_.get()) {
        std::string text = external ? LangText(kInBrowserText) : loading ? LangText(kLoadingText) : std::string();
        if (t->text != text) t->text = text;
    }
    engine::Node* spinner = spinner_.get();
    // spinnerOn_ starts unset and so differs from both true and false: the first call always
    // applies the state, later ones only a change. Without this the rotation would restart every
    // frame.
    if (!spinner || spinnerOn_ == std::optional<bool>(loading)) return;
    spinnerOn_ = loading;
    Helper::SetActive(spinner, loading);
    if (spin_) spin_->Kill();
    spin_ = nullptr;
    if (loading) {
        // A full turn in 1.2 s is 300 degrees a second; linear easing keeps the speed even from
        // one loop to the next.
        spin_ = engine::DOLocalRotate(*spinner, {0, 0, -360}, 1.2f, engine::RotateMode::FastBeyond360);
        spin_->SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Incremental);
    }
}

void H5GamePanel::Destroy(PanelBase* panel, const std::string& name) {
    spdlog::info("H5GamePanel: closed; music {}", GameMusic ? "back on" : "stays off");
    EventCenter::Broadcast(EventType::Music, GameMusic);
    SideWindows::Closed(this);
    PanelBase::Destroy(panel, name);
}

void H5GamePanel::OnDestroy() {
    SideWindows::Closed(this);
    if (spin_) spin_->Kill();
    spin_ = nullptr;
    // Closing hid the view with a fade: let it end where the panel cannot.
    if (m_WebView && !m_WebView->IsActive() && !m_WebView->IsExternal()) {
        if (GameLanuch* host = GameLanuch::instance; host && !host->destroyed) {
            host->StartCoroutine(FadeOutAndDrop(std::shared_ptr<platform::IWebView>(std::move(m_WebView))));
        }
    }
    m_WebView.reset();
}
