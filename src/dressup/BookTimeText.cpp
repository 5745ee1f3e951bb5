/*
 * Formats a countdown; zero and negative input give "00:00", and minutes never roll into hours, so
 * 3725.9 gives "62:05".
 */
#include "dressup/BookTimeText.h"

#include <cmath>
#include <cstdio>

namespace dressup {

std::string BookTimeText(float seconds) {
    const long whole = seconds > 0 ? long(std::floor(seconds)) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", whole / 60, whole % 60);
    return buf;
}

}  // namespace dressup
