// What the device's network state is called: only a routed, addressed, running link counts.
#include <gtest/gtest.h>

#include "platform/desktop/NetworkReachability.h"

namespace {

using platform::InterfaceState;
using platform::NetworkReachability;

// A running interface with a routable address and the default route.
InterfaceState Online(std::string name, bool mobile = false) { return {std::move(name), true, false, true, true, mobile}; }

struct ReachCase {
    // Becomes the suffix of the test's name through the lambda at the end of the suite, so it must
    // be unique and hold only letters, digits or underscores.
    const char* name;
    std::vector<InterfaceState> interfaces;
    NetworkReachability expected;
};

class Reachability : public ::testing::TestWithParam<ReachCase> {};

TEST_P(Reachability, NamesWhatTheInterfacesCanReach) {
    EXPECT_EQ(platform::ClassifyReachability(GetParam().interfaces), GetParam().expected);
}

// Works on its own copy and returns it, with the member pointer choosing which flag to change.
// Starting from Online(), this gives an interface that is right in all respects but one, so a case
// can fail for a single reason.
InterfaceState With(InterfaceState s, bool InterfaceState::*field, bool value) {
    s.*field = value;
    return s;
}

// Apart from the empty list, each NotReachable case turns one flag of a good interface the wrong
// way. The last case lists the modem first, so an answer taken from the first usable interface
// would be wrong: the local network has to win whatever the order.
INSTANTIATE_TEST_SUITE_P(
    Machines, Reachability,
    ::testing::Values(
        ReachCase{"NoInterfaces", {}, NetworkReachability::NotReachable},
        ReachCase{"OnlyLoopback", {With(Online("lo"), &InterfaceState::loopback, true)}, NetworkReachability::NotReachable},
        ReachCase{"CableWithoutRouter", {With(Online("eth0"), &InterfaceState::defaultRoute, false)},
                  NetworkReachability::NotReachable},
        ReachCase{"OnlyLinkLocalAddress", {With(Online("eth0"), &InterfaceState::routableAddress, false)},
                  NetworkReachability::NotReachable},
        ReachCase{"LinkDown", {With(Online("wlan0"), &InterfaceState::running, false)}, NetworkReachability::NotReachable},
        ReachCase{"Cable", {Online("eth0")}, NetworkReachability::ReachableViaLocalAreaNetwork},
        ReachCase{"Modem", {Online("wwan0", true)}, NetworkReachability::ReachableViaCarrierDataNetwork},
        ReachCase{"WifiBeatsModem", {Online("wwan0", true), Online("wlan0")},
                  NetworkReachability::ReachableViaLocalAreaNetwork}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultRoutes, OnlyUsableDefaultRoutesOfEitherFamilyCount) {
    // Laid out like Linux's /proc/net/route, with a header line and hexadecimal fields. In Flags,
    // bit 1 means up, 2 means through a gateway and 200 means reject. So 0003 is usable, 0002
    // lacks the up bit, and 0201 is up but rejects. A default route also needs an all-zero
    // destination and mask, which rules out eth1.
    const char* v4 =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
        "eth1\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"     // a subnet, not the default
        "eth2\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"     // not up
        "eth3\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n";    // unreachable
    // Laid out like /proc/net/ipv6_route: no header, and the interface name comes last. The second
    // field is the prefix length in hexadecimal, so 40 is 64 bits and 80 is 128. An all-zero
    // destination is the default only with length 00, which is why eth7 does not count. The flags
    // are the field before the name: 00000002 lacks the up bit, and 00200201 contains the reject
    // bit 200.
    const char* v6 =
        "fd000000000000000000000000000000 40 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 00000100 00000001 00000000 00000001     wlan1\n"
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "fd000000000000000000000000000001 00000400 00000003 00000000 00000003     wlan0\n"
        "00000000000000000000000000000000 80 00000000000000000000000000000000 00 "   // ::/128, not the default
        "00000000000000000000000000000000 00000000 00000001 00000000 00000001     eth7\n"
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "   // not up
        "fd000000000000000000000000000001 00000400 00000003 00000000 00000002     eth8\n"
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "   // unreachable
        "00000000000000000000000000000000 ffffffff 00000001 00000000 00200201       lo\n";
    // Both tables feed one set, so an interface with a default route in both families would appear
    // once.
    EXPECT_EQ(platform::DefaultRouteInterfaces(v4, v6), (std::set<std::string>{"eth0", "wlan0"}));
    // Without even the IPv4 header line, the result is an empty set.
    EXPECT_TRUE(platform::DefaultRouteInterfaces("", "").empty());
}

}  // namespace
