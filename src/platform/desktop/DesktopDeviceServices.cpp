#include "platform/desktop/DesktopDeviceServices.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

namespace platform {

std::string DesktopAddressOf(const std::string& url) {
    static const std::string kStore = "market://details?id=";
    if (url.rfind(kStore, 0) == 0)
        return "https://play.google.com/store/apps/details?id=" + url.substr(kStore.size());
    return url;
}

bool DesktopUrlOpener::OpenUrl(const std::string& url) {
    std::string address = DesktopAddressOf(url);
    if (!launch_) {
        spdlog::info("open address (not launched in a headless run): {}", address);
        return true;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        spdlog::warn("could not open {}: {}", address, SDL_GetError());
        return false;
    }
    spdlog::info("opened {}", address);
    return true;
}

bool DesktopClipboard::SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        spdlog::warn("clipboard unavailable: {}", SDL_GetError());
        return false;
    }
    return true;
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
