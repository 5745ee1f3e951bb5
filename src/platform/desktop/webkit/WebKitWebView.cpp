// The web view module: built apart from the program and loaded when a page first opens.
#include "platform/desktop/webkit/WebKitWebView.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace platform {

namespace {

// GTK is brought up once a run; after a failure the next view tries again (a display may
// have come up since).
bool EnsureGtk(SDL_Window* window, std::string& whyNot) {
    static bool up = false;
    if (!up) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        // GTK must speak to the same display server as the game's window.
        if (window && SDL_GetWindowWMInfo(window, &info)) {
            if (info.subsystem == SDL_SYSWM_X11) gdk_set_allowed_backends("x11");
            else if (info.subsystem == SDL_SYSWM_WAYLAND) gdk_set_allowed_backends("wayland");
        }
        up = gtk_init_check(nullptr, nullptr);
        if (!up) whyNot = "GTK could not open a display";
    }
    return up;
}

// Dispatches what is pending on the default GLib context, without waiting.
void PumpGlib() {
    for (int i = 0; i < 200 && g_main_context_iteration(nullptr, FALSE); ++i) {}
}

class GtkPageView : public IWebView {
public:
    explicit GtkPageView(SDL_Window* game) : game_(game) {
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        g_object_ref_sink(window_);
        gtk_window_set_title(GTK_WINDOW(window_), "Atelier");
        gtk_window_set_default_size(GTK_WINDOW(window_), 480, 800);
        if (OverX11Game()) {
            gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
            gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), TRUE);
            gtk_window_set_skip_pager_hint(GTK_WINDOW(window_), TRUE);
        }
        overlay_ = gtk_overlay_new();
        gtk_container_add(GTK_CONTAINER(window_), overlay_);
        view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
        gtk_container_add(GTK_CONTAINER(overlay_), GTK_WIDGET(view_));
        spinner_ = gtk_spinner_new();
        gtk_widget_set_size_request(spinner_, 64, 64);
        gtk_widget_set_halign(spinner_, GTK_ALIGN_CENTER);
        gtk_widget_set_valign(spinner_, GTK_ALIGN_CENTER);
        gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), spinner_);
        gtk_widget_set_no_show_all(spinner_, TRUE);
        g_signal_connect(view_, "load-changed", G_CALLBACK(&GtkPageView::OnLoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(&GtkPageView::OnLoadFailed), this);
        g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&GtkPageView::OnTerminated), this);
        g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkPageView::OnDeleteEvent), this);
        PlaceOverGame();
    }

    ~GtkPageView() override {
        g_signal_handlers_disconnect_by_data(view_, this);
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(window_);
        g_object_unref(window_);
        // Let the window go from the screen now, not at the next page.
        PumpGlib();
    }

    void Configure(const WebViewSettings& s) override {
        settings_ = s;
        WebKitSettings* k = webkit_web_view_get_settings(view_);
        webkit_settings_set_enable_javascript(k, s.javaScript);
        webkit_settings_set_allow_file_access_from_file_urls(k, s.fileAccessFromFileUrls);
        // WebKitGTK reads file:// pages by default; wide view port and overview loading are
        // how it lays out pages anyway (the page's viewport, zoomed to fit), so nothing to set.
        if (!s.fileAccess) webkit_settings_set_allow_universal_access_from_file_urls(k, FALSE);
    }

    void Load(const std::string& url) override {
        url_ = url;
        failure_.clear();
        loadError_.clear();
        webkit_web_view_load_uri(view_, url.c_str());
        loading_ = true;
        UpdateSpinner();
    }

    void Show(float fade) override {
        targetOpacity_ = 1;
        fadeSeconds_ = fade;
        if (!shown_) {
            shown_ = true;
            opacity_ = fade > 0 ? 0.f : 1.f;
            gtk_widget_set_opacity(window_, opacity_);
            gtk_widget_realize(window_);
            KeepAboveGame();
            gtk_widget_show_all(window_);
            if (placed_) gtk_window_move(GTK_WINDOW(window_), screen_.x, screen_.y);
        }
    }

    void Hide(float fade) override {
        targetOpacity_ = 0;
        fadeSeconds_ = fade;
        if (fade <= 0) FinishHide();
    }

    void Reload() override {
        loadError_.clear();
        webkit_web_view_reload(view_);
    }

    void SetFrame(const WebViewRect& rect) override { frame_ = rect; }

    void Pump(float dt) override {
        PlaceOverGame();
        StepFade(dt);
        PumpGlib();
    }

    // Asked of the display server itself where there is one: a window manager's focus change
    // is known there before GTK has read its events.
    bool HoldsFocus() const override {
        if (!shown_) return false;
        GdkWindow* own = gtk_widget_get_window(window_);
        if (!own) return false;
#ifdef GDK_WINDOWING_X11
        GdkDisplay* display = gdk_display_get_default();
        if (GDK_IS_X11_DISPLAY(display)) {
            Display* x = GDK_DISPLAY_XDISPLAY(display);
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(x, &focus, &revert);
            const ::Window mine = GDK_WINDOW_XID(own);
            // The focus may sit on a child of the page's window; walk up to the top.
            for (int depth = 0; focus > PointerRoot && depth < 32; ++depth) {
                if (focus == mine) return true;
                ::Window root = 0, parent = 0, *children = nullptr;
                unsigned count = 0;
                if (!XQueryTree(x, focus, &root, &parent, &children, &count)) break;
                if (children) XFree(children);
                if (parent == root) break;
                focus = parent;
            }
            return false;
        }
#endif
        return gtk_window_is_active(GTK_WINDOW(window_));
    }

    bool IsActive() const override { return shown_ && targetOpacity_ > 0; }
    bool IsLoading() const override { return loading_; }
    std::string Failure() const override { return failure_; }
    std::string LoadError() const override { return loadError_; }
    std::string Title() const override {
        const gchar* t = webkit_web_view_get_title(view_);
        return t ? t : "";
    }
    std::string Url() const override { return url_; }

