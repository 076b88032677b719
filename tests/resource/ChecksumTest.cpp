/*
 * Checks the MD5 and CRC-32 helpers against published values and against zlib, for bytes in memory
 * and for whole files. The in-memory CRC can be taken in one call or fed in pieces, with the same
 * result. The file variants must be read with care: the file CRC is a non-negative 64-bit number,
 * and the file MD5 is not formatted like the in-memory MD5.
 */
#include "platform/core/Error.h"
#include "resource/CRC.h"
#include "resource/ExtensionUtil.h"
#include "resource/RMSGlobal.h"
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

namespace quarnel {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(ExtensionUtil, MD5IsThirtyTwoUpperCaseDigits) {
    EXPECT_EQ(ExtensionUtil::MD5(Bytes("")), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(ExtensionUtil::MD5(Bytes("abc")), "900150983CD24FB0D6963F7D28E17F72");
    const auto upperHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    // Lengths 0 to 63 give many different digests, so bytes below 16, which need a leading zero to
    // keep 32 digits, are very likely to occur.
    for (int length = 0; length < 64; ++length) {
        const std::string digest = ExtensionUtil::MD5(std::vector<std::uint8_t>(length, 0x5A));
        EXPECT_EQ(digest.size(), 32u);
        EXPECT_TRUE(std::all_of(digest.begin(), digest.end(), upperHex)) << digest;
    }
}

TEST(CRC, MatchesZlibCrc32) {
    const auto data = Bytes("123456789");
    // 0xCBF43926 is the well-known CRC-32 check value for the digits 1 to 9.
    EXPECT_EQ(CRC::CalculateDigest(data, 0, 9), 0xCBF43926u);
    EXPECT_EQ(CRC::Table[1], 0x77073096u);

    CRC running;
    running.Init();
    // Pieces of 4 and 5 bytes have to give the digest of all 9, so the running state must carry
    // over between updates.
    running.Update(data, 0, 4);
    running.Update(data, 4, 5);
    EXPECT_EQ(running.GetDigest(), 0xCBF43926u);
    EXPECT_EQ(CRC::CalculateDigest(data, 2, 3), crc32(0, data.data() + 2, 3));
    EXPECT_TRUE(CRC::VerifyDigest(0xCBF43926u, data, 0, 9));
    EXPECT_FALSE(CRC::VerifyDigest(0xCBF43927u, data, 0, 9));
    // Offset 8 plus 2 bytes ends at 10, past the 9 available, and is refused.
    EXPECT_THROW(running.Update(data, 8, 2), platform::ArgumentError);
}

class FileChecksumTest : public testing::ResourceDirTest {};

TEST_F(FileChecksumTest, FileCrcCoversTheWholeFile) {
    testing::WriteText(dir / "empty", "");
    EXPECT_EQ(RMSGlobal::GetFileCRC(dir / "empty"), 0);
    std::string big(300000, '\xFF');
    testing::WriteText(dir / "big", big);
    EXPECT_EQ(RMSGlobal::GetFileCRC(dir / "big"),
              static_cast<std::int64_t>(crc32(0, reinterpret_cast<const Bytef*>(big.data()), big.size())));
    EXPECT_GT(RMSGlobal::GetFileCRC(dir / "big"), 0x7FFFFFFF);  // unsigned, not negative
    EXPECT_THROW(RMSGlobal::GetFileCRC(dir / "missing"), platform::IoError);
}

TEST_F(FileChecksumTest, FileMD5DropsLeadingZerosOfEachByte) {
    // MD5("abc") = 90 01 50 98 3C D2 4F B0 D6 96 3F 7D 28 E1 7F 72
    testing::WriteText(dir / "abc", "abc");
    // The byte 01 is written as "1", which leaves 31 digits. The result therefore cannot be
    // compared with the 32-digit form from ExtensionUtil.
    EXPECT_EQ(RMSGlobal::GetFileMD5(dir / "abc"), "90150983CD24FB0D6963F7D28E17F72");
    EXPECT_NE(RMSGlobal::GetFileMD5(dir / "abc"), ExtensionUtil::MD5(Bytes("abc")));
}

}  // namespace
}  // namespace quarnel
