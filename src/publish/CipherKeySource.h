#pragma once

#include "script/CryptUtils.h"

#include <filesystem>
#include <optional>
#include <string>

namespace quarnel::publish {

// Where the tools take the script cipher from: --key and --iv, or the
// "script_key" and "script_iv" of an app.json. The values are never part of a
// message.
class CipherKeySource {
public:
    // Throws ArgumentError when neither or both ways are given, or a value is
    // not 16 ASCII characters; ConfigError for a bad app.json.
    static ScriptCipherKey Resolve(const std::optional<std::string>& key, const std::optional<std::string>& iv,
                                   const std::optional<std::filesystem::path>& config);
};

}  // namespace quarnel::publish
