#pragma once
// The system clipboard.
#include <optional>
#include <string>

namespace platform {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // False (logged) when the clipboard is unavailable.
    virtual bool SetText(const std::string& text) = 0;
    // The clipboard's text; nothing when it holds none or cannot be read (a platform that
    // only lets a page read it on a gesture answers nothing here).
    virtual std::optional<std::string> GetText() { return std::nullopt; }
};

}  // namespace platform
