/*
 * Drives toggles, sliders and scroll views through the event system and by direct calls, then
 * checks values, callbacks and rectangles. Widgets are built in code or loaded from scene JSON,
 * and the JSON tests also save the object and compare the paths that come back. Pointer input on a
 * toggle, slider or scroll view follows a layout, so that the rectangles are in place. The scroll
 * tests step a frame after each move, which gives velocity, gliding and spring-back time to act.
 */
#include "UiFixture.h"

#include "platform/core/Error.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UIComponents.h"

namespace quarnel::platform {
namespace {

using WidgetTest = testing::UiFixture;

TEST_F(WidgetTest, ToggleClickFlipsAndGroupKeepsOneOn) {
    auto* group = scene().CreateObject("Group").AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The toggles start at x 0, 100 and 200 and are 80 wide, so x 50 falls in toggle 0 and x
        // 150 in toggle 1.
        Image& background = ImageBox("Toggle", {100.0f * i, 0, 80, 80});
        Image& check = ImageBox("Check", {100.0f * i + 10, 10, 60, 60}, background.gameObject());
        auto* toggle = background.gameObject()->AddComponent<Toggle>();
        toggle->targetGraphic = &background;
        toggle->graphic = &check;
        // Only toggle 0 starts on, so no toggle joins the group as a second one that is on. The
        // state is set silently and before the listener exists.
        toggle->SetIsOnWithoutNotify(i == 0);
        toggle->setGroup(group);
        // `i` is captured by value because the loop variable is gone when the listener runs. An
        // entry such as "1+" means toggle 1 went on.
        toggle->onValueChanged.AddListener([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(toggle);
    }
    Layout();
    auto click = [&](Vector2 p) {
        eventSystem->PointerDown(0, p);
        eventSystem->PointerUp(0, p);
    };
    // The point lies inside both the check (110 to 170) and its background (100 to 180), yet the
    // toggle on the background must flip just once.
    click({150, 40});
    // The order counts: the group's old toggle reports off before the clicked one reports on.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
    EXPECT_TRUE(toggles[1]->isOn());
    // The check mark's visibility is read from its renderer alpha: 0 for off, 1 for on.
    EXPECT_FLOAT_EQ(toggles[0]->graphic->rendererAlpha(), 0);
    EXPECT_FLOAT_EQ(toggles[1]->graphic->rendererAlpha(), 1);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), toggles[1]->gameObject());

    // The last one on stays on unless switching off is allowed.
    changes.clear();
    click({150, 40});
    EXPECT_TRUE(toggles[1]->isOn());
    group->allowSwitchOff = true;
    click({150, 40});
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());

    toggles[2]->setIsOn(true);
    group->allowSwitchOff = false;
    changes.clear();
    // Unlike a click, this call empties the group even while allowSwitchOff is false, and the
    // toggle that was on still notifies.
    group->SetAllTogglesOff();
    EXPECT_EQ(changes, (std::vector<std::string>{"2-"}));
    EXPECT_TRUE(group->ActiveToggles().empty());

    // Every toggle is off at this point, so an accepted click would turn toggle 0 on. Staying off
    // shows that the click was ignored.
    toggles[0]->setInteractable(false);
    click({50, 40});
    EXPECT_FALSE(toggles[0]->isOn());
}

