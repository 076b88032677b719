#pragma once

#include "net/DataBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quarnel::netscript::testing {

// The demo's message codes (demo/server) and its login request.
constexpr std::uint16_t kLogin = 1, kChat = 2, kInventory = 3;
constexpr std::uint16_t kError = 1000, kLoginReply = 1001, kChatMessage = 1002, kInventoryReply = 1003;

// Account and password as length-prefixed UTF-8.
inline std::vector<std::uint8_t> Login(const std::string& account, const std::string& password) {
    net::DataBuffer body;
    body.WriteUInt16(kLogin);
    body.WriteBuffer(std::vector<std::uint8_t>(account.begin(), account.end()));
    body.WriteBuffer(std::vector<std::uint8_t>(password.begin(), password.end()));
    return body.ToBytes();
}

}  // namespace quarnel::netscript::testing
