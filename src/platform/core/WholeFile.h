#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::platform {

// A whole file in one read of its size. Throws IoError naming the file and
// the cause ("cannot read <file>: <cause>"); only regular files are read, so
// a folder or a pipe fails at once instead of reading as empty or blocking.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& file);
std::string ReadFileText(const std::filesystem::path& file);
// The same, or none when there is no file of that name (nor its folder).
std::optional<std::vector<std::uint8_t>> ReadFileBytesIfPresent(const std::filesystem::path& file);

}  // namespace quarnel::platform
