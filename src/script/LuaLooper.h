#pragma once

#include "platform/scene/Component.h"

#include <memory>

namespace quarnel {

class LuaState;

// Drives the scripts' frame hooks: the global event tables FrameEvent (every
// frame, with the frame time and the unscaled frame time), LateFrameEvent
// (after all frame updates, followed by the reference collection step) and
// FixedStepEvent (every fixed step, with its time). A table missing when the
// looper starts is an error; the looper then stays idle.
class LuaLooper final : public platform::ComponentOf<LuaLooper> {
public:
    static constexpr std::string_view kTypeName = "LuaLooper";
    static constexpr const char* kFrameEvent = "FrameEvent";
    static constexpr const char* kLateFrameEvent = "LateFrameEvent";
    static constexpr const char* kFixedStepEvent = "FixedStepEvent";

    LuaLooper() = default;
    // A copy has no state: it stays idle.
    LuaLooper(const LuaLooper& other) : ComponentOf(other) {}

    void SetState(std::weak_ptr<LuaState> state) { state_ = std::move(state); }
    bool running() const { return running_; }

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    template <class... Args>
    void Dispatch(const char* table, Args... args);

    std::weak_ptr<LuaState> state_;
    bool running_ = false;
};

}  // namespace quarnel
