#pragma once

#include "platform/core/Error.h"

#include <string>

namespace quarnel::binding {

// An error raised by a script while the host called it. The message carries
// the script's own text followed by its traceback.
class ScriptError : public platform::Error {
public:
    using platform::Error::Error;
};

// A host argument that does not fit the parameter it is passed to. The
// dispatcher prefixes it with the argument's position and the function name.
class BadArgument : public platform::ArgumentError {
public:
    BadArgument(int index, const std::string& detail)
        : platform::ArgumentError(detail), index_(index) {}
    int index() const { return index_; }

private:
    int index_;
};

}  // namespace quarnel::binding
