/*
 * Runs frames over a scene, a list of coroutine routines and queues of deferred work. Step
 * advances time and then goes through its phases in a fixed order; at several of them
 * ResumeWaiting gathers the routines that are due and gives each to Advance, which runs it until
 * it waits, ends or throws. A finished routine is only flagged and stays in the list until Compact
 * at the end of the frame, so pointers held during a pass remain valid. Posted work has a mutex;
 * the other state is unguarded and belongs to the main thread.
 */
#include "platform/engine/Engine.h"

#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"
#include "platform/scene/SafeCall.h"
#include "platform/scene/SceneFile.h"

#include <algorithm>

namespace quarnel::platform {
namespace {

Engine* current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;

}  // namespace

// Engines nest like a stack: the destructor restores the previous one, so they must be destroyed
// in reverse order of creation.
Engine::Engine(std::shared_ptr<Clock> clock) : clock_(std::move(clock)), previous_(current) { current = this; }

Engine::~Engine() {
    // Routines may hold scene objects alive through captured state: end them first.
    routines_.clear();
    // Cleared in the body, while the posted-work queue still exists, because a BackgroundJobs
    // worker may post to it until it is joined.
    services_.clear();
    scene_.Clear(false);
    current = previous_;
}

Engine* Engine::Current() { return current; }

void Engine::Step(float deltaTime) {
    // 1. Time.
    ++frameCount_;
    unscaledDeltaTime_ = deltaTime;
    // With a scale of 0.5 a 0.02 s frame adds 0.01 s of game time; with 0 game time stands still
    // while unscaled time goes on.
    deltaTime_ = deltaTime * timeScale_;
    unscaledTime_ += deltaTime;
    time_ += deltaTime_;

    // 2. Fixed steps.
    RunFixedSteps();

    // 3. Start, 4. Update.
    scene_.RunPendingStarts();
    ForEachActive("Update", &Component::Update);

    // 5. Hooks, hand-overs from workers, routines.
    for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i].second();
    // Runs before the routines, so one waiting for an operation that is completed here can resume
    // in this same frame.
    DrainMainThreadQueue();
    // This pass also covers routines waiting for seconds or for an operation.
    ResumeWaiting(Wait::NextFrame);

    // 6. LateUpdate.
    ForEachActive("LateUpdate", &Component::LateUpdate);

    // 7. Draw.
    if (draw_) draw_();

    // 8. End of frame.
    ResumeWaiting(Wait::EndOfFrame);

    // 9. Deferred destruction.
    DestroyQueued();
    Compact();
}

void Engine::RunFixedSteps() {
    // Caps the backlog at eight steps: with a 0.02 s step, a 1 s frame keeps 0.16 s and drops the
    // rest, so a slow frame cannot cause ever more catch-up work.
    fixedAccumulator_ = std::min<double>(fixedAccumulator_ + deltaTime_, fixedDeltaTime_ * kMaxFixedStepsPerFrame);
    // A step of zero would never use up the accumulator, hence the first test. With 0.05 s stored,
    // two 0.02 s steps run and 0.01 s carries over.
    while (fixedDeltaTime_ > 0 && fixedAccumulator_ >= fixedDeltaTime_) {
        fixedAccumulator_ -= fixedDeltaTime_;
        ForEachActive("FixedUpdate", &Component::FixedUpdate);
        ResumeWaiting(Wait::FixedUpdate);
    }
}

void Engine::ForEachActive(const char* callback, void (Component::*method)()) {
    scene_.CollectActiveComponents(frameComponents_);
    for (const Ref<Component>& ref : frameComponents_) {
        Component* c = ref.get();
        // Checked again for each component because an earlier callback in this pass may have
        // destroyed or disabled it.
        if (!c || !c->started() || !c->isActiveAndEnabled()) continue;
        CallSafely(*c, callback, [&] { (c->*method)(); });
    }
}

void Engine::LoadScene(const std::filesystem::path& file) {
    // Read before the scene is cleared, so a file that cannot be read leaves the current scene in
    // place.
    nlohmann::json document = SceneFile::ReadDocument(file);
    scene_.Clear(true);
    SceneFile::Load(scene_, document);
}

