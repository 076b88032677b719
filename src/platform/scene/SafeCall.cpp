#include "platform/scene/SafeCall.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace quarnel::platform {

void ReportCallbackError(const Component& component, const char* callback, const std::exception& error) {
    std::string owner = component.gameObject() ? component.gameObject()->name() : std::string("?");
    Log::Error(std::string(component.TypeName()) + "." + callback + " on \"" + owner + "\" failed: " + error.what());
}

}  // namespace quarnel::platform
