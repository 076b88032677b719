/*
 * Logs the exception being handled on one line with the component's type, the callback and the
 * owner's name, or "?" without an owner.
 */
#include "platform/scene/SafeCall.h"

#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace quarnel::platform {

void ReportCallbackError(const Component& component, const char* callback) {
    std::string owner = component.gameObject() ? component.gameObject()->name() : std::string("?");
    Log::Error(std::string(component.TypeName()) + "." + callback + " on \"" + owner + "\" failed: " + CurrentErrorText());
}

}  // namespace quarnel::platform
