/*
 * Hashes a block of memory in one OpenSSL call and spells out the digest as text.
 */
#include "script/Md5.h"

#include <openssl/evp.h>

#include <cstdio>

namespace quarnel {

std::string Md5Hex(const void* data, std::size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data, size, digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        // Zero padding keeps two digits per byte: 10 gives 0a.
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

}  // namespace quarnel
