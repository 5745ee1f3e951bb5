#pragma once
// The web mini-game window: one of the web portal's two pages (the game list or the
// make-up game) in a web view laid over the panel's "webView" area. While it is open the
// music is silenced and the banner hidden; closing restores the music as it was.
#include <memory>
#include <optional>
#include <string>

#include "core/PanelBase.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Node.h"
#include "platform/IWebView.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class H5GamePanel : public PanelBase {
public:
    static constexpr const char* kName = "H5GamePanel";
    std::string PanelName() const override { return kName; }

    engine::NodeRef webView;                 // "webView": the area the web view covers
    engine::Ref<engine::Button> closeBtn;    // "ban/closeBtn"
    engine::Ref<engine::Button> backBtn;     // "ban/backBtn"
    std::string bodyModel;                   // open parameter 0, unchanged
    bool GameMusic = true;                   // the music switch when the panel opened
    int length = 0;                          // number of open parameters
    std::string m_Url;                       // the address loaded last
    std::unique_ptr<platform::IWebView> m_WebView;

    void OnInit() override;
    // Finds the frame's nodes, wires back and close, remembers the music and silences it.
    engine::Routine Inited() override;
    // para[0] (string): "Game" for the game list, anything else for the make-up game.
    void OnShow(const PanelArgs& para) override;
    // Gives the music back as it was when the panel opened.
    void Destroy(PanelBase* panel, const std::string& name) override;
    // Loads the current page again while the web view is up.
    void OnReLoaded();
    // Keeps the web view over its area and drives it; shows the spinner or the notice.
    void Update() override;
    void OnDestroy() override;

    // Back: the game list again, whichever page was open.
    void OnClickBack();
    // Close: hide the view and close the panel.
    void OnClickClose();
    // Retry on the offline page: the page again, shown once it has loaded.
    void OnClickRetry();
    // The game's own page shown in place of a page that could not load.
    bool OfflineShown() const { return offlineShown_; }

    // The address a page selector stands for.
    static std::string UrlFor(const std::string& model);
    // Makes the web view of each opening (installed at start-up; none: the panel shows its frame only).
    static platform::WebViewFactory& Factory();

    static constexpr float kFadeSeconds = 0.4f;
    static constexpr int kTitleGameList = 12001;
    static constexpr int kTitleMakeUp = 12002;
    static constexpr int kInBrowserText = 12003;
    static constexpr int kLoadingText = 12004;
    static constexpr int kOfflineTitle = 16001;
    static constexpr int kOfflineText = 16002;
    static constexpr int kRetryText = 16003;

private:
    void CreateWebView();
    void LoadAndShow();
    void ShowPageState();
    // Shows or hides the offline page (and its texts in the player's language).
    void ShowOffline(bool on);
    // A page that could not load: the view goes, the offline page comes.
    void WatchLoad();

    engine::Ref<engine::Text> title_;
    engine::Ref<engine::Text> address_;
    engine::Ref<engine::Text> status_;
    engine::NodeRef spinner_;
    engine::TweenPtr spin_;
    std::optional<bool> spinnerOn_;  // what the spinner shows now (unset: as the view was built)
    engine::NodeRef offline_;               // "webView/Offline"
    engine::Ref<engine::Button> retryBtn_;  // "webView/Offline/Retry"
    bool offlineShown_ = false;
    bool retrying_ = false;  // a retried page loads with the view hidden
};
