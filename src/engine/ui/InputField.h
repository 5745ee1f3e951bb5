#pragma once
// A one-line text field: a click focuses it, typing goes in at the caret, Backspace / Delete
// remove one character (a whole UTF-8 code point) or the selection, Left / Right / Home / End
// move the caret (with Shift they select), Ctrl+A / C / X / V select all, copy, cut and
// paste, Return or Escape ends the edit.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"

namespace engine {

class InputField : public Component {
public:
    const std::string& GetText() const { return text_; }
    // Replaces the text (whole: the limit is for typing) and tells the value-changed listeners.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    bool IsFocused() const { return focused_; }
    // Caret and selection as byte offsets into the text, on code point boundaries; the
    // selection runs between the anchor and the caret (empty when they are equal).
    size_t Caret() const { return caret_; }
    size_t SelectionStart() const { return std::min(anchor_, caret_); }
    size_t SelectionEnd() const { return std::max(anchor_, caret_); }
    std::string SelectedText() const { return text_.substr(SelectionStart(), SelectionEnd() - SelectionStart()); }
    // Starts editing as a click would.
    void Focus();
    // Called on every change of the text.
    void AddValueChangedListener(std::function<void(const std::string&)> fn) { onValueChanged.push_back(std::move(fn)); }
    // Called with the text when an edit ends (Return, Escape or focus lost).
    void AddEndEditListener(std::function<void(const std::string&)> fn) { onEndEdit.push_back(std::move(fn)); }
    // Shows the text or the placeholder (after the child references were assigned).
    void UpdateVisuals();

    bool interactable = true;
    int characterLimit = 0;  // typing stops at this many characters (code points); 0: no limit
    Ref<Text> textComponent;  // shows the typed text
    NodeRef placeholder;      // shown while the text is empty
    std::vector<std::function<void(const std::string&)>> onValueChanged;
    std::vector<std::function<void(const std::string&)>> onEndEdit;

    const char* TypeName() const override { return "InputField"; }
    unsigned PointerHandlers() const override { return kDown | kClick; }
    bool OnPointerDown(PointerEvent&) override { return true; }
    bool OnPointerClick(PointerEvent&) override;
    void OnTextInput(const std::string& s) override;
    bool OnKey(const std::string& chord) override;
    void OnFocusChanged(bool focused) override;

private:
    void Changed();
    // Replaces the selection with `add` (newlines dropped, cut to the limit); caret after it.
    void Insert(std::string add);
    void MoveCaret(size_t to, bool select);

    std::string text_;
    bool focused_ = false;
    size_t caret_ = 0, anchor_ = 0;
};

// Number of code points in a UTF-8 string (a stray continuation byte counts as one).
size_t Utf8Length(std::string_view s);
// Byte length of the first `count` code points of `s`.
size_t Utf8Prefix(std::string_view s, size_t count);
// Removes the last code point of `s` (nothing when empty).
void Utf8PopBack(std::string& s);
// Offset of the code point boundary after / before byte offset `i` (clamped to the text).
size_t Utf8Next(std::string_view s, size_t i);
size_t Utf8Prev(std::string_view s, size_t i);

}  // namespace engine