RoutineHandlePtr Engine::StartRoutine(Routine routine) {
    auto driven = std::make_unique<Driven>();
    driven->handle = std::make_shared<RoutineHandle>();
    driven->current = std::move(routine);
    RoutineHandlePtr handle = driven->handle;
    // The Driven lives on the heap, so this reference holds even if the first step starts more
    // routines and the vector grows.
    Driven& started = *driven;
    routines_.push_back(std::move(driven));
    Advance(started);
    return handle;
}

// A null, unknown or already finished handle is ignored.
void Engine::StopRoutine(const RoutineHandlePtr& handle) {
    if (!handle) return;
    for (auto& driven : routines_) {
        if (driven->handle == handle && !driven->finished) {
            // Set before Finish, which completes the handle and runs callbacks that may look at
            // it.
            handle->stopped_ = true;
            Finish(*driven);
            return;
        }
    }
}

std::size_t Engine::routineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& d) { return !d->finished; }));
}

// Runs one routine and those nested in it. When A yields routine B, A goes on the stack and B
// starts at once; when B ends, A is taken back and continues in the same loop, without losing a
// frame.
void Engine::Advance(Driven& driven) {
    while (!driven.finished) {
        bool running = false;
        try {
            running = driven.current.MoveNext();
        } catch (...) {
            Log::Error("Routine failed: " + CurrentErrorText());
            // An error in a nested routine ends the whole chain; the outer routines on the stack
            // are not resumed and do not see it.
            Finish(driven);
            break;
        }
        if (driven.finished) break;  // stopped from inside its own step
        if (!running) {
            if (driven.stack.empty()) {
                Finish(driven);
                break;
            }
            driven.current = std::move(driven.stack.back());
            driven.stack.pop_back();
            continue;
        }
        if (driven.current.yieldedNextFrame()) {
            WaitNextFrame(driven);
            break;
        }
        YieldValue value = driven.current.TakeCurrent();
        if (auto* nested = std::get_if<Routine>(&value)) {
            driven.stack.push_back(std::move(driven.current));
            driven.current = std::move(*nested);
            continue;
        }
        // The base for the cases below. A value that matches none of them, such as a null
        // operation, simply waits one frame.
        WaitNextFrame(driven);
        if (auto* seconds = std::get_if<WaitForSeconds>(&value)) {
            driven.wait = Wait::Seconds;
            // Measured in scaled time: a 0.5 s wait at time 10 ends in the first later frame whose
            // time is at least 10.5.
            driven.resumeAt = time_ + seconds->seconds;
        } else if (std::holds_alternative<WaitForEndOfFrame>(value)) {
            driven.wait = Wait::EndOfFrame;
            waitedFor_[EndOfFramePass] = true;
        } else if (std::holds_alternative<WaitForFixedUpdate>(value)) {
            driven.wait = Wait::FixedUpdate;
            waitedFor_[FixedUpdatePass] = true;
        } else if (auto* operation = std::get_if<AsyncOperationPtr>(&value); operation && *operation) {
            driven.wait = Wait::Operation;
            driven.operation = std::move(*operation);
        }
        break;
    }
}

void Engine::WaitNextFrame(Driven& driven) const {
    driven.wait = Wait::NextFrame;
    driven.waitFrame = frameCount_;
    driven.operation.reset();
}

void Engine::Finish(Driven& driven) {
    anyFinished_ = true;
    // Flagged before the handle completes, so a callback that stops the same routine finds nothing
    // to do. The coroutine itself is kept, as it may be the one running.
    driven.finished = true;
    driven.operation.reset();
    driven.handle->Complete();
}

bool Engine::Ready(const Driven& driven, Wait pass) const {
    if (driven.finished) return false;
    switch (pass) {
    // These two passes ignore waitFrame, so a routine that yields for the end of the frame during
    // Update resumes in that same frame.
    case Wait::EndOfFrame:
        return driven.wait == Wait::EndOfFrame;
    case Wait::FixedUpdate:
        return driven.wait == Wait::FixedUpdate;
    default:
        break;
    }
    // A routine that began waiting in frame 7 is not due before frame 8, even if its delay is zero
    // or its operation is already done.
    if (driven.waitFrame >= frameCount_) return false;
    switch (driven.wait) {
    case Wait::NextFrame: return true;
    case Wait::Seconds: return time_ >= driven.resumeAt;
    case Wait::Operation: return driven.operation->isDone();
    default: return false;
    }
}

