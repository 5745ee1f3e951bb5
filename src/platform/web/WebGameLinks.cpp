/*
 * Reads the page's address and opening fragment, and carries share requests to the page and their
 * answers back. Address and fragment are copied at once through a fixed buffer. A share is
 * asynchronous: ShareLink files its callback under a fresh id, the page queues the outcome with
 * that id, and Poll later matches the two and runs the callback. Without regular calls to Poll no
 * callback runs.
 */
#include "platform/web/WebGameLinks.h"

#include <emscripten.h>
#include <spdlog/spdlog.h>

namespace platform::web {

namespace {
// The page bounds fragments and addresses to this (web/page.js).
constexpr int kMaxAddress = 2048;

// clang-format off
EM_JS(int, js_page_address, (char* out, int size), {
    var text = Module.atelierPage ? Module.atelierPage.address() : "";
    if (lengthBytesUTF8(text) + 1 > size) return -1;
    stringToUTF8(text, out, size);
    return 0;
});
EM_JS(int, js_take_fragment, (char* out, int size), {
    var text = Module.atelierPage ? Module.atelierPage.takeFragment() : "";
    if (lengthBytesUTF8(text) + 1 > size) return -1;
    stringToUTF8(text, out, size);
    return 0;
});
EM_JS(void, js_share_link, (int id, const char* url, const char* title), {
    Module.atelierPage.shareLink(id, UTF8ToString(url), UTF8ToString(title));
});
// The next finished share as id * 4 + how, or -1.
EM_JS(int, js_next_shared, (), {
    var p = Module.atelierPage, s = p && p.shared.shift();
    return s ? s[0] * 4 + s[1] : -1;
});
// clang-format on

std::string Read(int (*read)(char*, int)) {
    std::string text(kMaxAddress, '\0');
    // Text over 2047 bytes does not fit with its terminator, so it comes back empty, not cut
    // short.
    if (read(text.data(), kMaxAddress) != 0) return {};
    text.resize(text.find('\0'));
    return text;
}
}  // namespace

std::string WebGameLinks::PageAddress() const { return Read(js_page_address); }

std::string WebGameLinks::TakeOpeningFragment() { return Read(js_take_fragment); }

void WebGameLinks::ShareLink(const std::string& url, const std::string& title, std::function<void(LinkShared)> done) {
    const int id = next_++;
    // Filed before the page is asked, so the answer has a callback to find.
    waiting_[id] = std::move(done);
    js_share_link(id, url.c_str(), title.c_str());
}

void WebGameLinks::Poll() {
    for (int s = js_next_shared(); s >= 0; s = js_next_shared()) {
        // For id 3 and outcome 2 the page sends 14: 14 / 4 is 3, 14 % 4 is 2.
        auto it = waiting_.find(s / 4);
        if (it == waiting_.end()) continue;
        auto done = std::move(it->second);
        // Erased before the callback runs, so each share is answered once and the callback may
        // itself call ShareLink.
        waiting_.erase(it);
        const auto how = static_cast<LinkShared>(s % 4);
        spdlog::info("link: {}", how == LinkShared::Shared     ? "shared"
                                 : how == LinkShared::Copied    ? "copied"
                                 : how == LinkShared::Cancelled ? "share cancelled"
                                                                : "neither shared nor copied");
        if (done) done(how);
    }
}

}  // namespace platform::web
