#include "platform/core/Md5.h"

#include "platform/core/Error.h"

#include <openssl/evp.h>

namespace quarnel::platform {

Md5Digest Md5Of(std::span<const std::uint8_t> bytes) {
    Md5Digest digest{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 ||
        size != digest.size()) {
        throw StateError("MD5 digest failed");
    }
    return digest;
}

std::string Md5Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(32);
    for (const std::uint8_t byte : Md5Of(bytes)) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

std::string Md5Hex(std::string_view text) {
    return Md5Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace quarnel::platform
