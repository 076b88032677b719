#pragma once

#include <cstdlib>

namespace quarnel::fuzz {

// A fuzz target's invariant: a broken one stops the run where libFuzzer
// keeps the input.
inline void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace quarnel::fuzz
