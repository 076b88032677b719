#include "resource/ExtensionUtil.h"

#include "platform/core/Error.h"

#include <openssl/evp.h>

#include <array>

namespace quarnel {

std::string ExtensionUtil::MD5(std::span<const std::uint8_t> value) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(value.data(), value.size(), digest.data(), &size, EVP_md5(), nullptr) != 1) {
        throw platform::StateError("MD5 digest failed");
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        text.push_back(kDigits[digest[i] >> 4]);
        text.push_back(kDigits[digest[i] & 0x0F]);
    }
    return text;
}

}  // namespace quarnel
