// Input taken from a window (SDL's dummy video driver, events pushed into its
// queue) and recorded, then replayed headless into a fresh scene: the event
// system makes the same calls at the same frames.

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/present/Presenter.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputRecording.h"
#include "platform/ui/Screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace quarnel::platform {
namespace {

// Shared by the screen and the window, so one window pixel is one canvas pixel. The expected
// coordinates rely on this.
constexpr int kWidth = 800, kHeight = 600;

// Notes every call it gets as "<frame> <call>".
class Journal : public ComponentOf<Journal>,
                public IPointerEnterHandler,
                public IPointerDownHandler,
                public IPointerUpHandler,
                public IPointerClickHandler,
                public IScrollHandler,
                public ISubmitHandler,
                public ICancelHandler,
                public IMoveHandler,
                public ITextInputHandler {
public:
    static constexpr std::string_view kTypeName = "Journal";
    std::vector<std::string>* lines = nullptr;
    // A pointer, so that each note carries the frame number current at the time of the call. Both
    // pointers must be set before the first event, because Note reads through them.
    const std::uint64_t* frame = nullptr;

    void Note(const std::string& call) { lines->push_back(std::to_string(*frame) + " " + call); }
    // Gives "<pointer id> <x>,<y>" with the fractions cut off. In the expected journal the mouse
    // is pointer -1 and a finger keeps its own id.
    static std::string At(const PointerEventData& e) {
        return std::to_string(e.pointerId) + " " + std::to_string(int(e.position.x)) + "," +
               std::to_string(int(e.position.y));
    }
    void OnPointerEnter(PointerEventData& e) override { Note("Enter " + At(e)); }
    void OnPointerDown(PointerEventData& e) override { Note("Down " + At(e)); }
    void OnPointerUp(PointerEventData& e) override { Note("Up " + At(e)); }
    void OnPointerClick(PointerEventData& e) override { Note("Click " + At(e)); }
    void OnScroll(PointerEventData& e) override { Note("Scroll " + std::to_string(int(e.scrollDelta.y))); }
    void OnSubmit(BaseEventData&) override { Note("Submit"); }
    void OnCancel(BaseEventData&) override { Note("Cancel"); }
    void OnMove(AxisEventData& e) override { Note("Move " + std::to_string(int(e.moveDir))); }
    void OnTextInput(const std::string& utf8) override { Note("Text " + utf8); }
    // Reports only Backspace as handled. Return and Escape get false here, and in the expected
    // journal they are followed by Submit and Cancel, while Backspace leaves just its key line.
    bool OnKeyDown(KeyCode key) override {
        Note("Key " + std::to_string(int(key)));
        return key == KeyCode::Backspace;
    }
};

// A pixel canvas with one selected target at x 100..300, y 100..300 (y up).
struct TargetScene {
    TargetScene() {
        Screen::SetSize(kWidth, kHeight);
        GameObject& canvasObject = engine.scene().CreateObject("Canvas");
        canvasObject.AddComponent<Canvas>();
        eventSystem = engine.scene().CreateObject("EventSystem").AddComponent<EventSystem>();
        GameObject& target = engine.scene().CreateObject("Target", &canvasObject);
        RectTransform& rt = target.UseRectTransform();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {100, 100};
        rt.sizeDelta = {200, 200};
        target.AddComponent<Image>();
        Journal* journal = target.AddComponent<Journal>();
        // The journal keeps the addresses of this struct's members, so a TargetScene has to stay
        // where it was built.
        journal->lines = &lines;
        journal->frame = &frame;
        // Lays the target out before the first event, so that pointer positions can be tested
        // against its rectangle.
        CanvasUpdate::Run(engine.scene());
        // Text and keys go to the selected object. Without a selection they would leave no lines
        // in the journal.
        eventSystem->SetSelectedGameObject(&target);
    }

    // Runs `frames` frames; before each, `input` hands that frame's events to the sink.
    void Run(std::uint64_t frames, const std::function<void(std::uint64_t, const InputSink&)>& input) {
        const InputSink deliver = [this](const InputEvent& event) { DeliverInput(*eventSystem, event); };
        // Counts with the member that the journal reads, not with a local variable. Input is
        // delivered before the step, so calls made during either one carry the same frame number,
        // and each Run starts again at 0.
        for (frame = 0; frame < frames; ++frame) {
            input(frame, deliver);
            clock->Advance(1.0f / 60);
            engine.Step(1.0f / 60);
        }
    }

