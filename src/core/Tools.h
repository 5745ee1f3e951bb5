#pragma once
// Small shared tools: a looped-tween timer, clickable underlined texts, the store page,
// and the device's share sheet and media library.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SingleTon.h"
#include "engine/motion/Tween.h"
#include "platform/IClipboard.h"
#include "platform/IGameLinks.h"
#include "platform/IMediaScanner.h"
#include "platform/IShare.h"
#include "platform/IUrlOpener.h"

namespace engine { class Text; }

class Tools : public SingleTon<Tools> {
public:
    // Calls `action` after every `intervalTime` seconds, `repeat` times (-1: without end);
    // `endAction` follows the last call (after every call when endless). Kill the handle to stop.
    engine::TweenPtr RepeatInterval(int repeat, float intervalTime, std::function<void()> action,
                                    std::function<void()> endAction = {});
    // Underlines `text` with a row of "_" and, when `onClickBtn` is set, makes it a button.
    void CreateLink(engine::Text* text, std::function<void()> onClickBtn);
    // Opens the app's own store page.
    void OpenAppStore();
    // Opens an address in the browser; false (logged) when nothing could take it.
    bool OpenUrl(const std::string& url);
    // Hands a saved picture to the share sheet.
    void ShareSprite(const std::string& filePath, const std::string& title, const std::string& shareURL);
    // Registers saved pictures with the media library; failures are swallowed.
    void ScanFile(const std::vector<std::string>& path);

    // Underscores that span a text `textWidth` wide: the nearest whole count, halves to even.
    static int UnderlineCount(float textWidth, float underscoreWidth);

    std::shared_ptr<platform::IUrlOpener> urlOpener;
    std::shared_ptr<platform::IShare> share;
    std::shared_ptr<platform::IMediaScanner> mediaScanner;
    std::shared_ptr<platform::IClipboard> clipboard;
    // Only where the game runs from a web address (null elsewhere).
    std::shared_ptr<platform::IGameLinks> gameLinks;
};
