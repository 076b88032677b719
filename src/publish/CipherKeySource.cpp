/*
 * Accepts the script cipher's key and IV either as two option values or from a config file, and
 * refuses a mixture before any value or file is looked at.
 */
#include "publish/CipherKeySource.h"

#include "platform/config/AppConfig.h"
#include "platform/core/Error.h"

namespace quarnel::publish {

ScriptCipherKey CipherKeySource::Resolve(const std::optional<std::string>& key, const std::optional<std::string>& iv,
                                         const std::optional<std::filesystem::path>& config) {
    // One of the two is enough to count as the direct way, so --key with --config is refused as a
    // mixture, while --key alone gets past that test and fails the one for a missing half.
    const bool direct = key || iv;
    if (direct && config) throw platform::ArgumentError("give either --key and --iv or --config, not both");
    if (config) return ScriptCipherKey::FromConfig(platform::AppConfig::Load(*config));
    if (!key || !iv) throw platform::ArgumentError("the script cipher needs --key and --iv, or --config app.json");
    if (!ScriptCipherKey::IsWellFormed(*key)) throw platform::ArgumentError("--key must be 16 ASCII characters");
    if (!ScriptCipherKey::IsWellFormed(*iv)) throw platform::ArgumentError("--iv must be 16 ASCII characters");
    return {*key, *iv};
}

}  // namespace quarnel::publish
