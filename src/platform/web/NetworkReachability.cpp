// The browser tells only whether it is online; it does not say through what, so an online
// browser counts as a local network (a phone's browser prefers its Wi-Fi too).
#include "platform/desktop/NetworkReachability.h"

#include <emscripten.h>

namespace platform {

// clang-format off
EM_JS(int, js_online, (), { return navigator.onLine ? 1 : 0; });
// clang-format on

NetworkReachability GetNetworkReachability() {
    return js_online() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace platform
