#pragma once
// Key chords as text ("Tab", "shift+Tab", "ctrl+z"): the window driver, the automation script
// and the controls that take keys all speak this one form.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One chord split into its modifiers and key ("ctrl+shift+z" → ctrl, shift, "z").
struct KeyChord {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    std::string key;  // "Tab", "Left", "Return", "F11", a lower-case letter or a digit
    // The canonical text: modifiers as "ctrl+", "alt+", "shift+" in that order, then the key.
    std::string Text() const;
    // Same key and modifiers as `text` (already canonical).
    bool Is(std::string_view text) const { return Text() == text; }
};

// Reads a chord written in any case with any modifier order ("Ctrl+Shift+TAB", "esc", "Enter");
// nullopt for an unknown key or modifier, or a chord without a key.
std::optional<KeyChord> ParseKeyChord(std::string_view text);

}  // namespace engine
