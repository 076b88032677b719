/*
 * Checks how the dropdown, input field and slider tell their listeners about a change: when they
 * call, in which order, with what value, and what a throwing listener does. Listeners run in the
 * order they were added, and an exception passes out through the call that set them off, so later
 * listeners are not reached. The two fixtures build a widget whose listeners write to `heard`; a
 * test acts by direct calls, taps or typed input and compares that log.
 */
#include "../platform_ui/UiFixture.h"

#include "platform/core/Error.h"
#include "platform/present/Presenter.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/UIDropdown.h"
#include "ui/UIInputField.h"
#include "ui/UISlider.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarnel {
namespace {

using namespace platform;

// Two labelled listeners are added, so the log shows both how often they were called and in which
// order.
class UIDropdownTest : public testing::UiFixture {
protected:
    void SetUp() override {
        Image& button = ImageBox("Dropdown", {100, 400, 200, 40});
        dropdown = button.gameObject()->AddComponent<UIDropdown>();
        // The list hangs right under the button: its top is at 240 + 160 = 400, the button's lower
        // edge. Its item fills the top row, from 360 to 400.
        GameObject& templ = *ImageBox("Template", {100, 240, 200, 160}, button.gameObject()).gameObject();
        GameObject& content = Box("Content", {100, 240, 200, 160}, &templ);
        ImageBox("Item", {100, 360, 200, 40}, &content).gameObject()->AddComponent<Toggle>();
        // The template is only a pattern for the pop-up, so it is hidden before the dropdown gets
        // it.
        templ.SetActive(false);
        dropdown->templateRect = &templ.UseRectTransform();
        for (const char* option : {"一", "二", "三"}) dropdown->AddOption(option);
        dropdown->AddListener([this](int index) { heard.push_back("first " + std::to_string(index)); });
        dropdown->AddListener([this](int index) { heard.push_back("second " + std::to_string(index)); });
        Layout();
        Frame();
    }
    // The frame and layout after the tap let a list that has just opened or closed settle, so the
    // next tap meets the current rectangles.
    void Tap(Vector2 p) {
        eventSystem->PointerDown(0, p);
        eventSystem->PointerUp(0, p);
        Frame();
        Layout();
    }

