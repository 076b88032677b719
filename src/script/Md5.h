#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarnel {

// MD5 digest as lower-case hexadecimal (32 digits).
std::string Md5Hex(const void* data, std::size_t size);

}  // namespace quarnel
