// The browser's web view: an <iframe> laid over the canvas at the panel's web area (frames are
// canvas pixels; the page maps them through the canvas's CSS box and follows resizes).
#include <emscripten.h>

#include "platform/EmbeddedWebView.h"

namespace platform {
namespace {

// clang-format off
EM_JS(int, js_frame_new, (), { return Module.atelierPage ? Module.atelierPage.frameNew() : 0; });
EM_JS(void, js_frame_load, (int id, const char* url), { Module.atelierPage.frameLoad(id, UTF8ToString(url)); });
EM_JS(void, js_frame_show, (int id, int shown, double fade), { Module.atelierPage.frameShow(id, !!shown, fade); });
EM_JS(void, js_frame_place, (int id, int x, int y, int w, int h), { Module.atelierPage.framePlace(id, x, y, w, h); });
EM_JS(int, js_frame_loading, (int id), { return Module.atelierPage.frameLoading(id) ? 1 : 0; });
EM_JS(void, js_frame_close, (int id), { Module.atelierPage.frameClose(id); });
// clang-format on

class WebFrameView : public IWebView {
public:
    explicit WebFrameView(int id) : id_(id) {}
    ~WebFrameView() override { js_frame_close(id_); }
    void Configure(const WebViewSettings&) override {}  // a framed page keeps the browser's own rules
    void Load(const std::string& url) override {
        url_ = url;
        js_frame_load(id_, url.c_str());
    }
    void Show(float fadeSeconds) override {
        active_ = true;
        js_frame_show(id_, 1, fadeSeconds);
    }
    void Hide(float fadeSeconds) override {
        active_ = false;
        js_frame_show(id_, 0, fadeSeconds);
    }
    void Reload() override {
        if (!url_.empty()) js_frame_load(id_, url_.c_str());
    }
    void SetFrame(const WebViewRect& r) override {
        if (r == frame_) return;
        frame_ = r;
        js_frame_place(id_, r.x, r.y, r.w, r.h);
    }
    void Pump(float) override {}
    bool IsActive() const override { return active_; }
    bool IsLoading() const override { return js_frame_loading(id_) != 0; }
    std::string Title() const override { return {}; }  // another site's title is not readable
    std::string Url() const override { return url_; }

private:
    int id_;
    bool active_ = false;
    std::string url_;
    WebViewRect frame_{-1, -1, -1, -1};
};

}  // namespace

std::unique_ptr<IWebView> CreateEmbeddedWebView(std::string& whyNot) {
    int id = js_frame_new();
    if (id <= 0) {
        whyNot = "the page cannot hold a frame";
        return nullptr;
    }
    return std::make_unique<WebFrameView>(id);
}

}  // namespace platform
