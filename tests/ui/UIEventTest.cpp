/*
 * Drives the bridge that turns pointer, submit and drag events into listener calls, and checks who
 * hears an event, in what order and how often. The fixture lays an image carrying the bridge over
 * a second image with the same rectangle, so a click meets the bridge first and reaches the lower
 * image when the bridge passes it on. The click cases go through the event system, while the
 * submit, press and drag cases call the handlers directly. The sound player and the latest event
 * time are static, so they are shared by all bridges. The last cases cover the animation callback
 * and the slider's listeners.
 */
#include "../platform_ui/UiFixture.h"

#include "platform/core/Log.h"
#include "platform/ui/EventHandlers.h"
#include "ui/UIAnimationEvent.h"
#include "ui/UIEvent.h"
#include "ui/UISlider.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

using namespace platform;
using Fixture = platform::testing::UiFixture;

constexpr int kMouse = EventSystem::kMousePointerId;

// A plain click handler beneath the bridge.
class ClickCounter : public ComponentOf<ClickCounter>, public IPointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "ClickCounter";
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// Both images cover x 100 to 200 and y 100 to 150. "Overlay" is created second, and the tests rely
// on it being hit before "Button".
class UIEventTest : public Fixture {
protected:
    UIEvent* bridge = nullptr;
    void SetUp() override {
        ImageBox("Button", {100, 100, 100, 50});
        bridge = ImageBox("Overlay", {100, 100, 100, 50}).gameObject()->AddComponent<UIEvent>();
        Layout();
        // A bridge starts during a frame, not when it is added; the press test shows its resting
        // scale being taken only then.
        Frame();
    }
    // The default point is the centre of the shared rectangle: 100 + 100 / 2 and 100 + 50 / 2.
    // Down and up at one point make the event system raise PointerDown and then PointerClick.
    void Click(Vector2 at = {150, 125}) {
        eventSystem->PointerMove(kMouse, at);
        eventSystem->PointerDown(kMouse, at);
        eventSystem->PointerUp(kMouse, at);
    }
    // The callback copies the log pointer, so the log must outlive the last event sent to the
    // bridge. The identity is an address used as a key: two listeners with the same one count as
    // the same script function, whatever their names.
    static UILuaEvent::ScriptListener Script(std::vector<std::string>* log, const void* identity, std::string name) {
        return {[log, name](UILuaEvent&) { log->push_back(name); }, identity};
    }
};

TEST_F(UIEventTest, AClickThroughTheEventSystemReachesHostThenScriptListenersOnce) {
    std::vector<std::string> log;
    int fnA = 0, fnB = 0;
    bridge->SetListener(TriggerType::PointerClick, Script(&log, &fnA, "script A"));
    // Same trigger and same identity as the line before: the first registration stays and this one
    // never runs.
    bridge->SetListener(TriggerType::PointerClick, Script(&log, &fnA, "script A again"));
    // Identity is compared within one trigger, so &fnA is accepted again for PointerDown. Its
    // entry leads the log because the press comes before the click.
    bridge->SetListener(TriggerType::PointerDown, Script(&log, &fnA, "script A down"));
    bridge->SetListener(TriggerType::PointerClick, Script(&log, &fnB, "script B"));
    // Registered last yet expected before both scripts: host listeners run first. A failing ASSERT
    // in here leaves only the lambda, not the test.
    bridge->SetListener(TriggerType::PointerClick, [&](UILuaEvent& e) {
        log.push_back("host");
        EXPECT_EQ(&e, bridge);
        ASSERT_NE(dynamic_cast<PointerEventData*>(e.eventData.get()), nullptr);
    });
    // Moves the clock on before the click, so a stamp left from an earlier moment would differ
    // from the engine's time below.
    Frame(0.5f);
    Click();
    EXPECT_EQ(log, (std::vector<std::string>{"script A down", "host", "script A", "script B"}));
    EXPECT_FLOAT_EQ(UILuaEvent::latestEventTime, static_cast<float>(engine.time()));
    // The bridge still holds the record after the click has ended. The static cast relies on the
    // type check made in the host listener.
    EXPECT_EQ(static_cast<PointerEventData*>(bridge->eventData.get())->position, (Vector2{150, 125}));
}

