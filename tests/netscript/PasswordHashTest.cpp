/*
 * Checks the stored text form of a password, `pbkdf2-sha256$iterations$salt$key` with salt and key
 * in hex. Fixed texts made elsewhere pin the derivation, and texts from Make are checked by
 * passing them back to Matches. A wrong password gives false, while a malformed text throws.
 */
#include "netscript/PasswordHash.h"

#include "platform/core/Error.h"

#include <gtest/gtest.h>

namespace quarnel::netscript {
namespace {

// Keys made with Python's hashlib.pbkdf2_hmac("sha256", password, salt, iterations).
constexpr const char* kSecret =
    "pbkdf2-sha256$1000$00112233445566778899aabbccddeeff$"
    "588372775fb38b5711b6f36b465e293dc7b793e008550ee8a10bb26a8e7f85b8";
// Salt "salt", one iteration, the first 16 bytes of the key, a non-ASCII password.
constexpr const char* kShortKey = "pbkdf2-sha256$1$73616c74$c57885330312b42da4ed9616246ae1bc";

TEST(PasswordHashTest, MatchesKeysDerivedByAnotherImplementation) {
    EXPECT_TRUE(PasswordHash::Matches("secret", kSecret));
    EXPECT_FALSE(PasswordHash::Matches("Secret", kSecret));
    EXPECT_FALSE(PasswordHash::Matches("", kSecret));
    // The key here is 16 bytes, not 32, so the comparison has to follow the stored length. The two
    // passwords are the traditional and simplified forms of one word, which must stay distinct.
    EXPECT_TRUE(PasswordHash::Matches("密碼", kShortKey));
    EXPECT_FALSE(PasswordHash::Matches("密码", kShortKey));
}

TEST(PasswordHashTest, AMadeTextMatchesOnlyItsPasswordAndSaltsEachTime) {
    const std::string first = PasswordHash::Make("open sesame", 10);
    const std::string second = PasswordHash::Make("open sesame", 10);
    EXPECT_TRUE(first.starts_with("pbkdf2-sha256$10$"));
    // Password and iteration count are equal, so only a new salt can make the texts differ.
    EXPECT_NE(first, second);
    EXPECT_TRUE(PasswordHash::Matches("open sesame", first));
    EXPECT_TRUE(PasswordHash::Matches("open sesame", second));
    EXPECT_FALSE(PasswordHash::Matches("open sesame!", first));
    EXPECT_THROW(PasswordHash::Make("x", 0), platform::ArgumentError);
}

// Covers another scheme, too few or too many fields, iteration counts that are zero, negative, too
// large or followed by a letter, and hex with an odd digit count or foreign letters.
TEST(PasswordHashTest, RefusesStoredTextsOfAnotherForm) {
    for (const char* stored : {
             "",
             "secret",
             "pbkdf2-sha1$1000$0011$0011",
             "pbkdf2-sha256$1000$0011",
             "pbkdf2-sha256$1000$0011$0011$00",
             "pbkdf2-sha256$0$0011$0011",
             "pbkdf2-sha256$-5$0011$0011",
             "pbkdf2-sha256$99999999$0011$0011",
             "pbkdf2-sha256$10x$0011$0011",
             "pbkdf2-sha256$10$001$0011",
             "pbkdf2-sha256$10$zz11$0011",
             "pbkdf2-sha256$10$0011$",
         }) {
        EXPECT_THROW(PasswordHash::Matches("secret", stored), platform::FormatError) << stored;
    }
}

}  // namespace
}  // namespace quarnel::netscript
