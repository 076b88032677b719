#include "platform/core/Md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel::platform {
namespace {

// The test suite of RFC 1321, appendix A.5, in upper case.
TEST(Md5Test, MatchesTheReferenceSuite) {
    const std::pair<std::string, std::string> suite[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [input, digest] : suite) {
        EXPECT_EQ(Md5Hex(input), digest) << input;
        EXPECT_EQ(Md5Hex(std::vector<std::uint8_t>(input.begin(), input.end())), digest) << input;
    }
}

TEST(Md5Test, DigestBytesAreInDigestOrder) {
    const std::vector<std::uint8_t> abc = {'a', 'b', 'c'};
    const Md5Digest expected = {0x90, 0x01, 0x50, 0x98, 0x3C, 0xD2, 0x4F, 0xB0,
                                0xD6, 0x96, 0x3F, 0x7D, 0x28, 0xE1, 0x7F, 0x72};
    EXPECT_EQ(Md5Of(abc), expected);
}

}  // namespace
}  // namespace quarnel::platform
