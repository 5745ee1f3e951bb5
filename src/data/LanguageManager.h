#pragma once
// Picks the language once at start-up and loads its text table into CommonData.LanguageData.
#include <optional>
#include <string>

#include "core/SingleTon.h"

class LanguageManager : public SingleTon<LanguageManager> {
public:
    // Uses `code` (0..42, from --lang) instead of the system locale.
    void SetLanguageOverride(int code) { override_ = code; }
    // Back to the system locale.
    void ClearLanguageOverride() { override_.reset(); }
    // A --lang text that names no language: Init uses the system's and says which.
    void SetUnknownRequest(std::string text) { unknownRequest_ = std::move(text); }
    // What Init said about a --lang it could not honour; empty when there was none.
    const std::string& FallbackNote() const { return fallbackNote_; }
    // The code in force: the override, else the system locale's.
    int LanguageCode() const;

    // Loads the text table of the language in force through the language list. A code the
    // list lacks falls back to English; a list without English raises TableError.
    void Init();
    // The code whose table Init() loaded (-1 before Init).
    int LoadedCode() const { return loadedCode_; }

private:
    std::optional<int> override_;
    std::string unknownRequest_;
    std::string fallbackNote_;
    int loadedCode_ = -1;
};
