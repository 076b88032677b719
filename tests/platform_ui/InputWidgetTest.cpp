/*
 * Drives an input field and a dropdown as a user would, with taps, text and keys sent through the
 * event system, and checks their state, labels and notifications. Each fixture builds its widget
 * by hand from boxes given in screen coordinates, wires the parts together and records the
 * callbacks as strings. The order of those strings is part of what is checked. Other tests load
 * the field from a scene file or call its setters directly.
 */
#include "UiFixture.h"

#include "platform/core/Error.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIComponents.h"

namespace quarnel::platform {
namespace {

// The field covers x 100 to 400 and y 100 to 140, so a tap at (150, 120) focuses it and one at
// (700, 500) is outside. Changes and ended edits are kept in separate lists.
class InputFieldTest : public testing::UiFixture {
protected:
    void SetUp() override {
        Image& background = ImageBox("InputField", {100, 100, 300, 40});
        field = background.gameObject()->AddComponent<InputField>();
        Text& label = *Box("Text", {105, 100, 290, 40}, background.gameObject()).AddComponent<Text>();
        label.setFont(Font::Load(Font::kDefaultFontFile));
        // Both texts lie over the background and would otherwise be candidates for the tap that is
        // meant for the field.
        label.raycastTarget = false;
        Text& hint = *Box("Placeholder", {105, 100, 290, 40}, background.gameObject()).AddComponent<Text>();
        hint.setFont(label.font());
        hint.setText("請輸入名稱");
        hint.raycastTarget = false;
        field->textComponent = &label;
        field->placeholder = &hint;
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
        // Runs before the test body, so the first tap meets a tree that is already laid out.
        Layout();
        Frame();
    }
    void Tap(Vector2 p) {
        eventSystem->PointerDown(0, p);
        eventSystem->PointerUp(0, p);
    }

    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
};

// The caret counts characters, not bytes. After typing it stands at 4; two steps left put it at 2,
// Backspace removes 者 (three bytes in UTF-8) and leaves it at 1, and Delete then takes the a after
// it.
TEST_F(InputFieldTest, TypingEditingAndEndOfEdit) {
    EXPECT_TRUE(field->placeholder->enabled());
    eventSystem->TextInput("ignored");  // not focused yet
    Tap({150, 120});
    ASSERT_TRUE(field->isFocused());
    EXPECT_FALSE(field->placeholder->enabled());
    eventSystem->TextInput("勇者");
    eventSystem->TextInput("ab");
    EXPECT_EQ(field->text(), "勇者ab");
    EXPECT_EQ(field->textComponent->text(), "勇者ab");
    eventSystem->KeyDown(KeyCode::Left);
    eventSystem->KeyDown(KeyCode::Left);
    eventSystem->KeyDown(KeyCode::Backspace);  // removes a whole character
    EXPECT_EQ(field->text(), "勇ab");
    EXPECT_EQ(field->caretPosition(), 1);
    eventSystem->KeyDown(KeyCode::Delete);
    EXPECT_EQ(field->text(), "勇b");
    // Each edit notifies once with the full new text. Caret moves add nothing, nor does the text
    // typed before the field had focus.
    EXPECT_EQ(changes, (std::vector<std::string>{"勇者", "勇者ab", "勇ab", "勇b"}));
    EXPECT_TRUE(ends.empty());

    // KeyDown tells whether something took the key: the field does while it has focus, and Return
    // also ends the edit.
    EXPECT_TRUE(eventSystem->KeyDown(KeyCode::Return));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"勇b"}));
    EXPECT_FALSE(eventSystem->KeyDown(KeyCode::Return));  // nothing focused takes it

    // Tapping elsewhere ends an edit too.
    Tap({150, 120});
    Tap({700, 500});
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(InputFieldTest, LimitCountsUtf16UnitsAndContentTypesFilter) {
    field->characterLimit = 4;
    Tap({150, 120});
    // The limit of 4 is used up by a (1), the emoji (2) and b (1), so c and d are dropped and the
    // rest of the input is kept.
    eventSystem->TextInput("a😀bcd");  // the emoji takes two units
    EXPECT_EQ(field->text(), "a😀b");
    field->setText("");
    field->contentType = InputField::ContentType::IntegerNumber;
    // Unsuitable characters are left out one by one; the letter and the line break do not cause
    // the whole input to be refused.
    eventSystem->TextInput("1a2\n3");
    EXPECT_EQ(field->text(), "123");
    field->contentType = InputField::ContentType::Password;
    field->setText("pw");
    EXPECT_EQ(field->textComponent->text(), "**");
}

// Bad bytes from a script are characters of their own (one U+FFFD each), in
// both directions: a step back lands where a step forward would.
TEST_F(InputFieldTest, BadBytesAreEditedOneSubpartAtATime) {
    // Each stray \x80 counts as one character, so End gives 1 + 2 = 3. One is then removed from
    // behind the caret and the other, after a step left, from in front of it.
    Tap({150, 120});
    field->setText("a\x80\x80");
    eventSystem->KeyDown(KeyCode::End);
    EXPECT_EQ(field->caretPosition(), 3);
    eventSystem->KeyDown(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "a\x80");
    eventSystem->KeyDown(KeyCode::Left);
    eventSystem->KeyDown(KeyCode::Delete);
    EXPECT_EQ(field->text(), "a");
}

