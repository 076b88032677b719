#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quarnel::platform {

enum class HexCase { Upper, Lower };

// The digit for the low four bits of `nibble`.
char HexDigit(unsigned nibble, HexCase letters = HexCase::Upper);
// Appends `byte` as two digits, high first.
void AppendHexByte(std::string& out, std::uint8_t byte, HexCase letters = HexCase::Upper);
// `bytes` as two digits per byte, in order.
std::string HexOf(std::span<const std::uint8_t> bytes, HexCase letters = HexCase::Upper);

}  // namespace quarnel::platform
