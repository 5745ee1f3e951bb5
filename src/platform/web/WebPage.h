#pragma once
// The game's side of its web page (web/shell.js): where the saved data dir and the shipped
// files are, keeping the data dir on the browser's persistent storage, focus, and telling the
// player when the game cannot go on. Everything runs on the browser's main loop.
#include <functional>
#include <string>

namespace platform::web {

// IndexedDB-backed (IDBFS), mounted and read in by the page before the game starts.
inline constexpr const char* kDataDir = "/data";
// The shipped files, preloaded from the site.
inline constexpr const char* kAssetsDir = "/assets";

// The page's size in CSS pixels: the game's window fills it.
void PageSize(int& width, int& height);
// Hooks the page's events (visibility, page hide, window focus) to the game.
void StartPage(const std::string& dataDir);
// After every frame: what the game wrote to the data dir goes to persistent storage (one
// sync at a time; writes during a sync are taken by the next one).
void AfterFrame();
// True while a lasting save waits for the browser's storage: the game runs no frame until it
// is confirmed, so nothing shows as saved before it is.
bool HoldingFrames();
// Called with false when the page is hidden or loses focus, true when it is back.
void SetFocusHandler(std::function<void(bool)> handler);
// The game is running: the page's `window.atelier` answers from now on.
void GameReady();
// A short message over the page; the game stops, what is saved stays saved.
void ShowFatal(const std::string& message);

}  // namespace platform::web