// The click sound goes through the player set at start-up; no script state needed.
TEST_F(UIEventTest, AClickPlaysTheBridgesSoundThroughTheSetPlayer) {
    std::vector<std::string> played;
    // The player is static and captures a local by reference, so it must be taken out again before
    // this test returns.
    UILuaEvent::SetClickSoundPlayer([&](const std::string& path) { played.push_back(path); });
    Click();
    EXPECT_TRUE(played.empty()) << "no clickAudioPath, no sound";
    bridge->clickAudioPath = "Sound/click";
    Click();
    EXPECT_EQ(played, (std::vector<std::string>{"Sound/click"}));
    // Tests the silent case and also drops the reference to `played`, which would dangle for
    // clicks in later tests.
    UILuaEvent::SetClickSoundPlayer({});
    Click();
    EXPECT_EQ(played.size(), 1u) << "without a player the click is silent";
}

TEST_F(UIEventTest, ClearListenerRemovesHostAndScriptListenersButKeepsPassEvents) {
    int calls = 0, identity = 0;
    bridge->SetListener(TriggerType::PointerClick, [&](UILuaEvent&) { ++calls; });
    bridge->SetListener(TriggerType::PointerClick, UILuaEvent::ScriptListener{[&](UILuaEvent&) { ++calls; }, &identity});
    bridge->SetPassEvent(TriggerType::PointerClick);
    // Only the two listeners go; the pass-through set one line earlier has to outlast this call
    // for the count of 1 below.
    bridge->ClearListener();
    auto* beneath = scene().Find("Button")->AddComponent<ClickCounter>();
    Frame();
    Click();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(beneath->clicks, 1) << "pass-through survives ClearListener";
}

TEST_F(UIEventTest, PassThroughHandsTheClickToTheObjectBeneathAfterTheListeners) {
    std::vector<std::string> order;
    auto* beneath = scene().Find("Button")->AddComponent<ClickCounter>();
    bridge->SetListener(TriggerType::PointerClick, [&](UILuaEvent&) {
        order.push_back("bridge");
        // Checked while the listener runs: a count of 0 here and 1 after the click proves that the
        // bridge's listeners come before the hand-over.
        EXPECT_EQ(beneath->clicks, 0);
    });
    bridge->SetPassEvent(TriggerType::PointerClick);
    Frame();
    Click();
    EXPECT_EQ(order.size(), 1u);
    EXPECT_EQ(beneath->clicks, 1);

    // Nothing beneath: nothing more happens.
    GameObject* lone = &ImageBox("Lone", {400, 400, 50, 50}).gameObject()[0];
    auto* loneBridge = lone->AddComponent<UIEvent>();
    loneBridge->SetPassEvent(TriggerType::PointerClick);
    Layout();
    Frame();
    // Inside the lone image (400 to 450 both ways) and far from "Button", so the earlier count of
    // 1 must not move.
    Click({420, 420});
    EXPECT_EQ(beneath->clicks, 1);
}

TEST_F(UIEventTest, APassingBridgeWithALabelHandsTheClickBeneathOnce) {
    // The label is the topmost hit and the bridge's own object the next:
    // both are the object that received the click.
    ImageBox("Label", {110, 110, 50, 20}, bridge->gameObject());
    auto* beneath = scene().Find("Button")->AddComponent<ClickCounter>();
    int calls = 0;
    bridge->SetListener(TriggerType::PointerClick, [&](UILuaEvent&) { ++calls; });
    bridge->SetPassEvent(TriggerType::PointerClick);
    Layout();
    Frame();
    // The label has no click handler, so the click goes up to its parent, the bridge. If the
    // hand-over skipped only the topmost hit, it would find the bridge's own object next and
    // `calls` would be 2.
    Click({120, 115});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(beneath->clicks, 1);
}

