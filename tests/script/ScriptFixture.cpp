/*
 * Builds and removes the private surroundings of a script test: a temporary folder, the app
 * configuration, the script bindings, an engine on a manual clock and a LuaManager in its scene.
 * The host is left for the test to initialise, so further setup can come first. Run and Eval both
 * compile a chunk and call it through binding::ProtectedCall, but Run turns an error into a test
 * failure while Eval returns it as text.
 */
#include "ScriptFixture.h"

#include "binding/Surface.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "script/CryptUtils.h"

#include <fstream>
#include <iterator>
#include <random>

namespace quarnel::test {

void ScriptFixture::SetUp() {
    std::random_device seed;
    // The random number keeps test processes that run side by side out of each other's folders.
    root = std::filesystem::temp_directory_path() / ("quarnel_script_" + std::to_string(seed()));
    data = root / "data";
    std::filesystem::create_directories(data / "Lua");
    std::filesystem::create_directories(root / "readonly");
    platform::Application::Configure(root / "readonly", data);
    // The key and iv must be the ones WriteScript enciphers with, or the configuration would not
    // match the scripts on disk.
    platform::AppConfig::SetCurrent(platform::AppConfig::FromText(
        std::string(R"({"script_key":")") + kKey + R"(","script_iv":")" + kIv + R"(","defines":["HK","Release"]})"));
    binding::InstallSurface();

    std::ifstream base(std::string(QUARNEL_SOURCE_DIR) + "/src/script/lua/QuarnelRuntime.lua");
    WriteScript("QuarnelRuntime.lua", std::string(std::istreambuf_iterator<char>(base), std::istreambuf_iterator<char>()));

    engine = std::make_unique<platform::Engine>(std::make_shared<platform::ManualClock>());
    managers = &engine->scene().CreateObject("GameManager");
    host = managers->AddComponent<LuaManager>();
}

void ScriptFixture::TearDown() {
    // The engine goes before its files. `managers` and `host` point into its scene and must not be
    // used after this.
    engine.reset();
    std::filesystem::remove_all(root);
}

void ScriptFixture::WriteScript(const std::string& name, const std::string& text, bool plain) {
    const std::filesystem::path path = data / "Lua" / name;
    // A name may contain folders, and an output stream does not create them.
    std::filesystem::create_directories(path.parent_path());
    CryptUtils::Bytes bytes(text.begin(), text.end());
    if (!plain) bytes = CryptUtils::EnCrypt(bytes, kKey, kIv);
    // Binary mode keeps enciphered bytes that happen to equal a newline from being translated on
    // some platforms.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

void ScriptFixture::Run(const std::string& chunk) {
    lua_State* L = host->state()->L();
    // A fatal failure leaves only Run; the calling test goes on with its next line.
    ASSERT_EQ(luaL_loadstring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    try {
        binding::ProtectedCall(L, 0);
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
}

std::string ScriptFixture::Eval(const std::string& expression) {
    lua_State* L = host->state()->L();
    // tostring makes nil, booleans and numbers comparable as text, so a missing value gives "nil".
    // It also uses only the first value when the expression yields several.
    const std::string chunk = "return tostring(" + expression + ")";
    if (luaL_loadstring(L, chunk.c_str()) != 0) {
        std::string message = lua_tostring(L, -1);
        // The message was copied first, since Lua may free the string once it is off the stack.
        lua_pop(L, 1);
        return "load error: " + message;
    }
    try {
        auto results = binding::ProtectedCall(L, 0);
        return results.empty() ? "" : results.front().string();
    } catch (const std::exception& error) {
        return std::string("error: ") + error.what();
    }
}

}  // namespace quarnel::test