TEST_F(WidgetTest, SliderValueFromPointerAndVisuals) {
    // The slider covers x 100 to 300, so with a range of 0 to 10 each unit is 20 pixels wide.
    GameObject& sliderObject = Box("Slider", {100, 100, 200, 20});
    GameObject& fillArea = Box("Fill Area", {100, 100, 200, 20}, &sliderObject);
    GameObject& fill = *ImageBox("Fill", {100, 100, 0, 20}, &fillArea).gameObject();
    auto* slider = sliderObject.AddComponent<Slider>();
    ImageBox("Background", {100, 100, 200, 20}, &sliderObject);
    RectTransform& fillRect = fill.UseRectTransform();
    // With no size delta and no offset the fill's rectangle equals its anchors, which are what the
    // slider moves.
    fillRect.sizeDelta = {0, 0};
    fillRect.anchoredPosition = {};
    slider->fillRect = &fillRect;
    slider->setMinValue(0);
    slider->setMaxValue(10);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // 2.5 of 10 is a quarter, so the fill's right anchor lands at 0.25 while its top anchor stays
    // at 1.
    slider->setValue(2.5f);
    EXPECT_EQ(fillRect.anchorMax, (Vector2{0.25f, 1}));
    // 20 is clamped to the maximum of 10, and the silent setter leaves `values` with its single
    // entry.
    slider->SetValueWithoutNotify(20);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_EQ(values, (std::vector<float>{2.5f}));

    Layout();
    slider->setWholeNumbers(true);
    eventSystem->PointerDown(0, {150, 110});
    EXPECT_FLOAT_EQ(slider->value(), 2);  // 50 / 200 of 10: 2.5, ties to even
    // The drag is still held: 180 of 200 pixels gives 9.
    eventSystem->PointerMove(0, {280, 110});
    EXPECT_FLOAT_EQ(slider->value(), 9);
    // This is 100 pixels beyond the right end. The held pointer still drives the slider, and the
    // value stops at the maximum.
    eventSystem->PointerMove(0, {400, 110});
    EXPECT_FLOAT_EQ(slider->value(), 10);
    eventSystem->PointerUp(0, {400, 110});

    slider->direction = Slider::Direction::RightToLeft;
    // Counted from the right, 3 of 10 fills the span from 1 - 0.3 = 0.7 to 1, so now the minimum
    // anchor moves.
    slider->setValue(3);
    EXPECT_EQ(fillRect.anchorMin, (Vector2{0.7f, 0}));
}

// A slider from a scene file takes its range and start value, and finds its
// fill and handle by their paths below it; it saves them the same way.
TEST_F(WidgetTest, ASceneFileGivesASliderItsRangeFillAndHandle) {
    RegisterUIComponents();
    // The paths start below the slider's own object, hence "Area/Fill" without "Red". Direction 1
    // loads as RightToLeft.
    SceneFile::Load(scene(), nlohmann::json::parse(R"({"objects": [
        {"name": "Red", "components": [
          {"type": "RectTransform"},
          {"type": "Slider", "minValue": 0, "maxValue": 9, "wholeNumbers": true, "value": 4.4, "direction": 1,
           "fillRect": "Area/Fill", "handleRect": "Knob"}],
         "children": [
          {"name": "Area", "components": [{"type": "RectTransform"}],
           "children": [{"name": "Fill", "components": [{"type": "RectTransform"}]}]},
          {"name": "Knob", "components": [{"type": "RectTransform"}]}]}]})"));
    GameObject& red = *scene().Find("Red");
    auto* slider = red.GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->fillRect.get(), red.FindChild("Area/Fill")->GetComponent<RectTransform>());
    EXPECT_EQ(slider->handleRect.get(), red.FindChild("Knob")->GetComponent<RectTransform>());
    EXPECT_FLOAT_EQ(slider->maxValue(), 9);
    EXPECT_TRUE(slider->wholeNumbers());
    EXPECT_FLOAT_EQ(slider->value(), 4) << "the start value is rounded like any other";
    EXPECT_EQ(slider->direction, Slider::Direction::RightToLeft);
    // 12 is clamped to 9, and a full right-to-left fill starts at 1 - 9/9 = 0.
    slider->setValue(12);
    EXPECT_FLOAT_EQ(slider->value(), 9);
    EXPECT_EQ(slider->fillRect->anchorMin, (Vector2{0, 0})) << "right to left: full at the maximum";

    const nlohmann::json saved = SceneFile::ObjectToJson(red);
    // Components are saved in their loaded order: the RectTransform is at index 0 and the slider
    // at 1.
    const nlohmann::json& fields = saved["components"][1];
    EXPECT_EQ(fields["type"], "Slider");
    EXPECT_EQ(fields["maxValue"], 9);
    // The current value is saved, not the 4.4 it was loaded with.
    EXPECT_EQ(fields["value"], 9);
    EXPECT_EQ(fields["direction"], 1);
    EXPECT_EQ(fields["fillRect"], "Area/Fill");
    EXPECT_EQ(fields["handleRect"], "Knob");

    // A number that stands for no direction must stop the load with an error.
    EXPECT_THROW(SceneFile::Load(scene(), nlohmann::json::parse(
                     R"({"objects": [{"name": "Bad", "components": [{"type": "Slider", "direction": 4}]}]})")),
                 FormatError);
}

