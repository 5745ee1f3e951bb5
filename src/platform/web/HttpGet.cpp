// HttpGet through the browser's fetch (Emscripten fetch): asynchronous, finished requests are
// picked up by Poll on the main loop, with the desktop's time-out and body limit. The browser
// follows redirects itself and never downgrades a page's https.
#include "platform/desktop/HttpGet.h"

#include <emscripten/fetch.h>
#include <spdlog/spdlog.h>

#include <cstring>
#include <vector>

namespace platform {
namespace {

bool IsHttp(const std::string& url) {
    const auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return scheme == "http" || scheme == "https";
}

}  // namespace

struct HttpGet::Impl {
    emscripten_fetch_t* fetch = nullptr;
    bool finished = false;
    std::size_t maxBody = 0;
    std::vector<std::string> headerStore;
    std::vector<const char*> headerPtrs;

    static void OnDone(emscripten_fetch_t* f) { static_cast<Impl*>(f->userData)->finished = true; }

    void Release() {
        if (fetch) {
            // A running request is aborted; its callbacks never come.
            emscripten_fetch_close(fetch);
            fetch = nullptr;
        }
        finished = false;
    }
};

HttpGet::HttpGet() : impl_(std::make_unique<Impl>()) {}

HttpGet::~HttpGet() { impl_->Release(); }

bool HttpGet::Start(const std::string& url, const HttpGetOptions& options) {
    if (Busy()) return false;
    if (!IsHttp(url)) {
        spdlog::error("http: refusing a request that is not http(s)");
        return false;
    }
    Impl& d = *impl_;
    d.maxBody = options.maxBodyBytes;
    d.headerStore.clear();
    d.headerPtrs.clear();
    for (const std::string& h : options.headers) {
        auto colon = h.find(':');
        if (colon == std::string::npos) continue;
        std::string name = h.substr(0, colon), value = h.substr(colon + 1);
        // A GET carries no body: a content type would only make the browser ask the server
        // first (a CORS preflight) for a header that means nothing here.
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (lower == "content-type") continue;
        while (!value.empty() && value.front() == ' ') value.erase(value.begin());
        d.headerStore.push_back(name);
        d.headerStore.push_back(value);
    }
    for (const auto& s : d.headerStore) d.headerPtrs.push_back(s.c_str());
    d.headerPtrs.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options.timeoutSeconds * 1000);
    attr.requestHeaders = d.headerPtrs.size() > 1 ? d.headerPtrs.data() : nullptr;
    attr.userData = &d;
    attr.onsuccess = &Impl::OnDone;
    attr.onerror = &Impl::OnDone;
    d.finished = false;
    d.fetch = emscripten_fetch(&attr, url.c_str());
    return d.fetch != nullptr;
}

std::optional<HttpResponse> HttpGet::Poll() {
    Impl& d = *impl_;
    if (!d.fetch || !d.finished) return std::nullopt;
    HttpResponse r;
    emscripten_fetch_t* f = d.fetch;
    r.status = f->status;
    if (f->readyState == 4 && f->status != 0) {
        if (f->numBytes > d.maxBody) {
            r.error = "response body larger than " + std::to_string(d.maxBody) + " bytes";
        } else {
            r.completed = true;
            r.body.assign(f->data ? f->data : "", static_cast<std::size_t>(f->numBytes));
        }
    } else {
        // Refused, timed out or blocked by the browser (CORS): no response was received.
        r.status = 0;
        r.error = f->statusText[0] ? f->statusText : "no response";
    }
    d.Release();
    return r;
}

bool HttpGet::Busy() const { return impl_->fetch != nullptr; }

void HttpGet::Cancel() { impl_->Release(); }

}  // namespace platform
