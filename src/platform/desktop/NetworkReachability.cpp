/*
 * Works out the kind of network from the kernel's interface list, its two route tables and the
 * device entries in sysfs. The system is read first and condensed into one state per interface;
 * the verdict is then a pure function of those states. Route parsing likewise works on plain text,
 * so both can be run on made-up input. Nothing is cached, so each query reads the system anew, and
 * a source that cannot be read counts as offering no connection.
 */
#include "platform/desktop/NetworkReachability.h"

#include <fstream>
#include <map>
#include <sstream>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace platform {

namespace {

constexpr unsigned long kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;  // RTF_REJECT: an unreachable route

// A file that cannot be opened gives an empty string, which the callers read as no routes or no
// modem.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Text that is no hex number, or too large a one, gives 0. That lacks the up flag, so such a route
// is ignored.
unsigned long Hex(const std::string& text) {
    try {
        return std::stoul(text, nullptr, 16);
    } catch (const std::exception&) {
        return 0;
    }
}

// Neither loopback nor link-local (169.254/16, fe80::/10).
bool Routable(const sockaddr* addr) {
    if (addr->sa_family == AF_INET) {
        // In host order the first octet is the top byte: 127.x gives 127 after a shift by 24, and
        // 169.254.x gives 0xA9FE after a shift by 16.
        const uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(addr)->sin_addr.s_addr);
        return (a >> 24) != 127 && (a >> 16) != 0xA9FE && a != 0;
    }
    if (addr->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr;
        return !IN6_IS_ADDR_LOOPBACK(&a) && !IN6_IS_ADDR_LINKLOCAL(&a) && !IN6_IS_ADDR_UNSPECIFIED(&a);
    }
    // Interfaces also report entries of other families, such as link-layer ones, which say nothing
    // about reaching a network.
    return false;
}

bool IsMobileModem(const std::string& name) {
    std::istringstream uevent(ReadFile("/sys/class/net/" + name + "/uevent"));
    for (std::string line; std::getline(uevent, line);)
        if (line == "DEVTYPE=wwan") return true;
    return false;
}

}  // namespace

NetworkReachability ClassifyReachability(const std::vector<InterfaceState>& interfaces) {
    bool mobile = false;
    for (const InterfaceState& i : interfaces) {
        if (!i.running || i.loopback || !i.routableAddress || !i.defaultRoute) continue;
        // A LAN settles the answer at once, while a modem is only noted because a LAN may still
        // follow; the order of the list does not matter.
        if (!i.mobile) return NetworkReachability::ReachableViaLocalAreaNetwork;
        mobile = true;
    }
    return mobile ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

std::set<std::string> DefaultRouteInterfaces(std::string_view ipv4Routes, std::string_view ipv6Routes) {
    std::set<std::string> out;
    // Iface Destination Gateway Flags ...; the header line never matches.
    std::istringstream v4{std::string(ipv4Routes)};
    std::string line;
    while (std::getline(v4, line)) {
        std::istringstream f(line);
        std::string iface, dest, gateway, flags;
        if (!(f >> iface >> dest >> gateway >> flags)) continue;
        const unsigned long fl = Hex(flags);
        // Flags 0003 pass, having the up bit without the reject bit; 0201 has both and fails.
        if (dest == "00000000" && (fl & kRouteUp) && !(fl & kRouteReject)) out.insert(iface);
    }
    // dest prefix src srcprefix nexthop metric refcnt use flags iface; no header.
    std::istringstream v6{std::string(ipv6Routes)};
    while (std::getline(v6, line)) {
        std::istringstream f(line);
        std::string dest, prefix, src, srcPrefix, nextHop, metric, refcnt, use, flags, iface;
        if (!(f >> dest >> prefix >> src >> srcPrefix >> nextHop >> metric >> refcnt >> use >> flags >> iface)) continue;
        const unsigned long fl = Hex(flags);
        if (dest == std::string(32, '0') && prefix == "00" && (fl & kRouteUp) && !(fl & kRouteReject)) out.insert(iface);
    }
    return out;
}

NetworkReachability GetNetworkReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    const std::set<std::string> routed =
        DefaultRouteInterfaces(ReadFile("/proc/net/route"), ReadFile("/proc/net/ipv6_route"));
    std::map<std::string, InterfaceState> byName;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_name) continue;
        // The list has an entry per address, so an interface can appear several times; the map
        // merges them by name.
        InterfaceState& s = byName[i->ifa_name];
        s.name = i->ifa_name;
        s.running = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
        s.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        // Only ever set to true, so a link-local address listed later cannot undo a routable one.
        // An entry may have no address at all.
        if (i->ifa_addr && Routable(i->ifa_addr)) s.routableAddress = true;
    }
    freeifaddrs(list);
    std::vector<InterfaceState> interfaces;
    for (auto& [name, s] : byName) {
        s.defaultRoute = routed.count(name) > 0;
        // The sysfs lookup is spared for interfaces the classifier skips anyway, where the mobile
        // flag plays no part.
        if (s.running && s.defaultRoute) s.mobile = IsMobileModem(name);
        interfaces.push_back(std::move(s));
    }
    return ClassifyReachability(interfaces);
}

}  // namespace platform
