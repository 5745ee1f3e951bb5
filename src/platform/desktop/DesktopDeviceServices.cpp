/*
 * Forwards addresses, text and finished pictures to the Linux desktop through SDL, and reports
 * back as a bool whether the hand-over worked. Without a desktop, the opener and the clipboard
 * succeed by logging instead. Sharing is built on those two: it passes a file address to the
 * opener and then the plain path to the clipboard, ignoring both results.
 */
#include "platform/desktop/DesktopDeviceServices.h"

#include <unistd.h>

#include <cstdlib>

#include <SDL.h>
#include <spdlog/spdlog.h>

namespace platform {

std::string DesktopAddressOf(const std::string& url) {
    static const std::string kStore = "market://details?id=";
    if (url.rfind(kStore, 0) == 0)
        return "https://play.google.com/store/apps/details?id=" + url.substr(kStore.size());
    return url;
}

bool DesktopLauncherOnPath(const char* path) {
    const std::string dirs = path ? path : "";
    // The bound includes dirs.size() so that an empty last entry still gets its turn: "/usr/bin:"
    // yields "/usr/bin", then "".
    for (size_t from = 0; from <= dirs.size();) {
        size_t cut = dirs.find(':', from);
        if (cut == std::string::npos) cut = dirs.size();
        std::string dir = dirs.substr(from, cut - from);
        // An empty PATH entry means the current directory.
        if (dir.empty()) dir = ".";
        if (access((dir + "/" + kDesktopLauncher).c_str(), X_OK) == 0) return true;
        from = cut + 1;
    }
    return false;
}

bool DesktopUrlOpener::OpenUrl(const std::string& url) {
    std::string address = DesktopAddressOf(url);
    if (!launch_) {
        spdlog::info("open address (not launched in a headless run): {}", address);
        return true;
    }
    // SDL hands the address to the launcher in a process it does not wait for, so it says
    // yes even when there is none: look for it first.
    if (!DesktopLauncherOnPath(std::getenv("PATH"))) {
        spdlog::warn("could not open {}: no {} on this system", address, kDesktopLauncher);
        return false;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        spdlog::warn("could not open {}: {}", address, SDL_GetError());
        return false;
    }
    spdlog::info("handed {} to {}", address, kDesktopLauncher);
    return true;
}

bool DesktopClipboard::SetText(const std::string& text) {
    if (!system_) {
        kept_ = text;
        spdlog::info("copied (kept in the game in a headless run): {}", text);
        return true;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        spdlog::warn("clipboard unavailable: {}", SDL_GetError());
        return false;
    }
    return true;
}

std::optional<std::string> DesktopClipboard::GetText() {
    // Empty kept text reads as no text, so copying "" looks the same as never having copied.
    if (!system_) return kept_.empty() ? std::nullopt : std::optional<std::string>(kept_);
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text) return std::nullopt;
    std::string out = text;
    // SDL allocated this string, so it goes back through SDL_free once copied.
    SDL_free(text);
    return out;
}

void DesktopShare::ShareImage(const std::string& filePath, const std::string& title, const std::string& shareUrl) {
    spdlog::info("share \"{}\" {} ({})", title, filePath, shareUrl);
    if (opener_) opener_->OpenUrl("file://" + filePath);
    if (clipboard_) clipboard_->SetText(filePath);
}

void DesktopMediaScanner::ScanFile(const std::vector<std::string>& paths) {
    for (const auto& p : paths) spdlog::info("saved picture {}", p);
}

}  // namespace platform
