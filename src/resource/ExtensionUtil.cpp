/*
 * Computes the checksum text by handing the bytes to the platform's MD5 routine.
 */
#include "resource/ExtensionUtil.h"

#include "platform/core/Md5.h"

namespace quarnel {

std::string ExtensionUtil::MD5(std::span<const std::uint8_t> value) { return platform::Md5Hex(value); }

}  // namespace quarnel
