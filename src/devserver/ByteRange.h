#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <utility>

namespace quarnel::devserver {

// One range of a Range header as parsed: first and last byte, -1 where left
// out ("-N" is the last N bytes).
using RangeBounds = std::pair<ssize_t, ssize_t>;

// The part of a file a GET answers with.
struct ByteRange {
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    std::uint64_t first = 0;
    std::uint64_t length = 0;

    // For a file of `size` bytes: one range gives the part it names, cut at
    // the end of the file, or Unsatisfiable when it starts past the end (or
    // asks for an empty suffix). No range, several ranges or a malformed one
    // give the whole file.
    static ByteRange Choose(std::span<const RangeBounds> ranges, std::uint64_t size);
};

}  // namespace quarnel::devserver