// A field from a scene file finds its label and placeholder by their paths
// below it, and saves them the same way.
TEST_F(InputFieldTest, ASceneFileNamesTheLabelAndPlaceholderByPathAndSetsTheContent) {
    RegisterUIComponents();
    // Content type 2 is the password kind, as the asterisks below show. The field is listed before
    // the children that its paths name, so the links must work although those objects come later
    // in the document.
    SceneFile::Load(scene(), nlohmann::json::parse(R"({"objects": [
        {"name": "Secret", "components": [
          {"type": "RectTransform"},
          {"type": "InputField", "contentType": 2, "characterLimit": 4, "textComponent": "Box/Label",
           "placeholder": "Hint"}],
         "children": [
          {"name": "Box", "components": [{"type": "RectTransform"}],
           "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
          {"name": "Hint", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "password"}]}]}]})"));
    GameObject& secret = *scene().Find("Secret");
    auto* loaded = secret.GetComponent<InputField>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->textComponent.get(), secret.FindChild("Box/Label")->GetComponent<Text>());
    EXPECT_EQ(loaded->placeholder.get(), secret.FindChild("Hint")->GetComponent<Text>());
    // The limit holds for setText() as well as for typing. The field keeps the real text while the
    // label gets one asterisk for each character.
    loaded->setText("sword1");
    EXPECT_EQ(loaded->text(), "swor");
    EXPECT_EQ(loaded->textComponent->text(), "****");
    EXPECT_FALSE(loaded->placeholder->enabled());

    const nlohmann::json saved = SceneFile::ObjectToJson(secret);
    const nlohmann::json& fields = saved["components"][1];
    EXPECT_EQ(fields["type"], "InputField");
    EXPECT_EQ(fields["contentType"], 2);
    EXPECT_EQ(fields["characterLimit"], 4);
    EXPECT_EQ(fields["textComponent"], "Box/Label");
    EXPECT_EQ(fields["placeholder"], "Hint");

    // The JSON is well formed, so the error comes from loading: a content type of 3 is refused
    // rather than taken over as it is.
    EXPECT_THROW(SceneFile::Load(scene(), nlohmann::json::parse(
                     R"({"objects": [{"name": "Bad", "components": [{"type": "InputField", "contentType": 3}]}]})")),
                 FormatError);
}

// The button covers y 400 to 440. The template hangs right below it at 240 to 400, with its one
// item in the top 40 units. Both callbacks write to the same list, so their relative order can be
// checked.
class DropdownTest : public testing::UiFixture {
protected:
    void SetUp() override {
        Image& button = ImageBox("Dropdown", {100, 400, 200, 40});
        dropdown = button.gameObject()->AddComponent<Dropdown>();
        Text& caption = *Box("Label", {100, 400, 200, 40}, button.gameObject()).AddComponent<Text>();
        caption.setFont(Font::Load(Font::kDefaultFontFile));
        caption.raycastTarget = false;
        GameObject& templ = *ImageBox("Template", {100, 240, 200, 160}, button.gameObject()).gameObject();
        GameObject& content = Box("Content", {100, 240, 200, 160}, &templ);
        GameObject& item = *ImageBox("Item", {100, 360, 200, 40}, &content).gameObject();
        auto* toggle = item.AddComponent<Toggle>();
        Text& itemLabel = *Box("Item Label", {100, 360, 200, 40}, &item).AddComponent<Text>();
        itemLabel.setFont(caption.font());
        itemLabel.raycastTarget = false;
        toggle->graphic = &itemLabel;
        // The template is only a pattern and must not show or take taps itself; what opens is a
        // separate object named "Dropdown List".
        templ.SetActive(false);
        dropdown->templateRect = &templ.UseRectTransform();
        dropdown->captionText = &caption;
        dropdown->itemText = &itemLabel;
        dropdown->AddOptions({"一", "二", "三"});
        // Listeners are added after the options, so nothing that happens during setup can end up
        // in the events.
        dropdown->onValueChanged.AddListener([this](int v) { events.push_back("value " + std::to_string(v)); });
        dropdown->onListClosed.AddListener([this](int v) { events.push_back("closed " + std::to_string(v)); });
        Layout();
        Frame();
    }
    // Opening or closing the list changes the tree, so a frame and a layout follow each tap; the
    // next tap then meets the items at their final places.
    void Tap(Vector2 p) {
        eventSystem->PointerDown(0, p);
        eventSystem->PointerUp(0, p);
        Frame();
        Layout();
    }
    Dropdown* dropdown = nullptr;
    std::vector<std::string> events;
};

TEST_F(DropdownTest, ChoosingAnItemSetsTheValueAndClosesTheList) {
    EXPECT_EQ(dropdown->captionText->text(), "一");
    Tap({150, 420});
    ASSERT_TRUE(dropdown->IsExpanded());
    GameObject* list = scene().Find("Dropdown List");
    ASSERT_NE(list, nullptr);
    // The number in an item's name is its index from zero, so the third option is item 2.
    EXPECT_NE(list->FindDescendant("Item 2: 三"), nullptr);
    // Items stack downwards from the template item: the third at 280..320.
    Tap({150, 300});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->captionText->text(), "三");
    // The new value is announced before the list reports that it has closed.
    EXPECT_EQ(events, (std::vector<std::string>{"value 2", "closed 2"}));
    EXPECT_EQ(scene().Find("Dropdown List"), nullptr);
}

TEST_F(DropdownTest, TappingOutsideDismissesAndSameValueDoesNotNotify) {
    Tap({150, 420});
    // Dismissing the list leaves the value alone, so only the closing is reported, with the old
    // index 0.
    Tap({700, 100});  // on the blocker
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(events, (std::vector<std::string>{"closed 0"}));
    dropdown->setValue(0);
    // There are three options, so 7 becomes index 2, which differs from 0 and does notify.
    dropdown->setValue(7);  // clamped to the last option
    EXPECT_EQ(events.back(), "value 2");
    EXPECT_EQ(scene().Find("Blocker"), nullptr);
}

}  // namespace
}  // namespace quarnel::platform