    // Must come before `engine`, whose initializer uses it.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Engine engine{clock};
    EventSystem* eventSystem = nullptr;
    std::vector<std::string> lines;
    std::uint64_t frame = 0;
};

// SDL_Event is a union, so only the part that belongs to the type is filled: motion for a move,
// button for the other types passed here.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

// SDL gives finger positions as fractions of the window: (0.25, 0.75) is pixel (200, 450) from the
// top, which is (200, 150) with y up.
SDL_Event Finger(Uint32 type, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = 4;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event Typed(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event starts zeroed and the copy leaves out the last byte, so the text stays terminated
    // even when it is cut.
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

SDL_Event Wheel(int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    return event;
}

TEST(WindowInputReplayTest, RecordedWindowInputReplaysIntoTheSameCallsAtTheSameFrames) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Window pixels have y down: the target's centre (200, 200) is at window y 400.
    const std::map<std::uint64_t, std::vector<SDL_Event>> window = {
        {1, {Typed("你好"), Key(SDLK_BACKSPACE), Key(SDLK_RETURN)}},
        {2, {Key(SDLK_UP), Key(SDLK_ESCAPE), Key(SDLK_a), Wheel(-1)}},
        {3, {Mouse(SDL_MOUSEMOTION, 200, 400)}},
        {4, {Mouse(SDL_MOUSEBUTTONDOWN, 200, 400)}},
        {6, {Mouse(SDL_MOUSEBUTTONUP, 210, 390)}},
        {8, {Finger(SDL_FINGERDOWN, 0.25f, 0.75f)}},
        {9, {Finger(SDL_FINGERUP, 0.25f, 0.75f)}},
    };
    InputRecording recording;
    std::vector<std::string> live;
    {
        // The inner block ends the live scene and its window before the replay scene is built.
        TargetScene scene;
        auto presenter = Presenter::CreateWindow(kWidth, kHeight, "input recording test");
        // Runs frames 0 to 10, one past the last event in frame 9. Frames without an entry in
        // `window` still pump the queue.
        scene.Run(11, [&](std::uint64_t frame, const InputSink& deliver) {
            if (auto it = window.find(frame); it != window.end()) {
                // SDL copies the event into its queue, so a loop-local copy is enough. It is not
                // const because SDL_PushEvent takes a plain pointer.
                for (SDL_Event event : it->second) SDL_PushEvent(&event);
            }
            ASSERT_TRUE(presenter->PumpEvents([&](const InputEvent& event) {
                // Each event is recorded under the frame in which it is delivered, and in the same
                // order.
                recording.Add(frame, event);
                deliver(event);
            }));
        });
        live = scene.lines;
    }

    // The wheel turn in frame 2 leaves no line, as the pointer first enters the target in frame 3;
    // the letter key leaves none either. The release at window y 390 shows as 600 - 390 = 210, and
    // still counts as a click because it is over the same target.
    const std::vector<std::string> expected = {
        "1 Text 你好",        "1 Key 0",           "1 Key 6",          "1 Submit",           "2 Move 1",
        "2 Key 7",            "2 Cancel",          "3 Enter -1 200,200", "4 Down -1 200,200", "6 Up -1 210,210",
        "6 Click -1 210,210", "8 Enter 4 200,150", "8 Down 4 200,150", "9 Up 4 200,150",     "9 Click 4 200,150",
    };
    EXPECT_EQ(live, expected) << recording.ToText();

    TargetScene replayed;
    // The recording goes through its text form, so the match below also shows that the text keeps
    // all that the replay needs.
    InputReplay replay(InputRecording::Parse(recording.ToText()));
    replayed.Run(11, [&](std::uint64_t frame, const InputSink& deliver) { replay.Feed(frame, deliver); });
    EXPECT_EQ(replayed.lines, live);
    // Equal lines alone would not reveal recorded events that were never fed.
    EXPECT_TRUE(replay.finished());
}

}  // namespace
}  // namespace quarnel::platform
