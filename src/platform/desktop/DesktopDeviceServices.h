#pragma once
// Desktop stand-ins of the device services: the browser, the clipboard, the default picture
// viewer as share sheet, and a media scanner with nothing to register.
#include <memory>
#include <string>

#include "platform/IClipboard.h"
#include "platform/IMediaScanner.h"
#include "platform/IShare.h"
#include "platform/IUrlOpener.h"

namespace platform {

// Store addresses ("market://details?id=X") become the store's web page.
std::string DesktopAddressOf(const std::string& url);

// The program that opens addresses on a Linux desktop, and whether one of the folders of
// `path` (a PATH value) holds it.
inline constexpr const char* kDesktopLauncher = "xdg-open";
bool DesktopLauncherOnPath(const char* path);

class DesktopUrlOpener : public IUrlOpener {
public:
    // With `launch` false (headless runs) addresses are only logged, never opened.
    explicit DesktopUrlOpener(bool launch) : launch_(launch) {}
    bool OpenUrl(const std::string& url) override;

private:
    bool launch_;
};

class DesktopClipboard : public IClipboard {
public:
    // With `system` false (headless runs, which have no desktop clipboard) the text is kept
    // here and logged, as the opener logs its addresses there.
    explicit DesktopClipboard(bool system = true) : system_(system) {}
    bool SetText(const std::string& text) override;
    std::optional<std::string> GetText() override;
    // The text last copied in a headless run.
    const std::string& Kept() const { return kept_; }

private:
    bool system_;
    std::string kept_;
};

// Opens the picture with the desktop's default viewer and copies its path to the clipboard.
class DesktopShare : public IShare {
public:
    DesktopShare(std::shared_ptr<IUrlOpener> opener, std::shared_ptr<IClipboard> clipboard)
        : opener_(std::move(opener)), clipboard_(std::move(clipboard)) {}
    void ShareImage(const std::string& filePath, const std::string& title, const std::string& shareUrl) override;

private:
    std::shared_ptr<IUrlOpener> opener_;
    std::shared_ptr<IClipboard> clipboard_;
};

// Linux desktops index picture folders themselves.
class DesktopMediaScanner : public IMediaScanner {
public:
    void ScanFile(const std::vector<std::string>& paths) override;
};

}  // namespace platform
