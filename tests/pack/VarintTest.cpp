/*
 * Checks that a number written as a varint has the expected bytes and reads back unchanged, and
 * that reading stops exactly behind it. Input that ends before the first byte is "no value",
 * whereas input that ends inside a number or runs past ten bytes is an error.
 */
#include "pack/EndOfStreamError.h"
#include "pack/Varint.h"
#include "PackTestSupport.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <limits>

namespace quarnel::pack {
namespace {

using testing::BytesOf;

Bytes Encoded(std::uint64_t value) {
    Bytes bytes;
    VectorByteSink sink(bytes);
    Varint::Write(sink, value);
    return bytes;
}

TEST(Varint, WritesBase128GroupsLowFirst) {
    // The low seven bits of 300 are 0x2C, and with the continuation bit they become 0xAC. The
    // rest, 300 >> 7, is 2.
    EXPECT_EQ(Encoded(300), (Bytes{0xAC, 0x02}));
    EXPECT_EQ(Encoded(0), (Bytes{0x00}));
    EXPECT_EQ(Encoded(127), (Bytes{0x7F}));
    EXPECT_EQ(Encoded(128), (Bytes{0x80, 0x01}));
    // Nine groups of seven bits hold 63 bits, so the 64th needs a tenth byte.
    EXPECT_EQ(Encoded(std::numeric_limits<std::uint64_t>::max()).size(), 10u);
}

TEST(Varint, ReadsBackEveryWidth) {
    for (std::uint64_t value : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{300}, std::uint64_t{1} << 35,
                                std::uint64_t{1} << 63, std::numeric_limits<std::uint64_t>::max()}) {
        const Bytes bytes = Encoded(value);
        MemoryByteSource source(bytes);
        EXPECT_EQ(Varint::Read(source), value);
        EXPECT_EQ(source.remaining(), 0u);
    }
}

TEST(Varint, EmptyInputIsNoValueButACutVarintIsAnError) {
    MemoryByteSource empty(std::span<const std::uint8_t>{});
    EXPECT_EQ(Varint::Read(empty), std::nullopt);

    const Bytes cut{0x80, 0x80};
    MemoryByteSource source(cut);
    EXPECT_THROW(Varint::Read(source), EndOfStreamError);
}

TEST(Varint, ElevenBytesAreRefused) {
    // Every byte has the continuation bit set, so the number has not ended after ten bytes.
    const Bytes tooLong(11, 0x80);
    MemoryByteSource source(tooLong);
    try {
        Varint::Read(source);
        FAIL() << "accepted an 11-byte varint";
    } catch (const platform::FormatError& error) {
        EXPECT_STREQ(error.what(), "Varint is longer than 10 bytes");
    }
    // Only the ten bytes of the varint were consumed.
    EXPECT_EQ(source.remaining(), 1u);
}

}  // namespace
}  // namespace quarnel::pack
