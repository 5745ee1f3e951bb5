/*
 * Chooses a web view for each request and swaps a failing embedded one for the system browser
 * while it is in use. The wrapper sends its calls to whichever view is current and remembers the
 * address and visibility, which the browser needs to take over. Wrappers also enter themselves in
 * a shared list that answers the focus questions. That list and the logged-once flag are
 * process-wide and take no lock, so they belong to one thread.
 */
#include "platform/desktop/DesktopWebView.h"

#include <algorithm>
#include <vector>

#include <spdlog/spdlog.h>

#include "platform/desktop/BrowserWebView.h"
#include "platform/fake/FakeWebView.h"

namespace platform {

namespace {

bool& FallbackLogged() {
    static bool logged = false;
    return logged;
}

std::vector<const IWebView*>& LiveEmbedded() {
    static std::vector<const IWebView*> live;
    return live;
}

// The embedded view until it fails, then the browser with the page it was showing.
class FallbackWebView : public IWebView {
public:
    FallbackWebView(std::unique_ptr<IWebView> embedded, std::shared_ptr<IUrlOpener> opener)
        : embedded_(std::move(embedded)), browser_(std::move(opener)) {
        // Holds a plain pointer, which the destructor must take out again or the focus query would
        // call a dead view.
        LiveEmbedded().push_back(this);
    }
    ~FallbackWebView() override {
        auto& live = LiveEmbedded();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
    }
    bool HoldsFocus() const override { return Current().HoldsFocus(); }

    void Configure(const WebViewSettings& s) override { Current().Configure(s); }
    void Load(const std::string& url) override {
        // Kept apart from the view because the embedded one is gone by the time the browser needs
        // the address.
        url_ = url;
        Current().Load(url);
    }
    void Show(float fade) override {
        shown_ = true;
        Current().Show(fade);
    }
    void Hide(float fade) override {
        shown_ = false;
        Current().Hide(fade);
    }
    void Reload() override { Current().Reload(); }
    void SetFrame(const WebViewRect& r) override { Current().SetFrame(r); }
    void Pump(float dt) override {
        Current().Pump(dt);
        if (!embedded_) return;
        // Failure is looked for after the view's own pump, since that is where its events may
        // report one. An empty reason means it still works.
        std::string why = embedded_->Failure();
        if (why.empty()) return;
        LogBrowserFallback(why);
        // From here Current() yields the browser, and this block cannot run again because
        // embedded_ stays null.
        embedded_.reset();
        browser_.Load(url_);
        // A page that was hidden when the engine failed is loaded but not shown.
        if (shown_) browser_.Show(0);
    }
    bool IsActive() const override { return Current().IsActive(); }
    bool IsLoading() const override { return Current().IsLoading(); }
    bool IsExternal() const override { return Current().IsExternal(); }
    std::string LoadError() const override { return Current().LoadError(); }
    std::string Title() const override { return Current().Title(); }
    std::string Url() const override { return Current().Url(); }

private:
    IWebView& Current() { return embedded_ ? *embedded_ : static_cast<IWebView&>(browser_); }
    const IWebView& Current() const { return embedded_ ? *embedded_ : static_cast<const IWebView&>(browser_); }

    std::unique_ptr<IWebView> embedded_;
    BrowserWebView browser_;
    std::string url_;
    bool shown_ = false;
};

}  // namespace

bool AnyEmbeddedWebView() { return !LiveEmbedded().empty(); }

bool EmbeddedWebViewHoldsFocus() {
    for (const IWebView* view : LiveEmbedded())
        if (view->HoldsFocus()) return true;
    return false;
}

void LogBrowserFallback(const std::string& why) {
    if (FallbackLogged()) return;
    FallbackLogged() = true;
    spdlog::warn("web view: {}; pages open in the system browser", why);
}

void ResetBrowserFallbackLog() { FallbackLogged() = false; }

WebViewFactory DesktopWebViewFactory(bool headless, EmbeddedWebViewMaker embedded,
                                     std::shared_ptr<IUrlOpener> opener) {
    return [headless, embedded = std::move(embedded), opener = std::move(opener)]() -> std::unique_ptr<IWebView> {
        if (headless) return std::make_unique<FakeWebView>(true);
        // This reason stands when there is no maker; a maker receives it by reference and can
        // replace it.
        std::string why = "built without an embedded browser engine";
        std::unique_ptr<IWebView> view = embedded ? embedded(why) : nullptr;
        // The opener is copied, not moved, because the factory can be called again for further
        // views.
        if (view) return std::make_unique<FallbackWebView>(std::move(view), opener);
        LogBrowserFallback(why);
        return std::make_unique<BrowserWebView>(opener);
    };
}

}  // namespace platform
