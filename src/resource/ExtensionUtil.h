#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quarnel {

class ExtensionUtil {
public:
    // The MD5 digest as 32 upper-case hexadecimal digits: the form every list
    // carries and every checksum comparison uses.
    static std::string MD5(std::span<const std::uint8_t> value);
};

}  // namespace quarnel
