#pragma once

#include "platform/engine/Engine.h"
#include "platform/ui/InputEvent.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace quarnel::platform {

// The input state the game polls each frame, kept from the window's events:
// keys held and pressed or released this frame, mouse buttons, the mouse
// position and touches. An event changes what the next frame sees, so a
// press is "down" during exactly one frame. Only the keys the window passes
// (InputKey) are known; a pointer-up releases every mouse button, since the
// window does not say which. Main thread only.
class Input final : public EngineService {
public:
    enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
    struct Touch {
        int fingerId = 0;
        Vector2 position{};
        Vector2 deltaPosition{};
        TouchPhase phase = TouchPhase::Began;
    };

    explicit Input(Engine& engine) : engine_(engine) {}

    // The current engine's input; nullptr without an engine.
    static Input* Current();

    void Record(const InputEvent& event);

    bool GetKey(InputKey key) const;
    bool GetKeyDown(InputKey key) const;
    bool GetKeyUp(InputKey key) const;
    bool GetMouseButton(InputButton button) const;
    bool GetMouseButtonDown(InputButton button) const;
    bool GetMouseButtonUp(InputButton button) const;
    Vector2 mousePosition() const { return mousePosition_; }
    // Touches down this frame or ended in it, in the order they began.
    std::vector<Touch> touches() const;
    bool anyKey() const;

private:
    // Frame numbers of a key's or button's last press and release.
    struct Switch {
        bool held = false;
        std::uint64_t downFrame = 0;
        std::uint64_t upFrame = 0;
    };
    struct TrackedTouch {
        Touch touch;
        std::uint64_t phaseFrame = 0;
    };

    // The frame an event arriving now takes effect in.
    std::uint64_t nextFrame() const { return engine_.frameCount() + 1; }
    void Press(Switch& s);
    void Release(Switch& s);
    bool Held(const Switch& s) const;
    bool Down(const Switch& s) const { return s.downFrame == engine_.frameCount() && s.downFrame != 0; }
    bool Up(const Switch& s) const { return s.upFrame == engine_.frameCount() && s.upFrame != 0; }
    void RecordPointer(const InputEvent& event);
    void RecordTouch(const InputEvent& event);

    Engine& engine_;
    std::map<InputKey, Switch> keys_;
    std::array<Switch, 3> mouseButtons_{};
    Vector2 mousePosition_{};
    std::vector<TrackedTouch> touches_;
};

}  // namespace quarnel::platform
