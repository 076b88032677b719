#pragma once

#include "platform/core/Error.h"

namespace quarnel::pack {

// A stream that ends early or announces more bytes than it holds.
class EndOfStreamError : public platform::FormatError {
public:
    using platform::FormatError::FormatError;
};

}  // namespace quarnel::pack
