/*
 * Turns window events into key, mouse button and touch state that the game can poll at any point
 * in a frame. Record sorts each event into key switches, mouse state or tracked touches, and
 * stamps changes to switches and touches with nextFrame(). The getters compare those stamps with
 * the engine's frame count, so nothing has to be reset when a frame ends.
 */
#include "platform/ui/Input.h"

#include <algorithm>

namespace quarnel::platform {

Input* Input::Current() {
    Engine* engine = Engine::Current();
    return engine ? &engine->Service<Input>() : nullptr;
}

void Input::Press(Switch& s) {
    // Key repeats arrive as more presses of a held key.
    if (s.held) return;
    // With the frame count at 41 the stamp is 42, so Down is true while the count is 42 and false
    // again at 43.
    s.held = true;
    s.downFrame = nextFrame();
}

void Input::Release(Switch& s) {
    // Lets RecordPointer release every button: one that was not held keeps its old upFrame and
    // reports no release.
    if (!s.held) return;
    s.held = false;
    s.upFrame = nextFrame();
}

void Input::Record(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::Key: Press(keys_[event.key]); break;
    case InputEvent::Kind::KeyUp: Release(keys_[event.key]); break;
    case InputEvent::Kind::PointerDown:
    case InputEvent::Kind::PointerUp:
    case InputEvent::Kind::PointerMove: RecordPointer(event); break;
    case InputEvent::Kind::Scroll:
    case InputEvent::Kind::Text: break;
    }
}

void Input::RecordPointer(const InputEvent& event) {
    // Ids from 0 up are touches and leave the mouse position and buttons alone; the mouse itself
    // is -1.
    if (event.pointerId >= 0) {
        RecordTouch(event);
        return;
    }
    mousePosition_ = event.position;
    if (event.kind == InputEvent::Kind::PointerDown) {
        Press(mouseButtons_[static_cast<std::size_t>(event.button)]);
    } else if (event.kind == InputEvent::Kind::PointerUp) {
        for (Switch& button : mouseButtons_) Release(button);
    }
}

void Input::RecordTouch(const InputEvent& event) {
    // Touches that ended before this frame are gone.
    std::erase_if(touches_, [&](const TrackedTouch& t) {
        return t.touch.phase == TouchPhase::Ended && t.phaseFrame < nextFrame();
    });
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const TrackedTouch& t) { return t.touch.fingerId == event.pointerId; });
    if (event.kind == InputEvent::Kind::PointerDown) {
        // An id that is still tracked restarts its own entry, so no finger is listed twice. The
        // insert can move the vector's storage, so its returned iterator is the one to use.
        if (it == touches_.end()) it = touches_.insert(touches_.end(), TrackedTouch{});
        it->touch = {event.pointerId, event.position, {}, TouchPhase::Began};
        it->phaseFrame = nextFrame();
        return;
    }
    // A move or up for a finger with no recorded down is ignored.
    if (it == touches_.end()) return;
    Touch& touch = it->touch;
    touch.deltaPosition = event.position - touch.position;
    touch.position = event.position;
    // A touch that began and moved before the game saw it still begins.
    if (touch.phase != TouchPhase::Began || it->phaseFrame != nextFrame()) {
        touch.phase = event.kind == InputEvent::Kind::PointerUp ? TouchPhase::Ended : TouchPhase::Moved;
        it->phaseFrame = nextFrame();
    } else if (event.kind == InputEvent::Kind::PointerUp) {
        // phaseFrame is already the next frame in this branch, so only the phase changes.
        touch.phase = TouchPhase::Ended;
    }
}

std::vector<Input::Touch> Input::touches() const {
    const std::uint64_t frame = engine_.frameCount();
    std::vector<Touch> seen;
    for (const TrackedTouch& tracked : touches_) {
        if (tracked.phaseFrame > frame) continue;
        Touch touch = tracked.touch;
        // Ended entries stay stored until the next touch event prunes them, so old ones are
        // filtered out here.
        if (touch.phase == TouchPhase::Ended && tracked.phaseFrame < frame) continue;
        // A touch that last changed in frame 10 reads as Stationary in frame 11. Only the copy is
        // altered.
        if (tracked.phaseFrame < frame) {
            touch.phase = TouchPhase::Stationary;
            touch.deltaPosition = {};
        }
        seen.push_back(touch);
    }
    return seen;
}

bool Input::Held(const Switch& s) const {
    const std::uint64_t frame = engine_.frameCount();
    // A press recorded in frame 5 has downFrame 6, so the switch is not yet held while frame 5
    // runs.
    if (s.downFrame > frame) return false;
    // A release still to come into effect leaves this frame holding it.
    return s.held || s.upFrame > frame;
}

bool Input::GetKey(InputKey key) const {
    // find, unlike the operator[] used in Record, adds no entry for a key that was never pressed.
    auto it = keys_.find(key);
    return it != keys_.end() && Held(it->second);
}

bool Input::GetKeyDown(InputKey key) const {
    auto it = keys_.find(key);
    return it != keys_.end() && Down(it->second);
}

bool Input::GetKeyUp(InputKey key) const {
    auto it = keys_.find(key);
    return it != keys_.end() && Up(it->second);
}

bool Input::GetMouseButton(InputButton button) const { return Held(mouseButtons_[static_cast<std::size_t>(button)]); }

bool Input::GetMouseButtonDown(InputButton button) const { return Down(mouseButtons_[static_cast<std::size_t>(button)]); }

bool Input::GetMouseButtonUp(InputButton button) const { return Up(mouseButtons_[static_cast<std::size_t>(button)]); }

bool Input::anyKey() const {
    return std::any_of(keys_.begin(), keys_.end(), [&](const auto& entry) { return Held(entry.second); }) ||
           std::any_of(mouseButtons_.begin(), mouseButtons_.end(), [&](const Switch& s) { return Held(s); });
}

}  // namespace quarnel::platform