// A view 300 high over content 1000 high, which leaves 700 pixels of travel. An anchored y of 0
// shows the top, normalized position 1; a y of 700 shows the bottom, normalized position 0.
class ScrollRectTest : public testing::UiFixture {
protected:
    void SetUp() override {
        GameObject& view = *ImageBox("ScrollView", {100, 100, 200, 300}).gameObject();
        view.AddComponent<RectMask2D>();
        scroll = view.AddComponent<ScrollRect>();
        scroll->horizontal = false;
        GameObject& contentObject = Box("Content", {100, 100, 200, 1000}, &view);
        content = &contentObject.UseRectTransform();
        // Anchored at the top of the view, growing downwards.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        // The anchors stretch across the view, so a width delta of 0 means the view's full width.
        // Both y anchors are 1, so 1000 is the plain height.
        content->sizeDelta = {0, 1000};
        content->anchoredPosition = {};
        ImageBox("Item", {0, 0, 200, 100}, &contentObject);
        scroll->content = content;
        scroll->onValueChanged.AddListener([this](Vector2 p) { positions.push_back(p.y); });
        // After this layout and frame the listener has run exactly once, which the first test
        // asserts before it drags.
        Layout();
        Frame();
    }
    // Makes one move per frame so that the scroll view can measure a speed: 200 pixels in 10 steps
    // is 20 pixels per frame. The release is at the last move's position and adds no travel.
    void Drag(Vector2 from, Vector2 to, int steps) {
        eventSystem->PointerDown(0, from);
        for (int i = 1; i <= steps; ++i) {
            // The cast keeps the fraction: with integers, i / steps would be 0 until the last
            // step.
            eventSystem->PointerMove(0, from + (to - from) * (static_cast<float>(i) / steps));
            Frame();
        }
        eventSystem->PointerUp(0, to);
    }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<float> positions;
};

TEST_F(ScrollRectTest, DragMovesContentAlongItsAxisAndGlidesAfterRelease) {
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_FLOAT_EQ(positions[0], 1);  // at the top
    Drag({200, 150}, {230, 350}, 10);
    EXPECT_FALSE(scroll->dragging());
    // The drag starts on the first move past the 10-pixel threshold (20 up),
    // so the content follows the remaining 180; x is locked.
    EXPECT_NEAR(content->anchoredPosition.y, 180, 0.01);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
    // Moves of 20 pixels at 60 frames per second are about 1200 pixels per second, so 100 is a
    // loose lower bound.
    EXPECT_GT(scroll->velocity.y, 100);
    float released = content->anchoredPosition.y;
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_GT(content->anchoredPosition.y, released + 50);
    float glided = content->anchoredPosition.y;
    // Ten seconds of frames must bring the glide to a full stop: the velocity has to reach exactly
    // 0, not just become small.
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_EQ(scroll->velocity.y, 0);
    EXPECT_LT(content->anchoredPosition.y - glided, 2000);
    EXPECT_LT(positions.back(), 1);
}

