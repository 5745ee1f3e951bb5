#pragma once
// The desktop's web views: the recording fake in headless runs; in a window the embedded
// browser engine when it can run on this machine, else the system browser. Why the engine
// cannot run (no display, a refused sandbox, a crashed page process) is logged once a run.
#include <functional>
#include <memory>
#include <string>

#include "platform/IUrlOpener.h"
#include "platform/IWebView.h"

namespace platform {

// Builds the embedded view; nullptr with `whyNot` filled when the engine cannot run.
using EmbeddedWebViewMaker = std::function<std::unique_ptr<IWebView>(std::string& whyNot)>;

WebViewFactory DesktopWebViewFactory(bool headless, EmbeddedWebViewMaker embedded,
                                     std::shared_ptr<IUrlOpener> opener);

// Embedded views that exist now, for the window driver: the game's window losing the focus
// to one of them is no loss of the app's focus (on a phone the page is part of the app).
// Every embedded view the factory makes is counted while it lives.
bool AnyEmbeddedWebView();
// One of them holds the keyboard focus.
bool EmbeddedWebViewHoldsFocus();

// Logs "web view: <why>; pages open in the system browser" the first time of a run only.
void LogBrowserFallback(const std::string& why);
// Forgets that the fallback was logged (tests).
void ResetBrowserFallbackLog();

}  // namespace platform
