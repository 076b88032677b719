#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quarnel::platform {

using Md5Digest = std::array<std::uint8_t, 16>;

// The MD5 digest of `bytes`. Throws StateError when the digest cannot be made.
Md5Digest Md5Of(std::span<const std::uint8_t> bytes);
// The digest as 32 upper-case hexadecimal digits, two per byte in digest order.
std::string Md5Hex(std::span<const std::uint8_t> bytes);
std::string Md5Hex(std::string_view text);

}  // namespace quarnel::platform