// Three objects share one rectangle. The click runs down from "Top" to "Overlay" to "Button", each
// bridge handing it to the next object below.
TEST_F(UIEventTest, StackedPassingBridgesEachRunOnceAndTheObjectBeneathGetsTheClick) {
    auto* top = ImageBox("Top", {100, 100, 100, 50}).gameObject()->AddComponent<UIEvent>();
    auto* beneath = scene().Find("Button")->AddComponent<ClickCounter>();
    std::vector<std::string> order;
    top->SetListener(TriggerType::PointerClick, [&](UILuaEvent&) { order.push_back("top"); });
    bridge->SetListener(TriggerType::PointerClick, [&](UILuaEvent&) { order.push_back("overlay"); });
    top->SetPassEvent(TriggerType::PointerClick);
    bridge->SetPassEvent(TriggerType::PointerClick);
    Layout();
    Frame();
    Click();
    EXPECT_EQ(order, (std::vector<std::string>{"top", "overlay"}));
    EXPECT_EQ(beneath->clicks, 1);

    // The chain ends with the click: the next one runs the same way.
    Click();
    // Two entries a click make 4. A bridge still marked as visited from the first click would
    // leave this short.
    EXPECT_EQ(order.size(), 4u);
    EXPECT_EQ(beneath->clicks, 2);
}

TEST_F(UIEventTest, NonPointerRecordsAreNeverHandedOn) {
    auto* beneath = scene().Find("Button")->AddComponent<ClickCounter>();
    std::vector<bool> hadRecord;
    // Listeners for Submit must accept a null eventData: OnEndEdit raises the trigger without a
    // record, OnSubmit with one, which gives {false, true}.
    bridge->SetListener(TriggerType::Submit, [&](UILuaEvent& e) { hadRecord.push_back(e.eventData != nullptr); });
    bridge->SetPassEvent(TriggerType::Submit);
    bridge->OnEndEdit();
    BaseEventData submit;
    bridge->OnSubmit(submit);
    EXPECT_EQ(hadRecord, (std::vector<bool>{false, true}));
    // Pass-through is set for Submit, yet neither call reaches the object beneath, since only
    // pointer records are handed on.
    EXPECT_EQ(beneath->clicks, 0);
}

TEST_F(UIEventTest, AFailingListenerIsLoggedAndTheOthersStillRun) {
    // Must exist before the click, so that the error logged for the throwing listener is captured.
    LogCapture log;
    int later = 0;
    bridge->SetListener(TriggerType::PointerClick, [](UILuaEvent&) { throw std::runtime_error("listener broke"); });
    bridge->SetListener(TriggerType::PointerClick, [&](UILuaEvent&) { ++later; });
    // A listener that adds and clears listeners during the walk: the walk
    // finishes over the lists it started with.
    bridge->SetListener(TriggerType::PointerClick, [&](UILuaEvent& e) {
        // Adds 100 rather than 1 so that a run of this late listener would stand out in the total.
        // The clear that follows removes it together with the rest.
        e.SetListener(TriggerType::PointerClick, [&](UILuaEvent&) { later += 100; });
        e.ClearListener();
    });
    int identity = 0;
    bridge->SetListener(TriggerType::PointerClick, UILuaEvent::ScriptListener{[&](UILuaEvent&) { ++later; }, &identity});
    Frame();
    Click();
    // One from the second host listener and one from the script listener. Neither the exception
    // nor the clear in the middle of the walk kept them from running.
    EXPECT_EQ(later, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "listener broke"));
    EXPECT_EQ(bridge->listenerCount(TriggerType::PointerClick), 0u);
}

TEST_F(UIEventTest, PressScalesToTheRestingScaleTimesOnePointOneAndBack) {
    GameObject& widget = *ImageBox("Pressable", {300, 300, 50, 50}).gameObject();
    widget.transform().localScale = {2, 2, 1};
    auto* pressable = widget.AddComponent<UIEvent>();
    pressable->clickScale = true;
    // The transform is already at 2, but the resting scale reads 1 until the first frame copies
    // it.
    EXPECT_EQ(pressable->defaultScale(), (Vector3{1, 1, 1})) << "until the bridge starts";
    Frame();
    EXPECT_EQ(pressable->defaultScale(), (Vector3{2, 2, 1}));

    // Halfway through the 0.1 s tween (out-quad: three quarters of the way).
    PointerEventData press;
    pressable->OnPointerDown(press);
    Frame(0.05f);
    // 2 + 0.2 x 0.75 = 2.15, where 0.2 is the full distance to 2 x 1.1.
    EXPECT_NEAR(widget.transform().localScale.x, 2.15f, 1e-3);
    Frame(0.05f);
    EXPECT_NEAR(widget.transform().localScale.x, 2.2f, 1e-4);
    // All three axes are scaled, z included: 1 x 1.1.
    EXPECT_NEAR(widget.transform().localScale.z, 1.1f, 1e-4);
    pressable->OnPointerUp(press);
    Frame(0.05f);
    // The same curve on the way back: 2.2 - 0.2 x 0.75 = 2.05.
    EXPECT_NEAR(widget.transform().localScale.x, 2.05f, 1e-3);
    Frame(0.05f);
    EXPECT_NEAR(widget.transform().localScale.x, 2.0f, 1e-4);

    // After Start the resting scale no longer follows the transform.
    widget.transform().localScale = {3, 3, 1};
    pressable->OnPointerDown(press);
    // Ten steps of 0.02 s last twice as long as the tween, so it has ended. The target is still 2
    // x 1.1, not 3 x 1.1.
    for (int i = 0; i < 10; ++i) Frame(0.02f);
    EXPECT_NEAR(widget.transform().localScale.x, 2.2f, 1e-4);
    pressable->OnPointerUp(press);
    // Lets the release finish at 2.0, which the check with clickScale off needs as its starting
    // point.
    for (int i = 0; i < 10; ++i) Frame(0.02f);

    pressable->clickScale = false;
    pressable->OnPointerDown(press);
    for (int i = 0; i < 10; ++i) Frame(0.02f);
    EXPECT_NEAR(widget.transform().localScale.x, 2.0f, 1e-4);
}

