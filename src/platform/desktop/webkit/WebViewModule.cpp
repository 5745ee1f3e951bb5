/*
 * Finds the web view module on disk, loads it and asks it for a view. CreateEmbeddedWebView passes
 * the game's window down to CreateWebKitWebViewFrom, which walks the folders in order and hands
 * the first module file it meets to LoadEntry. The entry returned there makes the view, and the
 * caller owns it. When no view can be made, the result is nullptr and the reason travels back in
 * whyNot.
 */
#include "platform/desktop/webkit/WebKitWebView.h"

#include "platform/EmbeddedWebView.h"
#include "platform/GameWindow.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// A module stays loaded for the rest of the run once its entry is found: GTK cannot be
// brought down again, and its views' code lives there.
WebViewModuleEntry LoadEntry(const std::string& path, std::string& whyNot) {
    // Keyed by path, and filled only on success, so a failed load is tried afresh on the next
    // call.
    static std::map<std::string, WebViewModuleEntry> loaded;
    auto it = loaded.find(path);
    if (it != loaded.end()) return it->second;
    // Bound at once: a library missing a symbol fails here, not in the middle of a page.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = dlerror();
        whyNot = "cannot load " + path + ": " + (e ? e : "unknown error");
        return nullptr;
    }
    auto entry = reinterpret_cast<WebViewModuleEntry>(dlsym(handle, kWebViewModuleEntry));
    if (!entry) {
        whyNot = path + " is not a web view module (no " + kWebViewModuleEntry + ")";
        dlclose(handle);
        return nullptr;
    }
    loaded[path] = entry;
    return entry;
}

}  // namespace

std::vector<std::string> WebViewModuleDirs() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    fs::path dir = exe.parent_path();
    // Normalized as text alone: from /opt/a/bin, ../lib/atelier gives /opt/a/lib/atelier.
    return {dir.string(), (dir / ATELIER_WEBVIEW_MODULE_RELDIR).lexically_normal().string()};
}

std::unique_ptr<IWebView> CreateWebKitWebViewFrom(const std::vector<std::string>& dirs, SDL_Window* window,
                                                  std::string& whyNot) {
#if ATELIER_HAVE_WEBKIT
    for (const auto& dir : dirs) {
        fs::path path = fs::path(dir) / kWebViewModuleFile;
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) continue;
        WebViewModuleEntry entry = LoadEntry(path.string(), whyNot);
        // A module that is present but does not load ends the search; later folders are not tried,
        // and whyNot keeps the loader's reason.
        if (!entry) return nullptr;
        std::unique_ptr<IWebView> view(entry(window, &whyNot));
        if (!view && whyNot.empty()) whyNot = path.string() + " made no view";
        return view;
    }
    std::string where;
    for (const auto& dir : dirs) where += (where.empty() ? "" : ", ") + dir;
    // An empty list, as when /proc/self/exe cannot be read, reads "in no folder".
    whyNot = std::string("no ") + kWebViewModuleFile + " in " + (where.empty() ? "no folder" : where);
    return nullptr;
#else
    (void)dirs;
    (void)window;
    whyNot = "built without WebKitGTK";
    return nullptr;
#endif
}

std::unique_ptr<IWebView> CreateWebKitWebView(SDL_Window* window, std::string& whyNot) {
    return CreateWebKitWebViewFrom(WebViewModuleDirs(), window, whyNot);
}

std::unique_ptr<IWebView> CreateEmbeddedWebView(std::string& whyNot) {
    return CreateWebKitWebView(GameWindow(), whyNot);
}

}  // namespace platform
