#pragma once

#include "platform/engine/Clock.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineHandle.h"
#include "platform/scene/Scene.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace quarnel::platform {

// A per-engine subsystem (the web client, for example): made on first use,
// destroyed with its engine before the scene.
class EngineService {
public:
    virtual ~EngineService() = default;
};

// Owns the scene and runs frames. One frame (Step):
//   1 time  2 fixed steps (+ routines waiting for them)  3 Start  4 Update
//   5 before-routine hooks, main-thread hand-overs, routines  6 LateUpdate
//   7 draw  8 routines waiting for the end of the frame  9 deferred destruction
// One engine is current at a time; Time and the host's singletons reach it
// through Current().
class Engine {
public:
    explicit Engine(std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    Scene& scene() { return scene_; }
    void Step(float deltaTime);
    // Replaces the scene with one read from a file, keeping objects marked
    // to survive loads. Throws IoError or FormatError.
    void LoadScene(const std::filesystem::path& file);

    // Time, in seconds.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double realtimeSinceStartup() const { return clock_->Now(); }
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float step) { fixedDeltaTime_ = step; }
    Clock& clock() { return *clock_; }

    // Runs the routine's first step now, then resumes it at the frame points
    // its yields name. An error ending a routine is logged here.
    RoutineHandlePtr StartRoutine(Routine routine);
    // Ends the routine without resuming it again; its handle completes.
    void StopRoutine(const RoutineHandlePtr& handle);
    std::size_t routineCount() const;

    using HookId = int;
    HookId AddBeforeRoutinesHook(std::function<void()> hook);
    void RemoveHook(HookId id);
    void SetDrawHook(std::function<void()> draw) { draw_ = std::move(draw); }

    // Deferred to the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Deferred until `delaySeconds` of game time have passed, then to the end
    // of that frame; nothing if the object is gone by then.
    void Destroy(GameObject& object, float delaySeconds);

    // Thread-safe: runs `work` on the main thread in step 5 of the next frame.
    void PostToMainThread(std::function<void()> work);

    // The engine's instance of T, made on first use as T(Engine&).
    template <class T>
    T& Service() {
        auto& slot = services_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<T>(*this);
        return static_cast<T&>(*slot);
    }
    // The instance of T if one was made (and not yet destroyed with the engine).
    template <class T>
    T* FindService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    void SendApplicationFocus(bool focused);
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

private:
    enum class Wait { NextFrame, Seconds, EndOfFrame, FixedUpdate, Operation };
    struct Driven {
        RoutineHandlePtr handle;
        Routine current;
        std::vector<Routine> stack;
        Wait wait = Wait::NextFrame;
        std::uint64_t waitFrame = 0;
        double resumeAt = 0;
        AsyncOperationPtr operation;
        bool finished = false;
    };

    void Advance(Driven& driven);
    // Waits for the next frame: also the start of every other wait.
    void WaitNextFrame(Driven& driven) const;
    void Finish(Driven& driven);
    void ResumeWaiting(Wait pass);
    bool Ready(const Driven& driven, Wait pass) const;
    void DrainMainThreadQueue();
    void RunFixedSteps();
    void ForEachActive(const char* callback, void (Component::*method)());
    void DestroyQueued();
    void Compact();

    std::shared_ptr<Clock> clock_;
    Scene scene_;
    double time_ = 0;
    double unscaledTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
    double fixedAccumulator_ = 0;
    std::uint64_t frameCount_ = 0;

    std::vector<std::unique_ptr<Driven>> routines_;
    std::vector<Driven*> ready_;
    // Some routine finished since the last Compact.
    bool anyFinished_ = false;
    // Some routine yielded for that pass since it last ran: the passes that
    // resume only such routines skip the scan of all routines otherwise.
    enum { EndOfFramePass, FixedUpdatePass };
    std::array<bool, 2> waitedFor_{};
    std::vector<std::pair<HookId, std::function<void()>>> hooks_;
    HookId nextHookId_ = 1;
    std::function<void()> draw_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<Ref<Component>> frameComponents_;

    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> services_;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    Engine* previous_;
};

}  // namespace quarnel::platform
