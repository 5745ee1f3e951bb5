#pragma once
// The game's address in the browser: the page's own address, the doll link it was opened
// with, and links handed to the Web Share sheet or, without one, to the clipboard.
#include <map>

#include "platform/IGameLinks.h"

namespace platform::web {

class WebGameLinks : public IGameLinks {
public:
    std::string PageAddress() const override;
    void ShareLink(const std::string& url, const std::string& title, std::function<void(LinkShared)> done) override;
    std::string TakeOpeningFragment() override;
    // Hands finished shares their answers; called on the main loop before each frame.
    void Poll();

private:
    int next_ = 1;
    std::map<int, std::function<void(LinkShared)>> waiting_;
};

}  // namespace platform::web
