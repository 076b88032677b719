#pragma once

#include <string>
#include <variant>

namespace quarnel {

// The payload of the framework's progress messages: which message, and its
// value (a file name, or a fraction of progress).
struct NotiData {
    using Param = std::variant<std::monostate, std::string, double>;

    std::string evName;
    Param evParam;
};

}  // namespace quarnel
