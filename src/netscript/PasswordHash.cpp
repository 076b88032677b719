/*
 * Makes and checks password texts with OpenSSL's PBKDF2. Make draws a salt, derives a key and
 * writes both in hex together with the iteration count. Matches takes such a text apart with
 * Parse, derives again with the same salt and count, and compares the keys. Everything a check
 * needs travels in the text, so the iteration count for new passwords can change while old texts
 * still match.
 */
#include "netscript/PasswordHash.h"

#include "platform/core/Error.h"
#include "platform/core/Hex.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <cstdint>
#include <vector>

namespace quarnel::netscript {
namespace {

using Bytes = std::vector<std::uint8_t>;

// These sizes apply to new texts only; Matches takes both lengths from the stored text.
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kKeyBytes = 32;

Bytes FromHex(std::string_view text) {
    // An empty field must fail: a key of no bytes would compare equal for every password.
    if (text.empty() || text.size() % 2 != 0) throw platform::FormatError("stored password: bad hex field");
    Bytes bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Both digits of a pair must be used up: "1g" parses as 1 but stops early, so it is
        // refused.
        const auto [end, error] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, bytes[i], 16);
        if (error != std::errc() || end != text.data() + 2 * i + 2) {
            throw platform::FormatError("stored password: bad hex field");
        }
    }
    return bytes;
}

Bytes Derive(std::string_view password, const Bytes& salt, int iterations, std::size_t length) {
    Bytes key(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(key.size()),
                          key.data()) != 1) {
        throw platform::StateError("stored password: the key derivation failed");
    }
    return key;
}

struct Stored {
    int iterations = 0;
    Bytes salt;
    Bytes key;
};

Stored Parse(std::string_view stored) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t sign = stored.find('$', start);
        // For the last field `sign` is npos, and substr cuts the oversized count to the rest of
        // the text. An extra "$" gives a fifth field, which the test below refuses.
        fields.push_back(stored.substr(start, sign - start));
        if (sign == std::string_view::npos) break;
        start = sign + 1;
    }
    if (fields.size() != 4 || fields[0] != PasswordHash::kScheme) {
        throw platform::FormatError("stored password: not of the form pbkdf2-sha256$iterations$salt$key");
    }
    Stored parsed;
    const auto [end, error] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), parsed.iterations);
    // The upper limit also bounds the time one check can take.
    if (error != std::errc() || end != fields[1].data() + fields[1].size() || parsed.iterations < 1 ||
        parsed.iterations > PasswordHash::kMaxIterations) {
        throw platform::FormatError("stored password: iterations must be 1 to " +
                                    std::to_string(PasswordHash::kMaxIterations));
    }
    parsed.salt = FromHex(fields[2]);
    parsed.key = FromHex(fields[3]);
    return parsed;
}

}  // namespace

bool PasswordHash::Matches(std::string_view password, std::string_view stored) {
    const Stored parsed = Parse(stored);
    // Deriving as many bytes as the stored key has gives both keys the same size, which the
    // comparison over key.size() relies on.
    const Bytes key = Derive(password, parsed.salt, parsed.iterations, parsed.key.size());
    return CRYPTO_memcmp(key.data(), parsed.key.data(), key.size()) == 0;
}

std::string PasswordHash::Make(std::string_view password, int iterations) {
    // The same range as in Parse, so a text made here can be read back.
    if (iterations < 1 || iterations > kMaxIterations) {
        throw platform::ArgumentError("iterations must be 1 to " + std::to_string(kMaxIterations));
    }
    Bytes salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
        throw platform::StateError("no random bytes for a password salt");
    }
    const auto key = Derive(password, salt, iterations, kKeyBytes);
    // The lengths are fixed: 32 hex digits of salt and 64 of key.
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" +
           platform::HexOf(salt, platform::HexCase::Lower) + "$" + platform::HexOf(key, platform::HexCase::Lower);
}

}  // namespace quarnel::netscript
