/*
 * Looks a script up by name and returns its bytes. Archive mode hands the request straight to the
 * zip lookup, while loose files are read whole and deciphered in memory.
 */
#include "script/LuaLoader.h"

#include "platform/core/WholeFile.h"
#include "script/AppConst.h"

namespace quarnel {

LuaLoader::LuaLoader() : LuaLoader(ScriptCipherKey::FromConfig(platform::AppConfig::Current())) {}

LuaLoader::LuaLoader(ScriptCipherKey key) : key_(std::move(key)) { beZip = AppConst::LuaBundleMode; }

std::optional<LuaLoader::Bytes> LuaLoader::ReadFile(const std::string& fileName) {
    if (beZip) return ReadZipFile(fileName);
    auto path = FindFile(fileName);
    // An empty result means not found; read and decipher failures throw instead.
    if (!path) return std::nullopt;
    // Found but unreadable is an error, not a missing script.
    const Bytes data = platform::ReadFileBytes(*path);
    try {
        return CryptUtils::DeCrypt(data, key_.key, key_.iv);
    } catch (const CipherError& error) {
        throw CipherError(path->generic_string() + ": " + error.what());
    }
}

}  // namespace quarnel
