#include "platform/core/Hex.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarnel::platform {
namespace {

TEST(HexTest, WritesTwoDigitsPerByteInEitherCase) {
    const std::vector<std::uint8_t> bytes{0x00, 0x0F, 0xA0, 0xFF, 0x5C};
    EXPECT_EQ(HexOf(bytes), "000FA0FF5C");
    EXPECT_EQ(HexOf(bytes, HexCase::Lower), "000fa0ff5c");
    EXPECT_EQ(HexOf(std::vector<std::uint8_t>{}), "");
    std::string out = "%";
    AppendHexByte(out, 0x7E);
    EXPECT_EQ(out, "%7E");
    EXPECT_EQ(HexDigit(0x1B), 'B');
}

}  // namespace
}  // namespace quarnel::platform
