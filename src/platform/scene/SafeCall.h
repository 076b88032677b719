#pragma once

#include "platform/scene/Component.h"

#include <exception>

namespace quarnel::platform {

// Logs an error that escaped a component callback, naming the component.
void ReportCallbackError(const Component& component, const char* callback, const std::exception& error);

// Runs one lifecycle callback; an escaping error is logged and the caller goes on.
template <class F>
void CallSafely(Component& component, const char* callback, F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        ReportCallbackError(component, callback, error);
    }
}

}  // namespace quarnel::platform
