#include "script/CryptUtils.h"

#include <openssl/evp.h>

#include <memory>

namespace quarnel {
namespace {

const EVP_CIPHER* CipherFor(std::string_view key, std::string_view iv) {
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
    CryptUtils::Bytes out(data.size() + 32);
    int written = 0;
    int tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
        throw CipherError(encrypt ? "cipher error: cannot encipher"
                                  : "cipher error: the data does not decipher (not enciphered, wrong key or vector, "
                                    "truncated or bad padding)");
    }
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

}  // namespace

bool ScriptCipherKey::IsWellFormed(const std::string& part) {
    if (part.size() != 16) return false;
    for (unsigned char c : part) {
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

ScriptCipherKey ScriptCipherKey::FromConfig(const platform::AppConfig& config) {
    ScriptCipherKey result{config.RequireString("script_key"), config.RequireString("script_iv")};
    if (!IsWellFormed(result.key)) throw platform::ConfigError("app.json: script_key must be 16 ASCII characters");
    if (!IsWellFormed(result.iv)) throw platform::ConfigError("app.json: script_iv must be 16 ASCII characters");
    return result;
}

CryptUtils::Bytes CryptUtils::DeCrypt(const Bytes& data, std::string_view key, std::string_view iv) {
    return ToValidUtf8(Run(data, key, iv, false));
}

CryptUtils::Bytes CryptUtils::EnCrypt(const Bytes& data, std::string_view key, std::string_view iv) {
    return Run(data, key, iv, true);
}

CryptUtils::Bytes CryptUtils::ToValidUtf8(const Bytes& text) {
    static constexpr std::uint8_t kReplacement[] = {0xEF, 0xBF, 0xBD};
    Bytes out;
    out.reserve(text.size());
    std::size_t i = 0;
    if (text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) i = 3;
    const std::size_t n = text.size();
    while (i < n) {
        const std::uint8_t b = text[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // Lead byte: sequence length and the allowed range of the second byte.
        std::size_t length = 0;
        std::uint8_t low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        }
        if (length == 0) {
            out.insert(out.end(), std::begin(kReplacement), std::end(kReplacement));
            ++i;
            continue;
        }
        std::size_t valid = 1;
        while (valid < length && i + valid < n) {
            const std::uint8_t c = text[i + valid];
            const bool fits = valid == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
            if (!fits) break;
            ++valid;
        }
        if (valid == length) {
            out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(i),
                       text.begin() + static_cast<std::ptrdiff_t>(i + length));
        } else {
            out.insert(out.end(), std::begin(kReplacement), std::end(kReplacement));
        }
        i += valid;
    }
    return out;
}

}  // namespace quarnel
