#pragma once

#include "integration/LocalServers.h"
#include "publish/PublishFixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace quarnel::integration {

// A Network table for games whose test never connects.
inline const char* const kIdleNetworkScript = R"(
Network = {}
function Network.Start() end
function Network.OnSocket(code, body) end
)";

// The frame scramble key of the clients' app.json.
inline constexpr int kClientSocketXor = 90;

// The app.json of a client that boots from `serve`, trusting its CA.
inline void WriteClientConfig(const std::filesystem::path& readonly, const ServeProcess& serve) {
    const nlohmann::json config = {{"http_path", serve.baseAddress()},
                                   {"download_platform", "demo"},
                                   {"script_key", publish::testing::kCipher.key},
                                   {"script_iv", publish::testing::kCipher.iv},
                                   {"socket_xor", kClientSocketXor},
                                   {"ca_file", serve.caFile().string()},
                                   {"reachability", "online"},
                                   {"request_timeout_s", 10}};
    publish::testing::WriteFile(readonly / "app.json", config.dump(2));
}

}  // namespace quarnel::integration
