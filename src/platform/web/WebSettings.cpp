#include "platform/web/WebSettings.h"

#include "platform/core/Error.h"

namespace quarnel::platform {
namespace {

WebSettings& CurrentSettings() {
    static WebSettings settings;
    return settings;
}

double PositiveSeconds(const AppConfig& config, const char* key, double fallback) {
    double value = config.NumberOr(key, fallback);
    if (value <= 0) throw ConfigError(std::string("app.json: \"") + key + "\" must be a positive number of seconds");
    return value;
}

}  // namespace

WebSettings WebSettings::FromConfig(const AppConfig& config, const std::filesystem::path& readonlyDir) {
    WebSettings settings;
    if (auto ca = config.String("ca_file")) {
        std::filesystem::path file(*ca);
        settings.caFile = file.is_absolute() ? file : readonlyDir / file;
    }
    settings.requestTimeoutSeconds = PositiveSeconds(config, "request_timeout_s", 30);
    settings.connectTimeoutSeconds = PositiveSeconds(config, "connect_timeout_s", 10);
    return settings;
}

const WebSettings& WebSettings::Current() { return CurrentSettings(); }
void WebSettings::SetCurrent(WebSettings settings) { CurrentSettings() = std::move(settings); }

}  // namespace quarnel::platform