void Engine::ResumeWaiting(Wait pass) {
    // Only routines waiting when the pass begins: one that yields again
    // during the pass waits for the next one.
    ready_.clear();
    if (pass == Wait::EndOfFrame || pass == Wait::FixedUpdate) {
        // Every routine waiting for such a pass is resumed by it, so none is
        // left waiting unless one yielded for it since the last one.
        bool& waited = waitedFor_[pass == Wait::EndOfFrame ? EndOfFramePass : FixedUpdatePass];
        if (!waited) return;
        // Cleared before anything resumes, so a routine that yields for this pass again sets it
        // anew for the next one.
        waited = false;
    }
    for (auto& driven : routines_) {
        if (Ready(*driven, pass)) ready_.push_back(driven.get());
    }
    for (Driven* driven : ready_) {
        // A routine resumed earlier in this pass may have stopped this one.
        if (!driven->finished) Advance(*driven);
    }
}

void Engine::Compact() {
    if (!anyFinished_) return;
    anyFinished_ = false;
    std::erase_if(routines_, [](const auto& d) { return d->finished; });
}

Engine::HookId Engine::AddBeforeRoutinesHook(std::function<void()> hook) {
    HookId id = nextHookId_++;
    hooks_.emplace_back(id, std::move(hook));
    return id;
}

void Engine::RemoveHook(HookId id) {
    std::erase_if(hooks_, [id](const auto& h) { return h.first == id; });
}

void Engine::Destroy(GameObject& object) { destroyObjects_.emplace_back(&object); }
void Engine::Destroy(Component& component) { destroyComponents_.emplace_back(&component); }

void Engine::Destroy(GameObject& object, float delaySeconds) {
    // The values are parameters, not captures: a coroutine keeps copies of its parameters, while
    // captures would be lost with the temporary lambda.
    StartRoutine([](Engine& engine, Ref<GameObject> target, float delay) -> Routine {
        co_yield WaitForSeconds{delay};
        if (GameObject* alive = target.get()) engine.Destroy(*alive);
    }(*this, Ref<GameObject>(&object), delaySeconds));
}

void Engine::DestroyQueued() {
    // OnDestroy may queue more: run until nothing is left.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Taken out first, because destruction may add to the member list while this one is being
        // walked; the outer loop picks up additions.
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : components) {
            if (Component* c = ref.get()) scene_.DestroyImmediate(*c);
        }
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& ref : objects) {
            if (GameObject* o = ref.get()) scene_.DestroyImmediate(*o);
        }
    }
}

void Engine::PostToMainThread(std::function<void()> work) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
}

void Engine::DrainMainThreadQueue() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(postedMutex_);
        // Swapped out under the lock and run without it, so an item may post again without
        // deadlock; that work waits for the next frame.
        work.swap(posted_);
    }
    for (auto& item : work) {
        // Caught per item, so one failure does not drop the rest of the batch.
        try {
            item();
        } catch (...) {
            Log::Error("Main-thread hand-over failed: " + CurrentErrorText());
        }
    }
}

void Engine::SendApplicationFocus(bool focused) {
    // Works on a snapshot, and each component is checked for still existing just before its call;
    // the pause and quit messages do the same.
    scene_.CollectActiveComponents(frameComponents_);
    for (const Ref<Component>& ref : frameComponents_) {
        if (Component* c = ref.get()) CallSafely(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    }
}

void Engine::SendApplicationPause(bool paused) {
    scene_.CollectActiveComponents(frameComponents_);
    for (const Ref<Component>& ref : frameComponents_) {
        if (Component* c = ref.get()) CallSafely(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
}

void Engine::SendApplicationQuit() {
    scene_.CollectActiveComponents(frameComponents_);
    for (const Ref<Component>& ref : frameComponents_) {
        if (Component* c = ref.get()) CallSafely(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    }
}

}  // namespace quarnel::platform