TEST_F(ScrollRectTest, ElasticEdgeStretchesAndSpringsBack) {
    Drag({200, 350}, {200, 150}, 10);  // pull down past the top
    // A negative y means that the content's top edge has been pulled below the view's.
    EXPECT_LT(content->anchoredPosition.y, 0);
    EXPECT_GT(content->anchoredPosition.y, -180);  // rubber band: less than the finger moved
    // Two seconds of frames give the spring time to settle.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.01);
    EXPECT_NEAR(positions.back(), 1, 1e-4);
}

TEST_F(ScrollRectTest, ClampedStopsAtTheEdgeAndUnrestrictedDoesNot) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // The content already rests at the top, so a downward pull has nowhere to go.
    Drag({200, 350}, {200, 150}, 10);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
    // Normalized 0 is the bottom edge: 1000 - 300 = 700.
    scroll->setVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition.y, 700, 0.01);
    eventSystem->Scroll({200, 200}, {0, -5});  // wheel down past the bottom
    EXPECT_NEAR(content->anchoredPosition.y, 700, 0.01);

    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    // Without inertia nothing may move after the release, so the content has to stay where the
    // drag left it.
    scroll->inertia = false;
    Drag({200, 150}, {200, 350}, 10);
    // The 180 pixels that count after the drag threshold are added to 700. The result lies beyond
    // the bottom edge and must not spring back.
    EXPECT_NEAR(content->anchoredPosition.y, 880, 0.01);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(content->anchoredPosition.y, 880, 0.01);
}

// A view from a scene file finds its content and viewport by their paths
// below it when it wakes (so widgets beside it can use them in their own
// wake), drags that content, and saves the paths the same way.
TEST_F(WidgetTest, AScrollViewFromASceneFileNamesItsContentAndViewportByPath) {
    RegisterUIComponents();
    // Window fills the 200 x 300 list at (100, 100) and Rows is 1000 high, the same geometry as in
    // ScrollRectTest, so the same drag moves it by 180.
    GameObject& list = SceneFile::BuildObject(scene(), nlohmann::json::parse(R"(
        {"name": "List", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "sizeDelta": [200, 300], "anchoredPosition": [100, 100]},
          {"type": "ScrollRect", "horizontal": false, "inertia": false, "content": "Window/Rows",
           "viewport": "Window"}],
         "children": [
          {"name": "Window", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image"}],
           "children": [{"name": "Rows", "components": [
             {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
              "sizeDelta": [0, 1000]}]}]}]})"), canvasObject);
    auto* loaded = list.GetComponent<ScrollRect>();
    ASSERT_NE(loaded, nullptr);
    RectTransform* rows = &list.FindChild("Window/Rows")->UseRectTransform();
    EXPECT_EQ(loaded->content.get(), rows);
    EXPECT_EQ(loaded->viewport.get(), &list.FindChild("Window")->UseRectTransform());
    Layout();
    Frame();
    // Repeats the steps of ScrollRectTest's Drag, which the plain fixture used here does not have.
    eventSystem->PointerDown(0, {200, 150});
    for (int i = 1; i <= 10; ++i) {
        eventSystem->PointerMove(0, {200, 150 + 20.0f * i});
        Frame();
    }
    eventSystem->PointerUp(0, {200, 350});
    // The drag starts on the first move, past the 10-pixel threshold.
    EXPECT_NEAR(rows->anchoredPosition.y, 180, 0.01) << "the named content follows the finger up";

    const nlohmann::json saved = SceneFile::ObjectToJson(list);
    // The RectTransform comes first in the saved list, so the scroll view is at index 1.
    const nlohmann::json& fields = saved["components"][1];
    EXPECT_EQ(fields["type"], "ScrollRect");
    EXPECT_EQ(fields["content"], "Window/Rows");
    EXPECT_EQ(fields["viewport"], "Window");
}

}  // namespace
}  // namespace quarnel::platform
