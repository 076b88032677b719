// A bad app.json stops the start with one clear error naming the setting,
// before anything is downloaded.
#include "client/HostSetup.h"

#include "platform/config/AppConfig.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace quarnel::app {
namespace {

nlohmann::json GoodConfig() {
    return {{"http_path", "https://127.0.0.1:1/"}, {"download_platform", "demo"}, {"script_key", "Quarnel-Key-0001"},
            {"script_iv", "Quarnel-IV--0001"},     {"socket_xor", 90},            {"reachability", "online"},
            {"app_const", {{"LuaBundleMode", false}}}};
}

TEST(HostSetupTest, MissingOrMalformedKeysStopTheStartNamingTheSetting) {
    struct Case {
        const char* setting;
        std::function<void(nlohmann::json&)> spoil;
    };
    const Case cases[] = {
        {"script_key", [](nlohmann::json& c) { c.erase("script_key"); }},
        {"script_key", [](nlohmann::json& c) { c["script_key"] = "short"; }},
        {"script_iv", [](nlohmann::json& c) { c.erase("script_iv"); }},
        {"script_iv", [](nlohmann::json& c) { c["script_iv"] = "sixteen-but-\xE4\xB8\xAD!"; }},
        {"socket_xor", [](nlohmann::json& c) { c.erase("socket_xor"); }},
        {"socket_xor", [](nlohmann::json& c) { c["socket_xor"] = 300; }},
        {"LuaBundleMode", [](nlohmann::json& c) { c["app_const"] = {{"LuaBundleMode", true}}; }},
    };
    for (const Case& c : cases) {
        nlohmann::json config = GoodConfig();
        c.spoil(config);
        try {
            SetUpHost(platform::AppConfig(config), std::filesystem::temp_directory_path());
            ADD_FAILURE() << c.setting << ": accepted " << config.dump();
        } catch (const platform::ConfigError& error) {
            EXPECT_NE(std::string(error.what()).find(c.setting), std::string::npos) << error.what();
        }
    }
    EXPECT_NO_THROW(SetUpHost(platform::AppConfig(GoodConfig()), std::filesystem::temp_directory_path()));
}

}  // namespace
}  // namespace quarnel::app
