#pragma once

#include "platform/scene/Component.h"

namespace quarnel::platform {

// Logs the error being handled, naming the component. Call only inside a catch block.
void ReportCallbackError(const Component& component, const char* callback);

// Runs one lifecycle callback; whatever escapes is logged and the caller goes on.
template <class F>
void CallSafely(Component& component, const char* callback, F&& call) {
    try {
        call();
    } catch (...) {
        ReportCallbackError(component, callback);
    }
}

}  // namespace quarnel::platform
