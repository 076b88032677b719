#pragma once

#include <string>

namespace quarnel::platform {

// The log text of the exception being handled: the message of a typed error
// or any std::exception, "unknown error" for anything else. Every boundary
// (frame loop, routine driver, hand-over queue, script call) reports through
// it, so they all catch the same way. Call only inside a catch block.
std::string CurrentErrorText();

}  // namespace quarnel::platform
