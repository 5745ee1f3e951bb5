#pragma once
// The web view of last resort: pages open in the system browser, the panel's frame stays up.
#include <memory>
#include <string>

#include "platform/IUrlOpener.h"
#include "platform/IWebView.h"

namespace platform {

class BrowserWebView : public IWebView {
public:
    explicit BrowserWebView(std::shared_ptr<IUrlOpener> opener) : opener_(std::move(opener)) {}

    void Configure(const WebViewSettings&) override {}
    void Load(const std::string& url) override;
    // Opens the page loaded last, once per Load (showing twice opens no second tab).
    void Show(float fadeSeconds) override;
    void Hide(float) override { active_ = false; }
    // Opens the current page again.
    void Reload() override;
    void SetFrame(const WebViewRect&) override {}
    void Pump(float) override {}
    bool IsActive() const override { return active_; }
    bool IsLoading() const override { return false; }
    bool IsExternal() const override { return true; }
    std::string Title() const override { return {}; }
    std::string Url() const override { return url_; }

private:
    void Open();

    std::shared_ptr<IUrlOpener> opener_;
    std::string url_;
    bool opened_ = false;  // the page of the last Load is in the browser
    bool active_ = false;
};

}  // namespace platform