private:
    static void OnLoadChanged(::WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        auto* me = static_cast<GtkPageView*>(self);
        me->loading_ = event != WEBKIT_LOAD_FINISHED;
        me->UpdateSpinner();
    }
    // The game shows a page of its own instead of the engine's plain error page.
    static gboolean OnLoadFailed(::WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
        // A load replaced by the next one, or handed to a download, is no failure.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
            g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD))
            return FALSE;
        auto* me = static_cast<GtkPageView*>(self);
        me->loadError_ = error && error->message ? error->message : "the page could not be loaded";
        if (uri && *uri) me->loadError_ += std::string(" (") + uri + ")";
        return TRUE;
    }
    static void OnTerminated(::WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
        auto* me = static_cast<GtkPageView*>(self);
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
        me->failure_ = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "the page process ran out of memory"
                                                                           : "the page process crashed";
        me->loading_ = false;
    }
    // The player closing the page's window (where it is a window of its own) only hides it.
    static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<GtkPageView*>(self)->Hide(0);
        return TRUE;
    }

    void UpdateSpinner() {
        bool on = settings_.spinnerWhileLoading && loading_;
        gtk_widget_set_visible(spinner_, on);
        if (on) gtk_spinner_start(GTK_SPINNER(spinner_));
        else gtk_spinner_stop(GTK_SPINNER(spinner_));
    }

    void StepFade(float dt) {
        if (opacity_ == targetOpacity_) return;
        float step = fadeSeconds_ > 0 ? dt / fadeSeconds_ : 1.f;
        opacity_ = targetOpacity_ > opacity_ ? std::min(targetOpacity_, opacity_ + step)
                                             : std::max(targetOpacity_, opacity_ - step);
        gtk_widget_set_opacity(window_, opacity_);
        if (opacity_ <= 0 && targetOpacity_ <= 0) FinishHide();
    }

    void FinishHide() {
        opacity_ = 0;
        if (shown_) gtk_widget_hide(window_);
        shown_ = false;
    }

    // Covers the reference rectangle: the game window's position plus the frame, in the
    // window's own units (its pixels may be denser on high-density screens).
    void PlaceOverGame() {
        if (frame_.w <= 0 || frame_.h <= 0) return;
        int wx = 0, wy = 0;
        float sx = 1, sy = 1;
        if (game_) {
            SDL_GetWindowPosition(game_, &wx, &wy);
            int ww = 1, wh = 1, pw = 1, ph = 1;
            SDL_GetWindowSize(game_, &ww, &wh);
            SDL_GetWindowSizeInPixels(game_, &pw, &ph);
            sx = float(ww) / float(std::max(pw, 1));
            sy = float(wh) / float(std::max(ph, 1));
        }
        WebViewRect s{wx + int(std::lround(frame_.x * sx)), wy + int(std::lround(frame_.y * sy)),
                      std::max(1, int(std::lround(frame_.w * sx))), std::max(1, int(std::lround(frame_.h * sy)))};
        if (placed_ && s == screen_) return;
        screen_ = s;
        placed_ = true;
        gtk_window_resize(GTK_WINDOW(window_), s.w, s.h);
        gtk_window_move(GTK_WINDOW(window_), s.x, s.y);
    }

    // The game's X11 window, when both it and GTK are on X11 (0 otherwise).
    unsigned long GameX11Window() const {
#ifdef GDK_WINDOWING_X11
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (game_ && GDK_IS_X11_DISPLAY(gdk_display_get_default()) && SDL_GetWindowWMInfo(game_, &info) &&
            info.subsystem == SDL_SYSWM_X11)
            return info.info.x11.window;
#endif
        return 0;
    }
    bool OverX11Game() const { return GameX11Window() != 0; }

    // On X11 the page's window is a borderless companion of the game's, kept above it.
    void KeepAboveGame() {
#ifdef GDK_WINDOWING_X11
        unsigned long xid = GameX11Window();
        if (!xid) return;
        GdkDisplay* display = gdk_display_get_default();
        GdkWindow* own = gtk_widget_get_window(window_);
        GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, xid);
        if (own && parent) gdk_window_set_transient_for(own, parent);
        if (parent) g_object_unref(parent);
#endif
    }

    SDL_Window* game_;
    GtkWidget* window_ = nullptr;
    GtkWidget* overlay_ = nullptr;
    GtkWidget* spinner_ = nullptr;
    ::WebKitWebView* view_ = nullptr;
    WebViewSettings settings_;
    WebViewRect frame_, screen_;
    bool placed_ = false;
    bool shown_ = false;
    bool loading_ = false;
    float opacity_ = 0, targetOpacity_ = 0, fadeSeconds_ = 0;
    std::string url_, failure_, loadError_;
};

}  // namespace

}  // namespace platform

extern "C" __attribute__((visibility("default"))) platform::IWebView* atelier_web_view_new(SDL_Window* window,
                                                                                          std::string* whyNot) {
    std::string why;
    if (!platform::EnsureGtk(window, why)) {
        if (whyNot) *whyNot = why;
        return nullptr;
    }
    return new platform::GtkPageView(window);
}
static_assert(std::is_same_v<decltype(&atelier_web_view_new), platform::WebViewModuleEntry>);
