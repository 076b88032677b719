#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"
#include "platform/ui/Text.h"

#include <string>

namespace quarnel::platform {

// A text input: a tap (or submit) focuses it, typed text goes in at the
// caret, Backspace/Delete/arrows/Home/End edit, Return ends a single-line
// edit, and losing the selection ends the edit. The text shows in
// `textComponent` (rich text off, stars for passwords); `placeholder` shows
// while the text is empty. characterLimit counts UTF-16 code units (0: none).
class InputField : public ComponentOf<InputField, Selectable>,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public IUpdateSelectedHandler,
                   public ITextInputHandler {
public:
    static constexpr std::string_view kTypeName = "InputField";
    enum class LineType { SingleLine = 0, MultiLineNewline = 1 };
    enum class ContentType { Standard = 0, IntegerNumber = 1, Password = 2 };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    LineType lineType = LineType::SingleLine;
    ContentType contentType = ContentType::Standard;
    float caretBlinkRate = 0.85f;
    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void setText(std::string text) { Set(std::move(text), true); }
    void SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }
    bool isFocused() const { return focused_; }
    // In characters (code points) from the start.
    int caretPosition() const;
    void setCaretPosition(int position);

    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnTextInput(const std::string& utf8) override;
    bool OnKeyDown(KeyCode key) override;
    void Awake() override;
    void Start() override;
    void RemapReferences(const ReferenceMap& map) override;
    // Scene files: contentType, characterLimit, and the label and placeholder
    // as paths below the field ("textComponent": "Text"), found on waking.
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    void Set(std::string text, bool sendCallback);
    void Insert(const std::string& utf8);
    bool Accepts(char32_t c) const;
    void UpdateLabel();
    void UpdateCaret(bool visible);
    Image* Caret();

    std::string text_;
    std::size_t caret_ = 0;  // byte offset, on a character boundary
    bool focused_ = false;
    double blinkStart_ = 0;
    Ref<Image> caretImage_;
    std::string textComponentPath_;
    std::string placeholderPath_;
};

}  // namespace quarnel::platform
