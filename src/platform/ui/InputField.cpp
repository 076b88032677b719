/*
 * Edits a line or block of UTF-8 text and mirrors it into a label, a placeholder and a caret
 * image. Typed text, keys and setters change text_ and caret_, then UpdateLabel redraws the label
 * and calls UpdateCaret to place the caret. The caret is a byte offset that must stay on a
 * character boundary, so movement goes through NextBoundary and PreviousBoundary. Focus gates
 * typing and keys, and signals go out after the field's own state is up to date.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Utf8.h"
#include "platform/engine/Engine.h"
#include "platform/core/Error.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RefRemap.h"

#include <algorithm>
#include <cmath>

namespace quarnel::platform {
namespace {

// Stops at the end of the string, so stepping past it is harmless. The loops built on this finish
// only if DecodeUtf8 reports a length of at least 1, for bad bytes too.
std::size_t NextBoundary(const std::string& s, std::size_t i) {
    return i >= s.size() ? s.size() : i + DecodeUtf8(s, i).length;
}

// Found from the front, so that a step back always lands where a step
// forward would, bad bytes included.
std::size_t PreviousBoundary(const std::string& s, std::size_t i) {
    // For "aéb" and i = 3 the walk visits 0 and 1 and returns 1, the start of the two-byte é. For
    // i = 0 it returns 0.
    std::size_t previous = 0;
    for (std::size_t at = 0; at < i; at = NextBoundary(s, at)) previous = at;
    return previous;
}

char32_t CodePointAt(const std::string& s, std::size_t i) { return DecodeUtf8(s, i).code; }

int Utf16Length(const std::string& s) { return static_cast<int>(Utf8ToUtf16(s).size()); }

double Now() {
    Engine* engine = Engine::Current();
    return engine ? engine->unscaledTime() : 0;
}

}  // namespace

int InputField::caretPosition() const {
    int count = 0;
    for (std::size_t i = 0; i < caret_; i = NextBoundary(text_, i)) ++count;
    return count;
}

// Walks from the start one character at a time: zero or a negative position gives the start, and
// one past the end stops at the end.
void InputField::setCaretPosition(int position) {
    caret_ = 0;
    for (int k = 0; k < position && caret_ < text_.size(); ++k) caret_ = NextBoundary(text_, caret_);
    UpdateCaret(focused_);
}

void InputField::RemapReferences(const ReferenceMap& map) {
    Selectable::RemapReferences(map);
    RemapRef(map, textComponent);
    RemapRef(map, placeholder);
    RemapRef(map, caretImage_);
}

void InputField::Start() { UpdateLabel(); }

// An empty path keeps a reference that was set directly, while a path that finds nothing clears
// it.
void InputField::Awake() {
    if (!textComponentPath_.empty()) {
        GameObject* label = gameObject()->FindChild(textComponentPath_);
        textComponent = label ? label->GetComponent<Text>() : nullptr;
    }
    if (!placeholderPath_.empty()) {
        GameObject* hint = gameObject()->FindChild(placeholderPath_);
        placeholder = hint ? hint->GetComponent<Graphic>() : nullptr;
    }
}

void InputField::ReadFields(const nlohmann::json& fields) {
    int content = static_cast<int>(contentType);
    ReadField(fields, "contentType", content);
    // Checked before the cast, so contentType never holds a value outside the enum.
    if (content < 0 || content > static_cast<int>(ContentType::Password)) {
        throw FormatError("\"contentType\" must be 0 (standard), 1 (integer number) or 2 (password)");
    }
    contentType = static_cast<ContentType>(content);
    ReadField(fields, "characterLimit", characterLimit);
    ReadField(fields, "textComponent", textComponentPath_);
    ReadField(fields, "placeholder", placeholderPath_);
}

void InputField::WriteFields(nlohmann::json& fields) const {
    fields["contentType"] = static_cast<int>(contentType);
    fields["characterLimit"] = characterLimit;
    const auto pathOf = [this](const Component* part) {
        // Paths are taken from this field's object, the same base Awake searches from. An unset
        // reference, or one without a path, writes no field.
        return part ? gameObject()->PathTo(part->gameObject()) : std::nullopt;
    };
    if (auto path = pathOf(textComponent.get())) fields["textComponent"] = *path;
    if (auto path = pathOf(placeholder.get())) fields["placeholder"] = *path;
}

void InputField::Set(std::string text, bool sendCallback) {
    std::string kept;
    int units = 0;
    for (std::size_t i = 0; i < text.size(); i = NextBoundary(text, i)) {
        char32_t c = CodePointAt(text, i);
        int width = c > 0xFFFF ? 2 : 1;
        // The limit counts UTF-16 units, so characters above 0xFFFF cost 2. With a limit of 3,
        // "a😀b" keeps "a😀" (1 + 2) and stops before b.
        if (characterLimit > 0 && units + width > characterLimit) break;
        if (!Accepts(c)) continue;
        units += width;
        kept.append(text, i, NextBoundary(text, i) - i);
    }
    // Compared after filtering, so a text that differs only in refused characters sends no
    // callback.
    if (kept == text_) return;
    text_ = std::move(kept);
    caret_ = std::min(caret_, text_.size());
    // The old offset may fall inside a character of the new text. Asking for the boundary before
    // caret_ + 1 gives the last one at or before caret_: offset 2 in "aéb" becomes 1, while 3
    // stays 3.
    if (caret_ < text_.size()) caret_ = PreviousBoundary(text_, caret_ + 1);
    UpdateLabel();
    if (sendCallback) onValueChanged.Invoke(text_);
}

bool InputField::Accepts(char32_t c) const {
    // Must come before the control character check, which would refuse '\n' as well.
    if (c == '\n') return lineType == LineType::MultiLineNewline;
    if (c < 0x20 || c == 0x7F) return false;
    if (contentType == ContentType::IntegerNumber) return (c >= '0' && c <= '9') || c == '-';
    return true;
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    // Set before the selection changes, so a call back into this method from there returns at
    // once.
    focused_ = true;
    caret_ = text_.size();
    blinkStart_ = Now();
    if (EventSystem* system = EventSystem::current(); system && system->currentSelectedGameObject() != gameObject()) {
        system->SetSelectedGameObject(gameObject());
    }
    UpdateLabel();
}

void InputField::DeactivateInputField() {
    // Return or Escape may end the edit before the selection is lost; this check keeps the later
    // OnDeselect from sending onEndEdit a second time.
    if (!focused_) return;
    focused_ = false;
    UpdateLabel();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) { ActivateInputField(); }

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnUpdateSelected(BaseEventData&) {
    if (!focused_) return;
    // One period is two blink rates, shown then hidden. At 0.85 the caret shows for 0.85 s and
    // hides until 1.7 s, so 2.0 s gives phase 0.3 and it shows. The lower bound keeps the divisor
    // above zero, where fmod would give NaN.
    double phase = std::fmod(Now() - blinkStart_, static_cast<double>(std::max(caretBlinkRate, 0.01f)) * 2);
    UpdateCaret(phase < caretBlinkRate);
}

void InputField::Insert(const std::string& utf8) {
    if (!focused_) return;
    std::string accepted;
    for (std::size_t i = 0; i < utf8.size(); i = NextBoundary(utf8, i)) {
        char32_t c = CodePointAt(utf8, i);
        // Turned into a newline first, so that Accepts judges it by the line type and not as a
        // control character.
        if (c == '\r') c = '\n';
        if (!Accepts(c)) continue;
        if (c == '\n') {
            // Written out because the source byte may have been '\r'.
            accepted += '\n';
        } else {
            accepted.append(utf8, i, NextBoundary(utf8, i) - i);
        }
    }
    if (characterLimit > 0) {
        // May be negative if the limit was lowered below the present text; then the first
        // character already fails the width test and nothing goes in.
        int room = characterLimit - Utf16Length(text_);
        std::string fitting;
        for (std::size_t i = 0; i < accepted.size(); i = NextBoundary(accepted, i)) {
            int width = CodePointAt(accepted, i) > 0xFFFF ? 2 : 1;
            // Stops rather than skips, so what goes in is an unbroken start of the accepted text.
            // With room 1 a two-unit emoji ends the loop.
            if (width > room) break;
            room -= width;
            fitting.append(accepted, i, NextBoundary(accepted, i) - i);
        }
        accepted = std::move(fitting);
    }
    if (accepted.empty()) return;
    std::string next = text_;
    next.insert(caret_, accepted);
    // accepted holds whole characters, so adding its byte length keeps the caret on a boundary.
    std::size_t caret = caret_ + accepted.size();
    text_ = std::move(next);
    caret_ = caret;
    blinkStart_ = Now();
    UpdateLabel();
    onValueChanged.Invoke(text_);
}

void InputField::OnTextInput(const std::string& utf8) { Insert(utf8); }

bool InputField::OnKeyDown(KeyCode key) {
    // False hands the key back to DeliverKey, so Return on an unfocused field goes on to Submit.
    if (!focused_) return false;
    // Kept to tell edits from caret moves: both reach the shared end of this method, but only a
    // changed text sends onValueChanged.
    std::string before = text_;
    switch (key) {
    case KeyCode::Backspace:
        if (caret_ > 0) {
            // With "aé" and the caret at 3, from is 1 and both bytes of é go.
            std::size_t from = PreviousBoundary(text_, caret_);
            text_.erase(from, caret_ - from);
            caret_ = from;
        }
        break;
    case KeyCode::Delete:
        if (caret_ < text_.size()) text_.erase(caret_, NextBoundary(text_, caret_) - caret_);
        break;
    case KeyCode::Left: caret_ = PreviousBoundary(text_, caret_); break;
    case KeyCode::Right: caret_ = NextBoundary(text_, caret_); break;
    case KeyCode::Home: caret_ = 0; break;
    case KeyCode::End: caret_ = text_.size(); break;
    case KeyCode::Return:
        if (lineType == LineType::MultiLineNewline) {
            // Insert refreshes the label and sends the signal itself, so the shared end is
            // skipped.
            Insert("\n");
            return true;
        }
        DeactivateInputField();
        return true;
    case KeyCode::Escape: DeactivateInputField(); return true;
    }
    // Restarting the blink keeps the caret visible right after a key.
    blinkStart_ = Now();
    UpdateLabel();
    if (text_ != before) onValueChanged.Invoke(text_);
    return true;
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent.get()) {
        // Typed markup has to show as plain characters, and UpdateCaret measures the text without
        // rich text too.
        label->setSupportRichText(false);
        std::string shown = text_;
        if (contentType == ContentType::Password) {
            int count = 0;
            // One star per character, not per byte, so the star count matches caretPosition().
            for (std::size_t i = 0; i < text_.size(); i = NextBoundary(text_, i)) ++count;
            shown.assign(static_cast<std::size_t>(count), '*');
        }
        label->setText(shown);
    }
    // Focus hides the placeholder even while the text is still empty.
    if (Graphic* hint = placeholder.get()) hint->setEnabled(text_.empty() && !focused_);
    UpdateCaret(focused_);
}

// Makes the caret image on first need, as a child of the label, and reuses it from then on.
// Returns nullptr if there is neither an image nor a label.
Image* InputField::Caret() {
    if (Image* image = caretImage_.get()) return image;
    Text* label = textComponent.get();
    if (!label) return nullptr;
    GameObject& object = label->gameObject()->scene()->CreateObject("Caret", label->gameObject());
    auto* image = object.AddComponent<Image>();
    // Keeps the caret from taking pointer hits meant for the field.
    image->raycastTarget = false;
    caretImage_ = image;
    return image;
}

// The caret sits after the laid-out width of the text before it on its line.
void InputField::UpdateCaret(bool visible) {
    Text* label = textComponent.get();
    // A caret that was never made is not created just to be hidden.
    Image* caret = visible || caretImage_ ? Caret() : nullptr;
    if (!label || !caret) return;
    caret->setEnabled(visible);
    if (!visible) return;
    std::string shown = label->text();
    // Stars are one byte each, so a password's index is the character count: behind a single é,
    // caret_ is 2 but the label index is 1.
    std::size_t caretInShown = contentType == ContentType::Password ? static_cast<std::size_t>(caretPosition()) : caret_;
    std::string prefix = shown.substr(0, std::min(caretInShown, shown.size()));
    std::size_t lineStart = prefix.rfind('\n');
    int line = static_cast<int>(std::count(prefix.begin(), prefix.end(), '\n'));
    std::string lineText = lineStart == std::string::npos ? prefix : prefix.substr(lineStart + 1);
    if (!label->font()) return;
    TextGenerationSettings settings;
    settings.font = label->font().get();
    settings.fontSize = label->fontSize();
    settings.richText = false;
    float x = TextGenerator::PreferredWidth(lineText, settings);
    Font::Metrics metrics = settings.font->GetMetrics(label->fontSize());
    float lineStep = metrics.lineHeight * label->lineSpacing();
    Rect r = label->rectTransform().rect();
    RectTransform& rt = caret->rectTransform();
    // Anchoring at the label's pivot lets the rect's coordinates serve as offsets, which relies on
    // rect() being measured from that pivot. The caret's own pivot is its top left corner.
    rt.anchorMin = rt.anchorMax = label->rectTransform().pivot;
    rt.pivot = {0, 1};
    rt.sizeDelta = {2, static_cast<float>(label->fontSize())};
    rt.anchoredPosition = {r.x + x, r.yMax() - lineStep * static_cast<float>(line) - (lineStep - static_cast<float>(label->fontSize())) / 2};
    caret->setColor(label->color());
}

}  // namespace quarnel::platform
