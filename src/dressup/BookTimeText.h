#pragma once
// The book countdown as the book button shows it.
#include <string>

namespace dressup {
// Whole seconds of `seconds` as mm:ss, each part at least two digits ("10:05", "00:59").
std::string BookTimeText(float seconds);
}  // namespace dressup
