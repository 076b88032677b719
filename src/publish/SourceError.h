#pragma once

#include "platform/core/Error.h"

namespace quarnel::publish {

// A source folder the publisher refuses (a name the client could not use, a
// file out of place): one line naming the file and the reason.
class SourceError : public platform::ArgumentError {
public:
    using platform::ArgumentError::ArgumentError;
};

}  // namespace quarnel::publish
