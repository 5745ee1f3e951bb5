#pragma once
// An embedded web page laid over the game: what the web mini-game panel needs of the
// platform's web view. Everything runs on the main loop; Pump is called once per frame.
#include <functional>
#include <memory>
#include <string>

namespace platform {

// What a page may do; the panel turns all of these on.
struct WebViewSettings {
    bool fileAccess = false;              // file:// pages may load
    bool fileAccessFromFileUrls = false;  // a file:// page may read other files
    bool wideViewPort = false;            // honour the page's viewport meta tag
    bool loadWithOverview = false;        // start zoomed out to the page width
    bool javaScript = false;
    bool spinnerWhileLoading = false;     // a busy indicator over the page while it loads
};

// A rectangle in the game window's pixels (origin top left, y down).
struct WebViewRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WebViewRect&) const = default;
};

class IWebView {
public:
    virtual ~IWebView() = default;
    // Applied to every page loaded afterwards.
    virtual void Configure(const WebViewSettings& settings) = 0;
    // Starts loading `url` (replacing the current page); the view keeps its visibility.
    virtual void Load(const std::string& url) = 0;
    // Fades the view in or out over `fadeSeconds` (0: at once).
    virtual void Show(float fadeSeconds) = 0;
    virtual void Hide(float fadeSeconds) = 0;
    // Loads the current page again.
    virtual void Reload() = 0;
    // The reference rectangle the view covers; called whenever it may have moved.
    virtual void SetFrame(const WebViewRect& rect) = 0;
    // Advances page loading, fades and placement; `dt` is the frame's game time.
    virtual void Pump(float dt) = 0;

    // Shown (or fading in) and able to take input.
    virtual bool IsActive() const = 0;
    // A page is being loaded.
    virtual bool IsLoading() const = 0;
    // The page shows outside the game (in the system browser), not over the panel.
    virtual bool IsExternal() const { return false; }
    // Why the view can no longer show pages (its engine died, say); "" while it can.
    virtual std::string Failure() const { return {}; }
    // Why the page asked for last could not be loaded (no network, a host that does not
    // resolve, a server that is down), in the engine's own words for the log; "" while it
    // loads or once it has loaded. A new Load or Reload clears it.
    virtual std::string LoadError() const { return {}; }
    // The keyboard focus is in the page: its window is the one the player types into.
    virtual bool HoldsFocus() const { return false; }
    // Title of the loaded page ("" while none).
    virtual std::string Title() const = 0;
    // Address last asked for.
    virtual std::string Url() const = 0;
};

// Makes a new view each time a panel opens; may return nullptr when none can be made.
using WebViewFactory = std::function<std::unique_ptr<IWebView>()>;

}  // namespace platform
