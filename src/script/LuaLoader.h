#pragma once

#include "script/CryptUtils.h"
#include "script/LuaFileUtils.h"

namespace quarnel {

// The host's script reader: every script file in the store is enciphered;
// ReadFile deciphers it with the configured key. Archive entries are read as
// they are.
class LuaLoader final : public LuaFileUtils {
public:
    // Reads the cipher key from the current app.json and takes archive mode
    // from AppConst::LuaBundleMode. Throws ConfigError.
    LuaLoader();
    explicit LuaLoader(ScriptCipherKey key);

    // Throws CipherError (with the file name) when the file does not decipher,
    // IoError when a file found cannot be read.
    std::optional<Bytes> ReadFile(const std::string& fileName) override;

private:
    ScriptCipherKey key_;
};

}  // namespace quarnel
