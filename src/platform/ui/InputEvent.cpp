/*
 * Routes one window event to its receivers: first the current engine's Input for polling, then the
 * event system for handling. Pointer, scroll and text events map to one call each, while a key
 * press goes through DeliverKey, which tries text editing before navigation.
 */
#include "platform/ui/InputEvent.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"

#include <optional>

namespace quarnel::platform {
namespace {

std::optional<KeyCode> EditingKey(InputKey key) {
    switch (key) {
    case InputKey::Backspace: return KeyCode::Backspace;
    case InputKey::Delete: return KeyCode::Delete;
    case InputKey::Left: return KeyCode::Left;
    case InputKey::Right: return KeyCode::Right;
    case InputKey::Home: return KeyCode::Home;
    case InputKey::End: return KeyCode::End;
    case InputKey::Return: return KeyCode::Return;
    case InputKey::Escape: return KeyCode::Escape;
    case InputKey::Up:
    case InputKey::Down: return std::nullopt;
    }
    // Reached only by a value outside the enum, since each named key returns above.
    return std::nullopt;
}

void DeliverKey(EventSystem& eventSystem, InputKey key) {
    // A true result means the key was used, so Left moves a caret without also moving the
    // selection. Up and Down have no editing key and go straight to Move.
    if (auto editing = EditingKey(key); editing && eventSystem.KeyDown(*editing)) return;
    switch (key) {
    case InputKey::Return: eventSystem.Submit(); break;
    case InputKey::Escape: eventSystem.Cancel(); break;
    case InputKey::Left: eventSystem.Move(MoveDirection::Left); break;
    case InputKey::Right: eventSystem.Move(MoveDirection::Right); break;
    case InputKey::Up: eventSystem.Move(MoveDirection::Up); break;
    case InputKey::Down: eventSystem.Move(MoveDirection::Down); break;
    // Backspace, Delete, Home and End do nothing when no text input takes them.
    default: break;
    }
}

}  // namespace

void DeliverInput(EventSystem& eventSystem, const InputEvent& event) {
    if (Input* input = Input::Current()) input->Record(event);
    switch (event.kind) {
    case InputEvent::Kind::PointerDown: eventSystem.PointerDown(event.pointerId, event.position, event.button); break;
    case InputEvent::Kind::PointerUp: eventSystem.PointerUp(event.pointerId, event.position); break;
    case InputEvent::Kind::PointerMove: eventSystem.PointerMove(event.pointerId, event.position); break;
    case InputEvent::Kind::Scroll: eventSystem.Scroll(event.position, event.delta); break;
    case InputEvent::Kind::Text: eventSystem.TextInput(event.text); break;
    case InputEvent::Kind::Key: DeliverKey(eventSystem, event.key); break;
    // Releases matter only to Input, which has already recorded them.
    case InputEvent::Kind::KeyUp: break;
    }
}

}  // namespace quarnel::platform
