/*
 * Reads a key combination from text and writes one back in a fixed spelling. ParseKeyChord cuts at
 * each plus sign, takes the words before the last as modifiers and gives the last to KeyName for
 * its canonical name. Text writes ctrl, alt, shift in that order, so "Shift+CTRL+A" comes back as
 * "ctrl+shift+a".
 */
#include "engine/base/Keys.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Named keys in their canonical spelling; matched without regard to case.
constexpr std::array<std::string_view, 27> kNamed = {
    "Return", "Escape", "Backspace", "Tab", "Space", "Delete", "Insert", "Left", "Right", "Up", "Down",
    "Home", "End", "PageUp", "PageDown", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

std::optional<std::string> KeyName(std::string_view word) {
    std::string low = Lower(word);
    if (low == "enter") return "Return";
    if (low == "esc") return "Escape";
    for (auto name : kNamed)
        if (Lower(name) == low) return std::string(name);
    // A capital letter does not imply shift: "A" and "a" both give "a". Other single characters
    // are refused.
    if (low.size() == 1 && (std::isalnum(static_cast<unsigned char>(low[0])))) return low;
    return std::nullopt;
}

}  // namespace

std::string KeyChord::Text() const {
    std::string out;
    if (ctrl) out += "ctrl+";
    if (alt) out += "alt+";
    if (shift) out += "shift+";
    return out + key;
}

std::optional<KeyChord> ParseKeyChord(std::string_view text) {
    KeyChord chord;
    size_t start = 0;
    while (true) {
        size_t plus = text.find('+', start);
        std::string_view word = text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
        // No plus is left, so this word is the key. For empty text or "ctrl+" it is empty and
        // KeyName refuses it.
        if (plus == std::string_view::npos) {
            auto key = KeyName(word);
            if (!key) return std::nullopt;
            chord.key = *key;
            return chord;
        }
        // Blanks are not trimmed, so "ctrl +a" fails, while a repeated modifier just sets its flag
        // again.
        std::string mod = Lower(word);
        if (mod == "ctrl" || mod == "control") chord.ctrl = true;
        else if (mod == "alt") chord.alt = true;
        else if (mod == "shift") chord.shift = true;
        else return std::nullopt;
        start = plus + 1;
    }
}

}  // namespace engine
