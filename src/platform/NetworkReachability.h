#pragma once
// What kind of network the device reports, as phone platforms classify it.
namespace platform {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,  // mobile data
    ReachableViaLocalAreaNetwork,    // Wi-Fi or cable
};

// The device's current reachability (desktop: any running non-loopback interface counts as LAN).
NetworkReachability GetNetworkReachability();

}  // namespace platform
