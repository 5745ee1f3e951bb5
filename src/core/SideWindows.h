#pragma once
// Windows laid over the whole game (the web game, the contact window): while one is up,
// nothing a timer brings (the air drop, its book window, the welcome window, the banner of
// a focus gain) opens over it or under it; what waits comes once the last one closes.
#include <algorithm>
#include <vector>

class SideWindows {
public:
    // `who` is up (idempotent).
    static void Opened(const void* who) {
        auto& up = Up();
        if (std::find(up.begin(), up.end(), who) == up.end()) up.push_back(who);
    }
    // `who` went (idempotent).
    static void Closed(const void* who) {
        auto& up = Up();
        up.erase(std::remove(up.begin(), up.end(), who), up.end());
    }
    static bool AnyOpen() { return !Up().empty(); }
    // Forgets every window (a new scene, tests).
    static void Reset() { Up().clear(); }

private:
    static std::vector<const void*>& Up() {
        static std::vector<const void*> up;
        return up;
    }
};
