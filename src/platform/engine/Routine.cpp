#include "platform/engine/Routine.h"

namespace quarnel::platform {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::MoveNext() {
    if (done()) return false;
    handle_.promise().current = NextFrame{};
    handle_.resume();
    if (handle_.promise().error) {
        std::exception_ptr error = std::exchange(handle_.promise().error, {});
        std::rethrow_exception(error);
    }
    return !handle_.done();
}

YieldValue Routine::TakeCurrent() {
    if (!handle_) return NextFrame{};
    YieldValue value{NextFrame{}};
    value.swap(handle_.promise().current);
    return value;
}

}  // namespace quarnel::platform