    // The game object owns the component; this is only a borrowed pointer, set by SetUp.
    UIDropdown* dropdown = nullptr;
    std::vector<std::string> heard;
};

TEST_F(UIDropdownTest, SettingTheValueCallsEveryListenerOnceEvenWhenUnchanged) {
    // The first option is already selected here, and the listeners are called all the same.
    dropdown->SetSelectedIndex(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 0", "second 0"}));
    heard.clear();
    dropdown->SetSelectedIndex(2);
    EXPECT_EQ(dropdown->selectedIndex(), 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 2", "second 2"}));
}

TEST_F(UIDropdownTest, ClosingThePopUpTellsTheSelectionAfterAChoiceOrADismissal) {
    Tap({150, 420});
    ASSERT_TRUE(dropdown->IsExpanded());
    Tap({150, 340});  // the second item, one row below the template's
    // Picking an item and closing the list give one call per listener together, not one each.
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1"}));
    heard.clear();
    Tap({150, 420});
    // Dismissing the list changes nothing, yet index 1 is told again.
    Tap({700, 100});  // beside the list
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1"}));
}

TEST_F(UIDropdownTest, AListenerHeldOnceAndOptionsClearedAndLocked) {
    int calls = 0;
    // Only the address matters: it is the key by which a listener is recognised, so two adds with
    // the same key count as one.
    const int identity = 0;
    dropdown->AddListener([&](int) { ++calls; }, &identity);
    dropdown->AddListener([&](int) { ++calls; }, &identity);
    dropdown->SetSelectedIndex(1);
    EXPECT_EQ(calls, 1);
    dropdown->ClearOption();
    EXPECT_TRUE(dropdown->options.empty());
    dropdown->AddOption("only");
    ASSERT_EQ(dropdown->options.size(), 1u);
    EXPECT_EQ(dropdown->options[0].text, "only");
    // A locked dropdown ignores the tap that would otherwise open its list.
    dropdown->SetInteractable(false);
    Tap({150, 420});
    EXPECT_FALSE(dropdown->IsExpanded());
}

TEST_F(UIDropdownTest, AFailingListenerStopsTheLaterOnes) {
    // A separate dropdown has none of the fixture's listeners, and it notifies even without
    // options or a template.
    UIDropdown& fresh = *Box("Other", {0, 0, 10, 10}).AddComponent<UIDropdown>();
    std::vector<std::string> order;
    fresh.AddListener([&](int) { order.push_back("a"); });
    fresh.AddListener([&](int) {
        order.push_back("b");
        throw std::runtime_error("listener failed");
    });
    fresh.AddListener([&](int) { order.push_back("c"); });
    EXPECT_THROW(fresh.SetSelectedIndex(0), std::runtime_error);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

class UIInputFieldTest : public testing::UiFixture {
protected:
    void SetUp() override {
        Image& background = ImageBox("InputField", {100, 100, 300, 40});
        field = background.gameObject()->AddComponent<UIInputField>();
        Text& label = *Box("Text", {105, 100, 290, 40}, background.gameObject()).AddComponent<Text>();
        label.setFont(Font::Load(Font::kDefaultFontFile));
        // The label lies over the background, so it must let taps through to the object that holds
        // the field.
        label.raycastTarget = false;
        field->textComponent = &label;
        // The std::string has to be spelled out: a bare literal would be stored as a const char*,
        // and the any_cast in the listener would throw.
        field->parameter = std::string("name");
        field->AddListener([this](const std::string& text, const std::any& parameter) {
            heard.push_back(text + "/" + std::any_cast<std::string>(parameter));
        });
        Layout();
        Frame();
    }
    // Focus by a tap, type through the event system as the window's text
    // input events do, then leave by tapping elsewhere.
    void TypeAndLeave(const std::vector<std::string>& typed) {
        // The point lies inside the field, which spans 100 to 400 across and 100 to 140 up; the
        // closing tap at (700, 500) is well outside.
        Tap({150, 120});
        for (const std::string& t : typed) eventSystem->TextInput(t);
        Tap({700, 500});
    }
    void Tap(Vector2 p) {
        eventSystem->PointerDown(0, p);
        eventSystem->PointerUp(0, p);
    }

    UIInputField* field = nullptr;
    std::vector<std::string> heard;
};

TEST_F(UIInputFieldTest, NotificationsFollowTheirFlags) {
    struct Case {
        bool onChange, onEnd;
        std::vector<std::string> expected;
    };
    // A change notice carries the whole text so far, not the typed piece. With both flags on, the
    // final text is therefore heard twice, once for the last change and once for the end.
    const Case cases[] = {
        {true, true, {"勇/name", "勇者/name", "勇者/name"}},
        {false, true, {"勇者/name"}},
        {true, false, {"勇/name", "勇者/name"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.onChange) + std::to_string(c.onEnd));
        // The text is reset without a notice and the log is emptied, so each case starts clean.
        field->SetTextWithoutNotify("");
        heard.clear();
        field->onChangeEvent = c.onChange;
        field->onEndEvent = c.onEnd;
        TypeAndLeave({"勇", "者"});
        EXPECT_EQ(heard, c.expected);
    }
}

// Keys and IME text as a window gets them: SDL's text input and key events,
// pumped by the presenter into the event system.
TEST_F(UIInputFieldTest, TypingInAWindowCallsTheListenersOnceAtTheEnd) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The driver is set first because SDL reads the variable when its video part starts; the dummy
    // driver needs no display.
    auto window = Presenter::CreateWindow(800, 600, "typing test");
    const InputSink toEventSystem = [this](const InputEvent& event) { DeliverInput(*eventSystem, event); };
    // With change notices off, whatever reaches `heard` comes from the end of editing.
    field->onChangeEvent = false;
    Tap({150, 120});
    for (const char* typed : {"勇", "者", "ab"}) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // SDL keeps the typed text in a fixed array inside the event, so the copy is bounded by
        // that array's size and always ends in a zero.
        std::snprintf(event.text.text, sizeof event.text.text, "%s", typed);
        SDL_PushEvent(&event);
    }
    SDL_Event backspace{};
    backspace.type = SDL_KEYDOWN;
    backspace.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&backspace);
    // One pump handles the queued events in order: the three texts make 勇者ab, then backspace
    // removes the b. Editing is still going on, so nothing is heard.
    EXPECT_TRUE(window->PumpEvents(toEventSystem));
    EXPECT_TRUE(heard.empty());
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.sym = SDLK_RETURN;
    // Return ends the editing and brings the single notice.
    SDL_PushEvent(&enter);
    window->PumpEvents(toEventSystem);
    EXPECT_EQ(heard, (std::vector<std::string>{"勇者a/name"}));
}

TEST_F(UIInputFieldTest, ClearedListenersHearNothing) {
    field->ClearListener();
    TypeAndLeave({"a"});
    EXPECT_TRUE(heard.empty());
    // Typing works without listeners; only the notices are gone.
    EXPECT_EQ(field->text(), "a");
}

TEST_F(UIInputFieldTest, AFailingListenerStopsTheLaterOnes) {
    field->ClearListener();
    std::vector<std::string> order;
    field->AddListener([&](const std::string&, const std::any&) {
        order.push_back("a");
        throw StateError("listener failed");
    });
    field->AddListener([&](const std::string&, const std::any&) { order.push_back("b"); });
    // Otherwise the throwing listener would already run on TextInput, before the call that is
    // expected to fail.
    field->onChangeEvent = false;
    Tap({150, 120});
    eventSystem->TextInput("x");
    EXPECT_THROW(field->DeactivateInputField(), StateError);
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
}

TEST(UISliderTest, ListenersHearTheSliderOnceEachInOrderAndAFailureStopsTheRest) {
    Engine engine;
    GameObject& object = engine.scene().CreateObject("Slider");
    object.UseRectTransform();
    auto* slider = object.AddComponent<UISlider>();
    std::vector<std::string> order;
    const int identity = 0;
    slider->AddListener([&](UISlider& s) { order.push_back("a " + std::to_string(s.value())); }, &identity);
    // This shares the key of the first listener, so it is not added: "again" is never heard and
    // the count below is 3.
    slider->AddListener([&](UISlider&) { order.push_back("again"); }, &identity);
    slider->AddListener([&](UISlider&) {
        order.push_back("b");
        throw std::runtime_error("listener failed");
    });
    slider->AddListener([&](UISlider&) { order.push_back("c"); });
    EXPECT_EQ(slider->listenerCount(), 3u);
    EXPECT_THROW(slider->setValue(0.5f), std::runtime_error);
    // The slider already holds the new value when listeners run, and std::to_string prints it with
    // six decimals.
    EXPECT_EQ(order, (std::vector<std::string>{"a 0.500000", "b"}));
}

}  // namespace
}  // namespace quarnel
