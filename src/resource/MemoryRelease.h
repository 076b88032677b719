#pragma once

#include <functional>

namespace quarnel {

// Asks the script state to collect its garbage after heavy store work. The
// script host sits above the store, so whoever starts both sets the release.
class MemoryRelease {
public:
    static void Set(std::function<void()> release);
    // Nothing when no release is set (tools and tests without a script state).
    static void Run();
};

}  // namespace quarnel
