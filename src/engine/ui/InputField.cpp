// InputField: focus, UTF-8 editing, placeholder and listeners.
#include "engine/ui/InputField.h"

#include "engine/base/Guard.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "engine/text/Scripts.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
char32_t CodePointAt(std::string_view s, size_t i) {
    std::u32string one = DecodeUtf8(s.substr(i, Utf8SequenceEnd(s, i) - i));
    return one.empty() ? 0 : one.front();
}

bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Index just past the character starting at `i` with what belongs to it (marks, joiners
// and what they glue on, selectors, skin tones, a flag's second letter): the caret keys
// never stop inside an emoji or between a letter and its marks.
size_t NextCluster(std::string_view s, size_t i) {
    if (i >= s.size()) return s.size();
    char32_t prev = CodePointAt(s, i);
    bool flagOpen = IsRegionalIndicator(prev);
    size_t j = Utf8SequenceEnd(s, i);
    while (j < s.size()) {
        char32_t c = CodePointAt(s, j);
        bool closesFlag = flagOpen && IsRegionalIndicator(c);
        if (!JoinsPrevious(c) && prev != kZeroWidthJoiner && !closesFlag) break;
        flagOpen = false;
        prev = c;
        j = Utf8SequenceEnd(s, j);
    }
    return j;
}

size_t PrevCluster(std::string_view s, size_t i) {
    size_t prev = 0;
    for (size_t j = 0; j < s.size() && j < i; j = NextCluster(s, j)) prev = j;
    return std::min(prev, s.size());
}
}  // namespace

size_t Utf8Length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i = Utf8SequenceEnd(s, i)) ++n;
    return n;
}

size_t Utf8Prefix(std::string_view s, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < s.size(); ++n) i = Utf8SequenceEnd(s, i);
    return i;
}

void Utf8PopBack(std::string& s) {
    if (s.empty()) return;
    // Walk forward so that malformed bytes are grouped exactly as Utf8Length counts them.
    size_t last = 0;
    for (size_t i = 0; i < s.size(); i = Utf8SequenceEnd(s, i)) last = i;
    s.erase(last);
}

size_t Utf8Next(std::string_view s, size_t i) { return i >= s.size() ? s.size() : Utf8SequenceEnd(s, i); }

size_t Utf8Prev(std::string_view s, size_t i) {
    size_t prev = 0;
    for (size_t j = 0; j < s.size() && j < i; j = Utf8SequenceEnd(s, j)) prev = j;
    return std::min(prev, s.size());
}

void InputField::SetTextWithoutNotify(std::string text) {
    // The limit is for typing: a text set by code (a saved bubble or name) is kept whole.
    text_ = std::move(text);
    caret_ = anchor_ = text_.size();
    UpdateVisuals();
}

void InputField::SetText(std::string text) {
    std::string old = text_;
    SetTextWithoutNotify(std::move(text));
    if (text_ != old) Changed();
}

void InputField::UpdateVisuals() {
    // A text longer than the field takes (an edited or damaged save) is kept whole and shown
    // cut, with an ellipsis.
    if (Text* t = textComponent.get()) {
        if (characterLimit > 0 && Utf8Length(text_) > size_t(characterLimit))
            t->text = text_.substr(0, Utf8Prefix(text_, size_t(characterLimit))) + "\u2026";
        else
            t->text = text_;
    }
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

void InputField::Insert(std::string s) {
    std::string add;
    for (char c : s)
        if (c != '\n' && c != '\r') add += c;  // one line only
    size_t from = SelectionStart(), to = SelectionEnd();
    if (add.empty() && from == to) return;
    if (characterLimit > 0) {
        size_t have = Utf8Length(text_) - Utf8Length(std::string_view(text_).substr(from, to - from));
        size_t room = have >= size_t(characterLimit) ? 0 : size_t(characterLimit) - have;
        add.resize(Utf8Prefix(add, room));
        if (add.empty() && from == to) return;
    }
    text_.replace(from, to - from, add);
    caret_ = anchor_ = from + add.size();
    UpdateVisuals();
    Changed();
}

void InputField::MoveCaret(size_t to, bool select) {
    caret_ = std::min(to, text_.size());
    if (!select) anchor_ = caret_;
}

void InputField::OnTextInput(const std::string& s) {
    if (!focused_) return;
    Insert(s);
}

bool InputField::OnKey(const std::string& chord) {
    if (!focused_) return false;
    // The text may have been set from outside since the caret last moved.
    caret_ = std::min(caret_, text_.size());
    anchor_ = std::min(anchor_, text_.size());
    bool shift = chord.rfind("shift+", 0) == 0;
    std::string key = shift ? chord.substr(6) : chord;
    bool collapse = SelectionStart() != SelectionEnd() && !shift;
    if (key == "Left") {
        MoveCaret(collapse ? SelectionStart() : PrevCluster(text_, caret_), shift);
    } else if (key == "Right") {
        MoveCaret(collapse ? SelectionEnd() : NextCluster(text_, caret_), shift);
    } else if (key == "Home") {
        MoveCaret(0, shift);
    } else if (key == "End") {
        MoveCaret(text_.size(), shift);
    } else if (key == "Tab") {
        GetWorld().events().SetFocus(nullptr);
        return false;  // and the focus moves on to the next control
    } else if (shift) {
        return key == "Space";  // typed as text
    } else if (chord == "Backspace" || chord == "Delete") {
        if (SelectionStart() == SelectionEnd()) {
            if (chord == "Backspace") anchor_ = PrevCluster(text_, caret_);
            else anchor_ = NextCluster(text_, caret_);
        }
        Insert("");
    } else if (chord == "ctrl+a") {
        anchor_ = 0;
        caret_ = text_.size();
    } else if (chord == "ctrl+c" || chord == "ctrl+x") {
        if (SelectionStart() != SelectionEnd()) {
            GetWorld().events().clipboard().Set(SelectedText());
            if (chord == "ctrl+x") Insert("");
        }
    } else if (chord == "ctrl+v") {
        Insert(GetWorld().events().clipboard().Get());
    } else if (chord == "Return" || chord == "Escape") {
        GetWorld().events().SetFocus(nullptr);  // ends the edit through OnFocusChanged
    } else {
        return chord == "Space";  // the space itself comes as typed text
    }
    return true;
}

void InputField::OnFocusChanged(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    if (focused) {
        caret_ = anchor_ = text_.size();  // editing starts at the end, as a tap would
        return;
    }
    auto listeners = onEndEdit;
    for (auto& fn : listeners)
        if (fn) Guard("InputField end edit", [&] { fn(text_); });
}

}  // namespace engine
