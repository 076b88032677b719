#include "platform/web/LogAddress.h"

namespace quarnel::platform {

std::string LogAddress(std::string_view url) {
    const std::size_t scheme = url.find("://");
    const std::size_t authorityStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    const std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);
    // The last "@" ends the credentials: a password may hold one unescaped.
    const std::size_t at = authority.rfind('@');
    std::string address(url);
    if (at != std::string_view::npos) address.erase(authorityStart, at + 1);
    return address;
}

}  // namespace quarnel::platform
