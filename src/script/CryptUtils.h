#pragma once

#include "platform/config/AppConfig.h"
#include "platform/core/Error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// A script file that does not decipher (not enciphered, wrong key or vector,
// truncated, bad padding).
class CipherError : public platform::FormatError {
public:
    using platform::FormatError::FormatError;
};

// The script cipher's key and vector: "script_key" and "script_iv" of
// app.json, 16 ASCII characters each. Never logged.
struct ScriptCipherKey {
    std::string key;
    std::string iv;
    // Throws ConfigError naming the key when missing or malformed.
    static ScriptCipherKey FromConfig(const platform::AppConfig& config);
    // A key or vector is exactly 16 printable ASCII characters.
    static bool IsWellFormed(const std::string& part);
};

// AES-CBC with PKCS#7 padding over whole script files.
class CryptUtils {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Deciphers `data` and returns it as UTF-8 text: a leading byte-order mark
    // dropped, invalid sequences replaced by U+FFFD. Throws CipherError.
    static Bytes DeCrypt(const Bytes& data, std::string_view key, std::string_view iv);
    // The inverse: UTF-8 text in, ciphertext out.
    static Bytes EnCrypt(const Bytes& data, std::string_view key, std::string_view iv);

    // Re-encodes bytes as valid UTF-8 (replacement per maximal invalid subpart).
    static Bytes ToValidUtf8(const Bytes& text);
};

}  // namespace quarnel
