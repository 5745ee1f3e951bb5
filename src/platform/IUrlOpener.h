#pragma once
// Opens an address outside the game: a web page in the browser, the app's store page.
#include <string>

namespace platform {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // False (logged) when the platform could not open it.
    virtual bool OpenUrl(const std::string& url) = 0;
};

}  // namespace platform
