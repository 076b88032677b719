#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace quarnel::tool {

// Writes a command's output file whole or not at all: `fill` writes to a new
// temporary file beside `output` (platform::FileReplacement), which replaces
// `output` only once complete, so a failed command leaves an existing file as
// it was and no input or link is ever written through. An output that is one
// of the command's inputs is refused before anything is written.
void WriteToolOutput(const std::filesystem::path& output, const std::vector<std::filesystem::path>& inputs,
                     const std::function<void(const std::filesystem::path& partial)>& fill);
// The same for an output already in memory.
void WriteToolOutput(const std::filesystem::path& output, const std::vector<std::filesystem::path>& inputs,
                     std::span<const std::uint8_t> bytes);

}  // namespace quarnel::tool
