#pragma once
// What happens to a panel when it closes.
#include <cstdint>

enum class CacheType : int32_t {
    Always = 0,    // kept hidden for the rest of the run
    Cache = 1,     // kept hidden for 5 seconds, then destroyed unless reopened
    RealTime = 2,  // destroyed at once
};
