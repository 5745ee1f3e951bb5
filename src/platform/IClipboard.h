#pragma once
// The system clipboard.
#include <string>

namespace platform {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // False (logged) when the clipboard is unavailable.
    virtual bool SetText(const std::string& text) = 0;
};

}  // namespace platform
