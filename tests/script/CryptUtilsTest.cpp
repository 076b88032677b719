/*
 * Checks the encryption of script text: what EnCrypt seals DeCrypt must restore, and a wrong key
 * or damaged data must raise CipherError. It also covers the repair of invalid UTF-8 and the rules
 * for a key read from configuration.
 */
#include "script/CryptUtils.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

constexpr const char* kKey = "0123456789abcdef";
constexpr const char* kIv = "fedcba9876543210";

CryptUtils::Bytes B(const std::string& s) { return CryptUtils::Bytes(s.begin(), s.end()); }

TEST(CryptUtils, RoundTripAndByteOrderMarkDropped) {
    EXPECT_EQ(CryptUtils::DeCrypt(CryptUtils::EnCrypt(B("print('hi')"), kKey, kIv), kKey, kIv), B("print('hi')"));
    // Six bytes go in and three come out.
    EXPECT_EQ(CryptUtils::DeCrypt(CryptUtils::EnCrypt(B("\xEF\xBB\xBFx=1"), kKey, kIv), kKey, kIv), B("x=1"));
}

TEST(CryptUtils, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string in, out;
    };
    // Literals such as "\xFF" "b" are split because a hex escape would otherwise swallow the b as
    // another digit. E4 B8 is a valid start of a three-byte character and so counts as one error,
    // while ED A0 can start nothing, so its three bytes are replaced one by one.
    const Case cases[] = {
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xE4\xB8", "\xEF\xBF\xBD"},                          // truncated sequence: one replacement
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},              // overlong lead and lone continuation
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},
    };
    for (const auto& c : cases) EXPECT_EQ(CryptUtils::ToValidUtf8(B(c.in)), B(c.out)) << c.in;
}

TEST(CryptUtils, WrongKeyOrPlainDataIsACipherError) {
    auto sealed = CryptUtils::EnCrypt(B("return 1"), kKey, kIv);
    // Just the last character of the key differs.
    EXPECT_THROW(CryptUtils::DeCrypt(sealed, "0123456789abcdeX", kIv), CipherError);
    EXPECT_THROW(CryptUtils::DeCrypt(B("return 1 -- plain"), kKey, kIv), CipherError);
    // Even with the right key, data one byte short is refused.
    sealed.pop_back();
    EXPECT_THROW(CryptUtils::DeCrypt(sealed, kKey, kIv), CipherError);
}

TEST(CryptUtils, KeyComesFromConfigurationAndMustBeSixteenAscii) {
    auto good = platform::AppConfig::FromText(R"({"script_key":"0123456789abcdef","script_iv":"fedcba9876543210"})");
    EXPECT_EQ(ScriptCipherKey::FromConfig(good).key, "0123456789abcdef");
    // A missing key, a short key, and an IV of 14 ASCII characters plus one that takes two bytes
    // in UTF-8. The last is 16 bytes long, so a length check on bytes alone would let it through.
    for (const char* text : {R"({"script_iv":"fedcba9876543210"})",
                             R"({"script_key":"short","script_iv":"fedcba9876543210"})",
                             R"({"script_key":"0123456789abcdef","script_iv":"fedcba98765432\u00e9"})"}) {
        EXPECT_THROW(ScriptCipherKey::FromConfig(platform::AppConfig::FromText(text)), platform::ConfigError) << text;
    }
}

}  // namespace
}  // namespace quarnel
