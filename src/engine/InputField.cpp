// InputField: focus, UTF-8 editing, placeholder and listeners.
#include "engine/InputField.h"

#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Guard.h"
#include "engine/World.h"

namespace engine {

namespace {
// Index just past the code point starting at `i`. The lead byte says how long it is;
// a malformed sequence ends at the first byte that is not a continuation.
size_t NextCodePoint(std::string_view s, size_t i) {
    unsigned char c = s[i];
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    size_t j = i + 1;
    while (j < s.size() && j < i + len && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
    return j;
}
}  // namespace

size_t Utf8Length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i = NextCodePoint(s, i)) ++n;
    return n;
}

size_t Utf8Prefix(std::string_view s, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < s.size(); ++n) i = NextCodePoint(s, i);
    return i;
}

void Utf8PopBack(std::string& s) {
    if (s.empty()) return;
    // Walk forward so that malformed bytes are grouped exactly as Utf8Length counts them.
    size_t last = 0;
    for (size_t i = 0; i < s.size(); i = NextCodePoint(s, i)) last = i;
    s.erase(last);
}

void InputField::SetTextWithoutNotify(std::string text) {
    // The limit is for typing: a text set by code (a saved bubble or name) is kept whole.
    text_ = std::move(text);
    UpdateVisuals();
}

void InputField::SetText(std::string text) {
    std::string old = text_;
    SetTextWithoutNotify(std::move(text));
    if (text_ != old) Changed();
}

void InputField::UpdateVisuals() {
    if (Text* t = textComponent.get()) t->text = text_;
    if (Node* p = placeholder.get()) p->SetActive(text_.empty());
}

void InputField::Changed() {
    auto listeners = onValueChanged;
    for (auto& fn : listeners)
        if (fn) Guard("InputField value changed", [&] { fn(text_); });
}

void InputField::Focus() {
    if (!interactable || !node() || !GroupInteractable(GetNode())) return;
    GetWorld().events().SetFocus(this);
}

bool InputField::OnPointerClick(PointerEvent&) {
    Focus();
    return true;
}

void InputField::OnTextInput(const std::string& s) {
    if (!focused_) return;
    std::string add;
    for (char c : s)
        if (c != '\n' && c != '\r') add += c;  // one line only
    if (add.empty()) return;
    if (characterLimit > 0) {
        size_t have = Utf8Length(text_);
        if (have >= size_t(characterLimit)) return;
        add.resize(Utf8Prefix(add, size_t(characterLimit) - have));
    }
    text_ += add;
    UpdateVisuals();
    Changed();
}

void InputField::OnKey(const std::string& name) {
    if (!focused_) return;
    if (name == "Backspace") {
        if (text_.empty()) return;
        Utf8PopBack(text_);
        UpdateVisuals();
        Changed();
    } else if (name == "Return" || name == "Escape") {
        GetWorld().events().SetFocus(nullptr);  // ends the edit through OnFocusChanged
    }
}

void InputField::OnFocusChanged(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    if (focused) return;
    auto listeners = onEndEdit;
    for (auto& fn : listeners)
        if (fn) Guard("InputField end edit", [&] { fn(text_); });
}

}  // namespace engine
