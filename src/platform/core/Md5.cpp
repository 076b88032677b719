/*
 * Computes MD5 with OpenSSL's one-shot digest call; both Md5Hex overloads end in Md5Of, so its
 * StateError passes through them.
 */
#include "platform/core/Md5.h"

#include "platform/core/Error.h"
#include "platform/core/Hex.h"

#include <openssl/evp.h>

namespace quarnel::platform {

Md5Digest Md5Of(std::span<const std::uint8_t> bytes) {
    Md5Digest digest{};
    unsigned int size = 0;
    // EVP_Digest returns 1 on success; the size check confirms that all 16 bytes were filled.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 ||
        size != digest.size()) {
        throw StateError("MD5 digest failed");
    }
    return digest;
}

std::string Md5Hex(std::span<const std::uint8_t> bytes) {
    return HexOf(Md5Of(bytes));
}

std::string Md5Hex(std::string_view text) {
    return Md5Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace quarnel::platform
