/*
 * Gives a routine sole ownership of its coroutine frame: moving hands the frame over, and
 * destruction frees it.
 */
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

}  // namespace quarnel::platform
