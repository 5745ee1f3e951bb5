#pragma once
// What the room screen asks of the rest of the game: other panels, ads and the platform's
// share and media tools. The start-up wiring installs the real links; tests install fakes.
// An unset link logs and does nothing, so the room works before every subsystem exists.
#include <functional>
#include <string>
#include <vector>

#include "data/LocalData.h"

struct RoomLinks {
    // Rewarded video with an empty label; `reward` runs only after a payout.
    std::function<void(std::function<void()> reward)> playRewarded;
    // Interstitial with no callback, empty label and scene (the ads gate decides).
    std::function<void()> playInsert;
    // Screen-change interstitial with no callback and the given label.
    std::function<void(const std::string& label)> playViolationInsert;
    std::function<void(int position)> showBanner;
    std::function<void()> hideBanner;
    // Closes the room panel through the panel manager (which saves the room).
    std::function<void()> closeRoom;
    // Opens the dress panel: mode 0 create, 1 edit; `saveId` the character.
    std::function<void(int mode, int saveId)> openDress;
    // Opens the dress panel wearing a doll from a code, as a new character.
    std::function<void(const LocalRoleData& doll)> openImported;
    // Opens the window that adds a doll from a code.
    std::function<void()> openDollCode;
    // Opens it offering the doll of `code`, which came with the game's address.
    std::function<void(const std::string& code)> offerDollCode;
    // Opens the book panel with its opening parameter.
    std::function<void(int param)> openBook;
    // Opens the web game panel with "Game" or "MakerUp".
    std::function<void(const std::string& which)> openWebGame;
    // Opens the contact window.
    std::function<void()> openContact;
    // Opens the one-time rate prompt.
    std::function<void()> openRate;
    // Opens the ad reward window for a room entry.
    std::function<void(RoomMoveType type, int id)> openReward;
    // Tells the ad scene reporter the room is an interstitial entry scene.
    std::function<void(const std::string& scene)> reportInterstitialScene;
    // Shows the toast of a language text ID.
    std::function<void(int textId)> toast;
    // Switches the touch effect on or off.
    std::function<void(bool on)> setTouchEffect;
    // Registers written pictures with the device's media index.
    std::function<void(const std::vector<std::string>& paths)> scanFile;
    // Hands a picture to the share sheet.
    std::function<void(const std::string& path, const std::string& title, const std::string& url)> share;
    // Releases picture atlases no longer used (true: also pictures still shown).
    std::function<void(bool unloadAll)> unloadAtlas;
    // Folder the room's pictures are written to.
    std::string picturesDir;
};

// The live links (process-wide; tests replace them whole).
RoomLinks& Links();

// Logs that the link `name` is not installed.
void LogMissingLink(const char* name);

// Calls a link when set; otherwise logs which one is missing.
template <class F, class... Args>
void CallLink(const F& link, const char* name, Args&&... args) {
    if (link) {
        link(std::forward<Args>(args)...);
        return;
    }
    LogMissingLink(name);
}
