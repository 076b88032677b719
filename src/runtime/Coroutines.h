#pragma once

#include "platform/engine/Engine.h"
#include "platform/scene/Component.h"
#include "runtime/CoroutineEvent.h"
#include "runtime/CoroutineInfo.h"
#include "runtime/CoroutineList.h"

#include <functional>
#include <memory>

namespace quarnel {

// Runs step-wise tasks on top of the engine's routines, adding nesting, a
// registry that can be stopped all at once or by owner, an end notification
// with its cause, deadlines and an optional per-frame time budget.
// One per application; every operation acts on the single instance.
class Coroutines final : public platform::ComponentOf<Coroutines> {
public:
    static constexpr std::string_view kTypeName = "Coroutines";
    static constexpr int MAX_DELAY_TIMES = 3;

    // The scheduler; creates a "Coroutines" scene object when there is none.
    static Coroutines& instance();

    static std::shared_ptr<CoroutineInfo> Start(platform::Routine routine);
    static std::shared_ptr<CoroutineInfo> Start(platform::Routine routine, float timeout);
    static std::shared_ptr<CoroutineInfo> Start(platform::Routine routine, CoroutineNotify notifyHandler);
    static std::shared_ptr<CoroutineInfo> Start(platform::Routine routine, CoroutineNotify notifyHandler, float timeOut);
    static std::shared_ptr<CoroutineInfo> Start(platform::Routine routine, CoroutineNotify notifyHandler,
                                                const void* sender);
    static std::shared_ptr<CoroutineInfo> Start(platform::Routine routine, CoroutineNotify notifyHandler,
                                                const void* sender, float timeOut);

    static bool Exist(const CoroutineInfo* info);
    static int coroutineCount();
    // fps > 0 and maxCost > 0 switch the frame budget on; anything else off.
    static void SetCostTimeLimit(float fps, float maxCost);
    static void StopCoroutine();
    static void StopCoroutine(const void* sender);

    // Starts a new driver for a task released from an event.
    static void Resume(const std::shared_ptr<CoroutineInfo>& info);

    // Runs `task` nested in the calling task, stepped as the scheduler steps
    // its tasks (its own nested routines included). An error raised inside it
    // is logged and ends only `task`, setting `failed`, so the caller can undo
    // its work and go on; a stop of the caller ends both.
    static platform::Routine Attempt(platform::Routine task, std::shared_ptr<bool> failed);

    // Told about ended tasks whose record has no handler. None by default.
    static void SetFallbackNotify(CoroutineNotify handler);
    // Source of the budget's postponement draws: a whole number in [min, max].
    static void SetRandomSource(std::function<int(int min, int max)> source);

    float fpsGap() const { return fpsGap_; }
    float maxCost() const { return maxCost_; }
    const CoroutineList& registry() const { return list_; }

    void Awake() override;
    void OnDestroy() override;

private:
    static platform::Routine Drive(std::shared_ptr<CoroutineInfo> info);
    static void Launch(const std::shared_ptr<CoroutineInfo>& info);
    void End(CoroutineInfo& info, ENotifyCause cause);
    bool Postpone(CoroutineInfo& info);
    void OnFrameStart();

    CoroutineList list_;
    double frameStart_ = 0;
    bool frameStarted_ = false;
    float fpsGap_ = 0;
    float maxCost_ = 0;
    bool adjust_ = false;
    bool overTime_ = false;
    CoroutineNotify fallbackNotify_;
    std::function<int(int, int)> random_;
    platform::Engine::HookId hook_ = 0;
};

}  // namespace quarnel
