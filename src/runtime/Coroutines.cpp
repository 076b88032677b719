/*
 * Runs tasks step by step on the engine's routines and keeps them in one registry. Start builds a
 * record, registers it and launches a Drive routine, which before each step checks for a stop,
 * then the deadline, then the frame budget. A task that waits on an event is parked: its driver
 * finishes, and Resume later launches a fresh one on the same record. End is where drivers report
 * the cause and drop the record from the registry. The budget state is reset by a hook at the
 * start of each frame, and Postpone reads it during that frame.
 */
#include "runtime/Coroutines.h"

#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"
#include "platform/core/Error.h"

#include <random>

namespace quarnel {
namespace {

// Set by Awake and cleared by OnDestroy. instance() dereferences it right after AddComponent, so
// it relies on Awake having run by the time that call returns.
Coroutines* current = nullptr;

platform::Engine& Engine() {
    platform::Engine* engine = platform::Engine::Current();
    if (!engine) throw platform::StateError("the step-task scheduler needs a running engine");
    return *engine;
}

float GameTime() { return static_cast<float>(Engine().time()); }

int UniformDraw(int min, int max) {
    // Seeded once and kept between calls. Both bounds of the draw are inclusive.
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(min, max)(generator);
}

}  // namespace

Coroutines& Coroutines::instance() {
    if (!current) {
        platform::GameObject& object = Engine().scene().CreateObject("Coroutines");
        // Keeps the scheduler, and with it the registered tasks, across scene loads.
        object.setDontDestroyOnLoad(true);
        object.AddComponent<Coroutines>();
    }
    return *current;
}

void Coroutines::Awake() {
    current = this;
    random_ = UniformDraw;
    // The hook captures this, so its id is kept for OnDestroy to remove it before the component
    // goes away.
    hook_ = Engine().AddBeforeRoutinesHook([this] { OnFrameStart(); });
}

void Coroutines::OnDestroy() {
    // Asks for the engine directly, because the Engine() helper throws when none is running, which
    // can be the case during shutdown.
    if (platform::Engine* engine = platform::Engine::Current()) engine->RemoveHook(hook_);
    // Abandon the tasks still registered: a parked task's routine may hold the
    // event that holds the task, so drop the routines to let both go.
    for (int i = 0; i < list_.count(); ++i) {
        list_[i]->currentRoutine = platform::Routine();
        list_[i]->enumeratorStack.clear();
    }
    if (current == this) current = nullptr;
}

std::shared_ptr<CoroutineInfo> Coroutines::Start(platform::Routine routine) {
    return Start(std::move(routine), nullptr, nullptr, 0);
}
std::shared_ptr<CoroutineInfo> Coroutines::Start(platform::Routine routine, float timeout) {
    return Start(std::move(routine), nullptr, nullptr, timeout);
}
std::shared_ptr<CoroutineInfo> Coroutines::Start(platform::Routine routine, CoroutineNotify notifyHandler) {
    return Start(std::move(routine), std::move(notifyHandler), nullptr, 0);
}
std::shared_ptr<CoroutineInfo> Coroutines::Start(platform::Routine routine, CoroutineNotify notifyHandler,
                                                 float timeOut) {
    return Start(std::move(routine), std::move(notifyHandler), nullptr, timeOut);
}
std::shared_ptr<CoroutineInfo> Coroutines::Start(platform::Routine routine, CoroutineNotify notifyHandler,
                                                 const void* sender) {
    return Start(std::move(routine), std::move(notifyHandler), sender, 0);
}

std::shared_ptr<CoroutineInfo> Coroutines::Start(platform::Routine routine, CoroutineNotify notifyHandler,
                                                 const void* sender, float timeOut) {
    Coroutines& scheduler = instance();
    auto info = std::make_shared<CoroutineInfo>();
    info->currentRoutine = std::move(routine);
    info->sender = sender;
    info->notifyHandler = std::move(notifyHandler);
    info->startTime = GameTime();
    // The deadline is an absolute game time, with 0 for none: a task started at 12 with a timeout
    // of 5 gets 17 and ends at its first check after 17. A zero or negative timeout sets no
    // deadline.
    info->timeout = timeOut > 0 ? info->startTime + timeOut : 0;
    // Registered before launching, since a short task can run to its end inside Launch, and End
    // must find the record in order to remove it.
    scheduler.list_.Add(info);
    Launch(info);
    return info;
}

void Coroutines::Resume(const std::shared_ptr<CoroutineInfo>& info) { Launch(info); }

void Coroutines::Launch(const std::shared_ptr<CoroutineInfo>& info) {
    platform::RoutineHandlePtr handle = Engine().StartRoutine(Drive(info));
    // A driver that finished without ending the task has parked it: the
    // record keeps no handle until it is resumed.
    bool parked = handle->isDone() && !info->ended;
    info->coroutine = parked ? nullptr : handle;
}

platform::Routine Coroutines::Drive(std::shared_ptr<CoroutineInfo> info) {
    const ENotifyCause stopCause = ENotifyCause::Break;
    for (;;) {
        Coroutines& scheduler = instance();
        // Stopping is cooperative: the flag is seen only when the driver runs again. It is tested
        // before the deadline, so a task that is both stopped and late reports Break.
        if (info->stopped) {
            scheduler.End(*info, stopCause);
            co_return;
        }
        if (info->timeout > 0 && GameTime() > info->timeout) {
            scheduler.End(*info, ENotifyCause::TimeOut);
            co_return;
        }
        if (scheduler.Postpone(*info)) {
            // Gives up this turn without running a step; the next turn repeats the stop and
            // deadline checks first.
            co_yield nullptr;
            continue;
        }
        ExecuteResult result = info->Execute();
        switch (result.executeState) {
        case EExecuteState::Continue:
            co_yield std::move(result.current);
            break;
        case EExecuteState::Pending:
            // The event takes a reference to the record, whose own routines hold the task's
            // position, so this driver can finish and a later one can carry on from there.
            result.event->Pending(info);
            info->coroutine = nullptr;
            co_return;
        case EExecuteState::Break:
            scheduler.End(*info, ENotifyCause::Ok);
            co_return;
        case EExecuteState::Error:
            scheduler.End(*info, ENotifyCause::Error);
            co_return;
        }
    }
}

// Checks neither stop nor deadline itself; the caller's driver does so between the yielded steps.
// The flag is written only on an error, so the caller must set it to false beforehand.
platform::Routine Coroutines::Attempt(platform::Routine task, std::shared_ptr<bool> failed) {
    // A record of its own, never registered: only its stepping is borrowed.
    CoroutineInfo attempt;
    attempt.currentRoutine = std::move(task);
    for (;;) {
        ExecuteResult result = attempt.Execute();
        switch (result.executeState) {
        case EExecuteState::Continue:
            co_yield std::move(result.current);
            break;
        case EExecuteState::Pending:
            // The calling task parks on the event in its place.
            co_yield std::move(result.event);
            break;
        case EExecuteState::Break:
            co_return;
        case EExecuteState::Error:
            *failed = true;
            co_return;
        }
    }
}

bool Coroutines::Postpone(CoroutineInfo& info) {
    // Once the budget is spent, overTime_ stays set until the next frame start, so later tasks in
    // the frame skip the clock check.
    if (adjust_ && !overTime_ && Engine().realtimeSinceStartup() - frameStart_ > maxCost_) overTime_ = true;
    if (!overTime_) return false;
    bool postpone;
    if (info.delay >= MAX_DELAY_TIMES) {
        info.delay = 0;
        postpone = false;
    } else if (info.delay == 0) {
        postpone = true;
    } else {
        // The more often a task has been put off, the likelier it runs. With even draws from 0 to
        // 3, a delay of 1 postpones on 2 or 3 (half the time) and a delay of 2 only on 3 (a
        // quarter). A delay of 0 always postpones, and at 3 the task runs and the count restarts.
        postpone = random_(0, MAX_DELAY_TIMES) > info.delay;
    }
    if (postpone) ++info.delay;
    return postpone;
}

void Coroutines::End(CoroutineInfo& info, ENotifyCause cause) {
    info.ended = true;
    const CoroutineNotify& handler = info.notifyHandler ? info.notifyHandler : fallbackNotify_;
    if (handler) {
        // A throwing handler is logged and goes no further, so the record is still removed below.
        // The handler runs while the task is still registered but already marked as ended.
        try {
            handler(info, cause);
        } catch (...) {
            platform::Log::Error("Coroutine notify error: " + platform::CurrentErrorText());
        }
    }
    list_.Remove(info);
}

void Coroutines::OnFrameStart() {
    double now = Engine().realtimeSinceStartup();
    // Must come before frameStart_ is overwritten, as it measures the whole previous frame. With a
    // limit of 30 fps the gap is about 0.033 s, so a 0.05 s frame turns the budget on for this
    // one. frameStarted_ keeps the first frame from being measured against 0.
    adjust_ = frameStarted_ && fpsGap_ > 0 && now - frameStart_ > fpsGap_;
    frameStart_ = now;
    frameStarted_ = true;
    overTime_ = false;
}

bool Coroutines::Exist(const CoroutineInfo* info) { return instance().list_.Exist(info); }

int Coroutines::coroutineCount() { return instance().list_.count(); }

void Coroutines::SetCostTimeLimit(float fps, float maxCost) {
    Coroutines& scheduler = instance();
    if (fps > 0 && maxCost > 0) {
        scheduler.fpsGap_ = 1.0f / fps;
        scheduler.maxCost_ = maxCost;
    } else {
        scheduler.fpsGap_ = 0;
        scheduler.maxCost_ = 0;
    }
}

void Coroutines::StopCoroutine() {
    Coroutines& scheduler = instance();
    for (int i = 0; i < scheduler.list_.count(); ++i) scheduler.list_[i]->Stop();
}

void Coroutines::StopCoroutine(const void* sender) {
    Coroutines& scheduler = instance();
    for (int i = 0; i < scheduler.list_.count(); ++i) {
        // Compares addresses only, so a null sender selects the tasks that were started without
        // one.
        if (scheduler.list_[i]->sender == sender) scheduler.list_[i]->Stop();
    }
}

void Coroutines::SetFallbackNotify(CoroutineNotify handler) { instance().fallbackNotify_ = std::move(handler); }

void Coroutines::SetRandomSource(std::function<int(int, int)> source) {
    // An empty source brings back the built-in uniform draw.
    instance().random_ = source ? std::move(source) : UniformDraw;
}

}  // namespace quarnel
