/*
 * Turns bytes into hexadecimal text, with HexOf built on AppendHexByte and that on HexDigit.
 */
#include "platform/core/Hex.h"

namespace quarnel::platform {

char HexDigit(unsigned nibble, HexCase letters) {
    static constexpr char kUpper[] = "0123456789ABCDEF";
    static constexpr char kLower[] = "0123456789abcdef";
    return (letters == HexCase::Upper ? kUpper : kLower)[nibble & 0x0F];
}

void AppendHexByte(std::string& out, std::uint8_t byte, HexCase letters) {
    out.push_back(HexDigit(byte >> 4, letters));
    // HexDigit masks off the high bits, so 0xA7 passed whole gives '7' after the 'A' above.
    out.push_back(HexDigit(byte, letters));
}

std::string HexOf(std::span<const std::uint8_t> bytes, HexCase letters) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) AppendHexByte(text, byte, letters);
    return text;
}

}  // namespace quarnel::platform
