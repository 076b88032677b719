#pragma once

#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>

// Present when a sanitizer's allocator replaces malloc; glibc's statistics
// then see nothing.
extern "C" [[gnu::weak]] std::size_t __sanitizer_get_current_allocated_bytes();

namespace quarnel::testing {

// Heap bytes allocated and not yet freed. A sanitizer's quarantine holds
// freed blocks for a while, so the resident size is no measure of a leak
// there; this count is, in every build.
inline std::size_t LiveHeapBytes() {
    if (&__sanitizer_get_current_allocated_bytes != nullptr) return __sanitizer_get_current_allocated_bytes();
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The process's peak resident size in KiB (VmHWM), 0 when /proc cannot tell.
inline std::size_t PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6));
    }
    return 0;
}

}  // namespace quarnel::testing
