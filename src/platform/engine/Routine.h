#pragma once

#include "platform/engine/AsyncOperation.h"

#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace quarnel::platform {

// What a routine waits for when it yields.
struct NextFrame {};
struct WaitForSeconds {
    float seconds = 0;
};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};

// Base of yielded objects the engine does not interpret (it resumes them at
// the next frame); higher layers give them meaning, e.g. the scheduler's
// events.
class YieldObject {
public:
    virtual ~YieldObject() = default;
};

class Routine;

using YieldValue = std::variant<NextFrame, WaitForSeconds, WaitForEndOfFrame, WaitForFixedUpdate,
                                AsyncOperationPtr, Routine, std::shared_ptr<YieldObject>>;

// A step-wise task written as a C++20 coroutine:
//
//     Routine Download(std::string url) {
//         auto request = StartRequest(url);
//         co_yield request;            // wait for the async operation
//         co_yield WaitForSeconds{1};
//         co_yield nullptr;            // next frame
//     }
//
// Parameters are taken by value: a routine outlives the call that made it.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }

    // Runs to the next yield. False when the routine has ended. An error raised
    // inside the routine is rethrown here, and the routine counts as ended.
    bool MoveNext();
    // The value of the last yield, moved out.
    YieldValue TakeCurrent();
    // The last yield was "next frame": no need to take it.
    bool yieldedNextFrame() const;

private:
    Handle handle_;
};

// Moves a yielded value on. Nearly every yield is "next frame" onto a slot
// already holding it, which then needs no visit of the variant: every task
// passes here several times a frame.
inline void MoveYield(YieldValue& target, YieldValue&& source) {
    if (source.index() == 0 && target.index() == 0) return;
    target = std::move(source);
}

struct Routine::promise_type {
    YieldValue current;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t) {
        current = NextFrame{};
        return {};
    }
    std::suspend_always yield_value(NextFrame v) { return Set(v); }
    std::suspend_always yield_value(WaitForSeconds v) { return Set(v); }
    std::suspend_always yield_value(WaitForEndOfFrame v) { return Set(v); }
    std::suspend_always yield_value(WaitForFixedUpdate v) { return Set(v); }
    std::suspend_always yield_value(Routine&& nested) { return Set(std::move(nested)); }
    // Passes on a value another routine yielded (drivers that wrap routines).
    std::suspend_always yield_value(YieldValue&& value) {
        MoveYield(current, std::move(value));
        return {};
    }
    template <class T>
    std::suspend_always yield_value(std::shared_ptr<T> object) {
        if constexpr (std::is_base_of_v<AsyncOperation, T>) {
            current = AsyncOperationPtr(std::move(object));
        } else {
            static_assert(std::is_base_of_v<YieldObject, T>, "yield an AsyncOperation or a YieldObject");
            current = std::shared_ptr<YieldObject>(std::move(object));
        }
        return {};
    }

private:
    template <class V>
    std::suspend_always Set(V&& v) {
        current = std::forward<V>(v);
        return {};
    }
};

// Inline: the engine and the scheduler call both for every task every frame.
inline bool Routine::MoveNext() {
    if (done()) return false;
    promise_type& promise = handle_.promise();
    if (promise.current.index() != 0) promise.current.emplace<NextFrame>();
    handle_.resume();
    if (promise.error) std::rethrow_exception(std::exchange(promise.error, {}));
    return !handle_.done();
}

inline bool Routine::yieldedNextFrame() const { return handle_ && handle_.promise().current.index() == 0; }

inline YieldValue Routine::TakeCurrent() {
    if (!handle_) return NextFrame{};
    YieldValue& current = handle_.promise().current;
    if (current.index() == 0) return NextFrame{};
    YieldValue value{NextFrame{}};
    value.swap(current);
    return value;
}

}  // namespace quarnel::platform
