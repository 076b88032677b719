/*
 * Rethrows the exception in flight, so one set of handlers turns it into text.
 */
#include "platform/core/ErrorText.h"

#include <exception>

namespace quarnel::platform {

std::string CurrentErrorText() {
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace quarnel::platform
