/*
 * Load only remembers an address; the first Show after it, or a Reload, hands it to the system
 * browser.
 */
#include "platform/desktop/BrowserWebView.h"

#include <spdlog/spdlog.h>

namespace platform {

void BrowserWebView::Load(const std::string& url) {
    url_ = url;
    opened_ = false;
}

void BrowserWebView::Show(float) {
    active_ = true;
    if (!opened_) Open();
}

void BrowserWebView::Reload() { Open(); }

void BrowserWebView::Open() {
    if (url_.empty()) return;
    // Set even with no opener, so a repeated Show does not warn again.
    opened_ = true;
    if (!opener_) {
        spdlog::warn("web view: no browser to open {}", url_);
        return;
    }
    opener_->OpenUrl(url_);
}

}  // namespace platform
