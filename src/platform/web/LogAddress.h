#pragma once

#include <string>
#include <string_view>

namespace quarnel::platform {

// An address as log lines show it: without the user name and password of its
// authority ("https://user:password@host/..."), which a log file must never
// hold in the clear. Everything else stays as it was.
std::string LogAddress(std::string_view url);

}  // namespace quarnel::platform
