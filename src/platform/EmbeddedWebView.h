#pragma once
// The platform's web view laid over the game window (the desktop's WebKitGTK module, the
// browser's frame); nullptr with `whyNot` set when none can run here.
#include <memory>
#include <string>

#include "platform/IWebView.h"

namespace platform {

std::unique_ptr<IWebView> CreateEmbeddedWebView(std::string& whyNot);

}  // namespace platform
