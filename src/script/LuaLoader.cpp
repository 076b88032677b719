#include "script/LuaLoader.h"

#include "script/AppConst.h"

#include <fstream>
#include <iterator>

namespace quarnel {

LuaLoader::LuaLoader() : LuaLoader(ScriptCipherKey::FromConfig(platform::AppConfig::Current())) {}

LuaLoader::LuaLoader(ScriptCipherKey key) : key_(std::move(key)) { beZip = AppConst::LuaBundleMode; }

std::optional<LuaLoader::Bytes> LuaLoader::ReadFile(const std::string& fileName) {
    if (beZip) return ReadZipFile(fileName);
    auto path = FindFile(fileName);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    const Bytes data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        return CryptUtils::DeCrypt(data, key_.key, key_.iv);
    } catch (const CipherError& error) {
        throw CipherError(path->generic_string() + ": " + error.what());
    }
}

}  // namespace quarnel
