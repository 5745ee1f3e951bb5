#pragma once
// Links into the game, where the game runs from a web address: a doll travels as the game's
// address with the doll's code in its fragment ("#doll=…"), which browsers never send to the
// server. Platforms without addresses have none of this.
#include <functional>
#include <string>

namespace platform {

// How handing a link over went.
enum class LinkShared {
    Shared,     // the system's share sheet took it
    Copied,     // copied to the clipboard (no share sheet)
    Cancelled,  // the player closed the share sheet
    Failed,     // neither worked
};

class IGameLinks {
public:
    virtual ~IGameLinks() = default;
    // The game's own address, without a fragment.
    virtual std::string PageAddress() const = 0;
    // Offers `url` to the share sheet where there is one, else copies it. `done` runs later,
    // on the main loop, with how it went.
    virtual void ShareLink(const std::string& url, const std::string& title, std::function<void(LinkShared)> done) = 0;
    // The fragment ("#…") of the address the game was opened with, handed out once (empty
    // when there is none or it was taken); the page's address loses it, so that a reload
    // does not bring it again.
    virtual std::string TakeOpeningFragment() = 0;
};

}  // namespace platform