// The colour, alpha included, goes to the bridge's own image and to its active child; the inactive
// child keeps its white.
TEST_F(UIEventTest, SetColorPaintsOnlyActiveGraphicsOfTheTree) {
    GameObject& overlay = *bridge->gameObject();
    Image& child = ImageBox("Child", {0, 0, 10, 10}, &overlay);
    Image& hidden = ImageBox("Hidden", {0, 0, 10, 10}, &overlay);
    hidden.gameObject()->SetActive(false);
    bridge->SetColor({1, 0, 0, 0.5f});
    EXPECT_EQ(overlay.GetComponent<Image>()->color(), (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(child.color(), (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(hidden.color(), (Color{1, 1, 1, 1}));
}

TEST_F(UIEventTest, DragBridgeTakesOnlyDragsAndTheAnimationEventCallsItsFunction) {
    auto* drag = scene().CreateObject("Handle").AddComponent<UIEventDrag>();
    std::vector<int> kinds;
    for (TriggerType t : {TriggerType::BeginDrag, TriggerType::Drag, TriggerType::EndDrag}) {
        drag->SetListener(t, [&kinds, t](UILuaEvent&) { kinds.push_back(static_cast<int>(t)); });
    }
    PointerEventData data;
    drag->OnBeginDrag(data);
    drag->OnDrag(data);
    drag->OnEndDrag(data);
    // Pins the numeric values of BeginDrag, Drag and EndDrag as well as the order of the calls.
    EXPECT_EQ(kinds, (std::vector<int>{13, 5, 14}));

    auto* animation = scene().CreateObject("Anim").AddComponent<UIAnimationEvent>();
    int called = 0;
    animation->AnimateCallLua();
    // Adds 1 only if the callback is given the very component it was set on. The calls before
    // setting it and after setting null do nothing, so the total is 1.
    animation->SetAnimateCallBck([&](UIAnimationEvent& e) { called += &e == animation; });
    animation->AnimateCallLua();
    animation->SetAnimateCallBck(nullptr);
    animation->AnimateCallLua();
    EXPECT_EQ(called, 1);
}

TEST_F(UIEventTest, SliderListenersHearEveryValueChangeIncludingCopies) {
    GameObject& object = scene().CreateObject("Slider");
    auto* slider = object.AddComponent<UISlider>();
    std::vector<float> heard;
    // Reads the slider passed in, not the captured one. That matters once the object is
    // instantiated, because the copy carries this listener too and writes to the same vector.
    slider->AddListener([&](UISlider& s) { heard.push_back(s.value()); });
    slider->setValue(0.25f);
    slider->SetValueWithoutNotify(0.5f);
    slider->setValue(0.75f);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f}));

    GameObject& copy = scene().Instantiate(object);
    heard.clear();
    auto* copied = copy.GetComponent<UISlider>();
    copied->setValue(0.1f);
    EXPECT_EQ(heard, (std::vector<float>{0.1f}));
    EXPECT_FLOAT_EQ(slider->value(), 0.75f) << "the copy's listeners read the copy";
}

}  // namespace
}  // namespace quarnel
