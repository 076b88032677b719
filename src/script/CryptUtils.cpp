/*
 * Enciphers and deciphers whole script files in memory with OpenSSL's AES-CBC, and checks the
 * configured key and vector. Both directions go through Run, which differs only in a flag;
 * deciphering then also cleans the result into valid UTF-8.
 */
#include "script/CryptUtils.h"

#include "platform/core/Utf8.h"

#include <openssl/evp.h>

#include <memory>

namespace quarnel {
namespace {

const EVP_CIPHER* CipherFor(std::string_view key, std::string_view iv) {
    // CBC needs a vector of one AES block, 16 bytes. OpenSSL gets bare pointers without lengths,
    // so a shorter vector or key would make it read past the end.
    if (iv.size() != 16) throw platform::ArgumentError("cipher vector must be 16 bytes");
    switch (key.size()) {
        case 16: return EVP_aes_128_cbc();
        case 24: return EVP_aes_192_cbc();
        case 32: return EVP_aes_256_cbc();
        default: throw platform::ArgumentError("cipher key must be 16, 24 or 32 bytes");
    }
}

CryptUtils::Bytes Run(const CryptUtils::Bytes& data, std::string_view key, std::string_view iv, bool encrypt) {
    const EVP_CIPHER* cipher = CipherFor(key, iv);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) throw CipherError("cipher error: out of memory");
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) != 1) {
        throw CipherError("cipher error: cannot initialise");
    }
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough: 20 bytes of text become 32 bytes
    // of ciphertext in a buffer of 52.
    CryptUtils::Bytes out(data.size() + 32);
    int written = 0;
    int tail = 0;
    // The final call writes the last block behind what the update produced and, when deciphering,
    // checks the padding.
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
        throw CipherError(encrypt ? "cipher error: cannot encipher"
                                  : "cipher error: the data does not decipher (not enciphered, wrong key or vector, "
                                    "truncated or bad padding)");
    }
    // Cuts the buffer to the bytes really written, in the example 16 from the update and 16 from
    // the final call.
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

}  // namespace

bool ScriptCipherKey::IsWellFormed(const std::string& part) {
    if (part.size() != 16) return false;
    // Unsigned, so bytes from 0x80 up compare as large numbers and are rejected by the upper
    // bound.
    for (unsigned char c : part) {
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

ScriptCipherKey ScriptCipherKey::FromConfig(const platform::AppConfig& config) {
    ScriptCipherKey result{config.RequireString("script_key"), config.RequireString("script_iv")};
    // The fixed length of 16 means that keys from the configuration select AES-128; the longer
    // sizes are for direct callers.
    if (!IsWellFormed(result.key)) throw platform::ConfigError("app.json: script_key must be 16 ASCII characters");
    if (!IsWellFormed(result.iv)) throw platform::ConfigError("app.json: script_iv must be 16 ASCII characters");
    return result;
}

CryptUtils::Bytes CryptUtils::DeCrypt(const Bytes& data, std::string_view key, std::string_view iv) {
    // The cleaning makes this suitable for text only: binary content would come back altered, as
    // would text that began with a byte-order mark.
    return ToValidUtf8(Run(data, key, iv, false));
}

CryptUtils::Bytes CryptUtils::EnCrypt(const Bytes& data, std::string_view key, std::string_view iv) {
    return Run(data, key, iv, true);
}

CryptUtils::Bytes CryptUtils::ToValidUtf8(const Bytes& text) {
    // The mark is removed first, since it is itself valid UTF-8 and would pass through the repair
    // unchanged.
    const std::string valid =
        platform::ValidUtf8(platform::WithoutByteOrderMark({reinterpret_cast<const char*>(text.data()), text.size()}));
    return Bytes(valid.begin(), valid.end());
}

}  // namespace quarnel
