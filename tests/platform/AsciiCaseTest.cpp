/*
 * Checks that lower-casing changes only A to Z and leaves digits, punctuation, empty text and the
 * bytes of other characters alone.
 */
#include "platform/core/AsciiCase.h"

#include <gtest/gtest.h>

namespace quarnel::platform {
namespace {

TEST(AsciiCase, OnlyLatinCapitalsChange) {
    EXPECT_EQ(AsciiLower("LoginPanel"), "loginpanel");
    EXPECT_EQ(AsciiLower("A1B2C3D4E5F6"), "a1b2c3d4e5f6");
    EXPECT_EQ(AsciiLower("勇者ÄZ_"), "勇者Äz_") << "bytes of other characters stay as they are";
    EXPECT_EQ(AsciiLower(""), "");
}

}  // namespace
}  // namespace quarnel::platform
