/*
 * Runs one HTTP transfer at a time on a curl multi handle, advanced by whoever calls Poll().
 * Start() checks the scheme, sets up an easy handle and gives the transfer its first push; later
 * polls move it on until curl reports it done. The presence of the easy handle is the busy state:
 * finishing, cancelling and destruction all go through Release(), which clears it and makes room
 * for the next Start().
 */
#include "platform/desktop/HttpGet.h"

#include <curl/curl.h>
#include <spdlog/spdlog.h>

namespace platform {
namespace {

// curl_global_init is not thread-safe and must run once before any handle exists.
void GlobalInitOnce() {
    // Initialisation of a local static runs once even if several threads arrive together; the
    // others wait for it.
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

// "http" or "https" for the address, empty for any other scheme.
std::string SchemeOf(const std::string& url) {
    const auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return scheme == "http" || scheme == "https" ? scheme : std::string{};
}

}  // namespace

// Curl keeps raw pointers to this object, its header list and its error buffer during a transfer,
// so it lives on the heap at a fixed address.
struct HttpGet::Impl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Appends a chunk; refusing it (returning less) makes curl abort the transfer.
    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        const size_t n = size * count;
        // Tested before appending, so the body never exceeds the limit: with a limit of 10 and 8
        // bytes held, a chunk of 2 fits and one of 3 is refused.
        if (self->body.size() + n > self->maxBody) {
            self->tooLarge = true;
            return 0;
        }
        self->body.append(data, n);
        return n;
    }

    // The easy handle must leave the multi handle before its cleanup, and the headers are freed
    // last because curl uses the list without copying it. Nulling the pointers makes a second call
    // harmless.
    void Release() {
        if (easy) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            easy = nullptr;
        }
        if (headers) {
            curl_slist_free_all(headers);
            headers = nullptr;
        }
    }
};

HttpGet::HttpGet() : impl_(std::make_unique<Impl>()) {
    GlobalInitOnce();
    impl_->multi = curl_multi_init();
}

HttpGet::~HttpGet() {
    impl_->Release();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

bool HttpGet::Start(const std::string& url, const HttpGetOptions& options) {
    if (Busy() || !impl_->multi) return false;
    const std::string scheme = SchemeOf(url);
    if (scheme.empty()) {
        spdlog::error("http: refusing a request that is not http(s)");
        return false;
    }
    Impl& d = *impl_;
    d.easy = curl_easy_init();
    if (!d.easy) return false;
    d.body.clear();
    d.tooLarge = false;
    d.maxBody = options.maxBodyBytes;
    d.errorBuffer[0] = '\0';
    for (const std::string& h : options.headers) d.headers = curl_slist_append(d.headers, h.c_str());

    CURL* e = d.easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, d.headers);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Follow a few redirects, never to another scheme (no https -> http downgrade).
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, options.maxRedirects);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, scheme.c_str());
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, options.timeoutSeconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, options.timeoutSeconds);
    // Stops a body whose announced length is too large before it is downloaded; Write() catches
    // those that announce none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A cancelled or abandoned request (the game quitting) does not wait for a name lookup
    // still running in curl's resolver thread: the thread is left to finish on its own.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &d);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, d.errorBuffer);
    if (curl_multi_add_handle(d.multi, e) != CURLM_OK) {
        d.Release();
        return false;
    }
    int running = 0;
    // Gets the transfer moving at once. Even if it ends here, its outcome waits in the queue for
    // Poll().
    curl_multi_perform(d.multi, &running);
    return true;
}

std::optional<HttpResponse> HttpGet::Poll() {
    Impl& d = *impl_;
    if (!d.easy) return std::nullopt;
    int running = 0;
    curl_multi_perform(d.multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(d.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE || msg->easy_handle != d.easy) continue;
        HttpResponse r;
        const CURLcode code = msg->data.result;
        curl_easy_getinfo(d.easy, CURLINFO_RESPONSE_CODE, &r.status);
        // Success concerns the transfer, not the status: a 404 also arrives here as completed,
        // with its body.
        if (code == CURLE_OK) {
            r.completed = true;
            r.body = std::move(d.body);
        } else if (d.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "response body larger than " + std::to_string(d.maxBody) + " bytes";
        } else {
            // The buffer holds the more detailed text but may be empty, hence the generic message
            // for the code.
            r.error = d.errorBuffer[0] ? d.errorBuffer : curl_easy_strerror(code);
        }
        d.body.clear();
        // Releasing invalidates msg and the handle, so the result, status and error text are read
        // before this, and the loop is left right after.
        d.Release();
        return r;
    }
    return std::nullopt;
}

bool HttpGet::Busy() const { return impl_->easy != nullptr; }

void HttpGet::Cancel() { impl_->Release(); }

}  // namespace platform
