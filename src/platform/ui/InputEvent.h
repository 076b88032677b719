#pragma once

#include "platform/core/Math.h"
#include "platform/ui/EventData.h"

#include <functional>
#include <string>

namespace quarnel::platform {

class EventSystem;

// The keys the window passes on: editing keys for text inputs, and the
// navigation, submit and cancel keys.
enum class InputKey { Backspace, Delete, Left, Right, Up, Down, Home, End, Return, Escape };

// One input event of the window, in the event system's terms: positions are
// screen pixels with y up, pointer -1 is the mouse.
struct InputEvent {
    // Key is a press (repeated while held), KeyUp its release.
    enum class Kind { PointerDown, PointerUp, PointerMove, Scroll, Text, Key, KeyUp };

    Kind kind = Kind::PointerMove;
    int pointerId = -1;
    Vector2 position{};
    InputButton button = InputButton::Left;  // PointerDown
    Vector2 delta{};                         // Scroll
    std::string text = {};                   // Text: UTF-8
    InputKey key = InputKey::Return;         // Key, KeyUp

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// Where the window's input goes (the event system, a recorder, or both).
using InputSink = std::function<void(const InputEvent&)>;

// Hands one event to the event system: pointers, scrolls and text as they
// are; a key goes to the selected text input first and otherwise navigates
// (arrows), submits (Return) or cancels (Escape). The current engine's
// Input sees every event first.
void DeliverInput(EventSystem& eventSystem, const InputEvent& event);

}  // namespace quarnel::platform
