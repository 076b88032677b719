// app.json as an operator might get it wrong: any bytes through the parser and
// every accessor the start-up uses. A bad file must end in ConfigError (one
// line naming the key), never in another exception or a crash.
#include "platform/config/AppConfig.h"
#include "platform/core/Error.h"
#include "platform/web/WebSettings.h"

#include <cstdint>
#include <optional>
#include <string>

using namespace quarnel::platform;

namespace {

void ReadEveryKey(const AppConfig& config) {
    config.RequireString("http_path");
    config.RequireString("download_platform");
    config.RequireString("script_key");
    config.RequireInt("socket_xor", 0, 255);
    config.NumberOr("request_timeout_s", 30);
    config.NumberOr("connect_timeout_s", 10);
    config.StringList("defines");
    config.StringOr("web_url", "");
    config.StringOr("font", "");
    config.StringOr("reachability", "auto");
    config.String("device_profile");
}

template <class F>
void Refused(F&& read) {
    try {
        read();
    } catch (const ConfigError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<AppConfig> config;
    Refused([&] { config = AppConfig::FromText(text); });
    if (!config) return 0;
    Refused([&] { ReadEveryKey(*config); });
    Refused([&] { WebSettings::FromConfig(*config, "/nonexistent-readonly"); });
    return 0;
}
