#pragma once
// What kind of network the device reports, as phone platforms classify it.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,  // mobile data
    ReachableViaLocalAreaNetwork,    // Wi-Fi or cable
};

// One network interface as the system reports it.
struct InterfaceState {
    std::string name;
    bool running = false;          // up, with a carrier
    bool loopback = false;
    bool routableAddress = false;  // holds an address that is neither loopback nor link-local
    bool defaultRoute = false;     // a default route leaves through it
    bool mobile = false;           // a mobile-data modem
};

// Reachable only through a running interface that has a routable address and carries a
// default route: a cable without a router or a lone link-local address reaches nothing.
// A LAN wins over mobile data when both are up, as a phone prefers its Wi-Fi.
NetworkReachability ClassifyReachability(const std::vector<InterfaceState>& interfaces);

// Interfaces that carry a usable default route, read from the kernel's IPv4 and IPv6 route
// tables (the texts of /proc/net/route and /proc/net/ipv6_route).
std::set<std::string> DefaultRouteInterfaces(std::string_view ipv4Routes, std::string_view ipv6Routes);

// The device's current reachability.
NetworkReachability GetNetworkReachability();

}  // namespace platform
