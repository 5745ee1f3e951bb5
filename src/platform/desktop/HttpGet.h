#pragma once
// One GET request at a time over libcurl's multi interface. Poll() drives the transfer
// without blocking, so the game calls it once per frame from the main loop: no threads.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct HttpGetOptions {
    long timeoutSeconds = 5;                // connect and the whole transfer, each
    std::size_t maxBodyBytes = 1 << 20;     // a longer body is refused
    long maxRedirects = 3;                  // redirects stay on the request's scheme
    std::vector<std::string> headers;       // "Name: value"
};

struct HttpResponse {
    bool completed = false;  // the transfer finished and a status line was read
    long status = 0;         // HTTP status, 0 when no response was received
    std::string body;
    std::string error;       // what went wrong when not completed
};

class HttpGet {
public:
    HttpGet();
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    // Starts a request; false when one is running or the address is not http(s).
    bool Start(const std::string& url, const HttpGetOptions& options = {});
    // Advances the transfer; gives the response once, in the call in which it finished.
    std::optional<HttpResponse> Poll();
    // A request has been started and its response not yet handed out.
    bool Busy() const;
    // Drops the running request, if any.
    void Cancel();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
