#pragma once
// A recording web view for headless runs and tests: every call is kept as one line
// ("load https://...", "show 0.4") and, when asked, logged. A load finishes on the next Pump;
// it fails there while `unreachable` is set, or when the address's host is under ".invalid"
// (a name that never resolves), as a real view's would.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "platform/IWebView.h"

namespace platform {

class FakeWebView : public IWebView {
public:
    explicit FakeWebView(bool log = false) : log_(log) {}
    ~FakeWebView() override {
        if (journal) journal->push_back("destroyed");
    }

    void Configure(const WebViewSettings& s) override {
        settings = s;
        Record("configure");
    }
    void Load(const std::string& u) override {
        url = u;
        loading = true;
        title.clear();
        error.clear();
        Record("load " + u);
    }
    void Show(float fade) override {
        active = true;
        Record("show " + Seconds(fade));
    }
    void Hide(float fade) override {
        active = false;
        Record("hide " + Seconds(fade));
    }
    void Reload() override {
        loading = true;
        error.clear();
        Record("reload " + url);
    }
    void SetFrame(const WebViewRect& r) override {
        if (r == frame) return;
        frame = r;
        Record("frame " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
               std::to_string(r.h));
    }
    void Pump(float) override {
        ++pumps;
        if (!loading) return;
        loading = false;
        std::string host = Host(url);
        if (unreachable || host == "invalid" || host.ends_with(".invalid")) {
            error = "Error resolving \u201c" + host + "\u201d: Name or service not known";
            Record("failed " + url);
            return;
        }
        title = url;
    }
    std::string LoadError() const override { return error; }
    bool IsActive() const override { return active; }
    bool IsLoading() const override { return loading; }
    std::string Title() const override { return title; }
    std::string Url() const override { return url; }

    WebViewSettings settings;
    WebViewRect frame;
    std::string url, title, error;
    bool active = false, loading = false;
    bool unreachable = false;  // every load fails, as with no network
    int pumps = 0;
    std::vector<std::string> calls;
    // Also gets every call, and outlives the view (tests that watch a panel close).
    std::shared_ptr<std::vector<std::string>> journal;

private:
    // "https://host:8080/path" -> "host".
    static std::string Host(const std::string& u) {
        auto start = u.find("://");
        start = start == std::string::npos ? 0 : start + 3;
        auto end = u.find_first_of(":/?#", start);
        return u.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    static std::string Seconds(float s) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", s);
        return buf;
    }
    void Record(std::string line) {
        if (log_) spdlog::info("web view: {}", line);
        if (journal) journal->push_back(line);
        calls.push_back(std::move(line));
    }
    bool log_;
};

}  // namespace platform
