// A bad app.json stops the start with one clear error naming the setting,
// before anything is downloaded.
#include "client/HostSetup.h"

#include "devserver/LocalCertificates.h"
#include "platform/config/AppConfig.h"
#include "platform/core/Error.h"
#include "platform/ui/Font.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace quarnel::app {
namespace {

// A configuration that passes as it stands; the key and the IV are 16 characters each. The cases
// spoil one setting of a copy, so the error can be traced to that setting.
nlohmann::json GoodConfig() {
    return {{"http_path", "https://127.0.0.1:1/"}, {"download_platform", "demo"}, {"script_key", "Quarnel-Key-0001"},
            {"script_iv", "Quarnel-IV--0001"},     {"socket_xor", 90},            {"reachability", "online"},
            {"app_const", {{"LuaBundleMode", false}}}};
}

TEST(HostSetupTest, MissingOrMalformedKeysStopTheStartNamingTheSetting) {
    const std::filesystem::path readonlyDir =
        std::filesystem::temp_directory_path() / ("quarnel-host-setup-" + std::to_string(::getpid()));
    // The folder is empty for now: certs/missing.pem is a missing file in an existing folder, and
    // certs itself is a path that exists but is no file.
    std::filesystem::create_directories(readonlyDir / "certs");
    std::ofstream(readonlyDir / "notes.txt") << "not a certificate\n";
    struct Case {
        const char* setting;
        std::function<void(nlohmann::json&)> spoil;
    };
    // The IV with a Chinese character is 12 + 3 + 1 = 16 bytes long, so it has the right length
    // and must be refused for its content. The value 300 does not fit in a byte.
    const Case cases[] = {
        {"script_key", [](nlohmann::json& c) { c.erase("script_key"); }},
        {"script_key", [](nlohmann::json& c) { c["script_key"] = "short"; }},
        {"script_iv", [](nlohmann::json& c) { c.erase("script_iv"); }},
        {"script_iv", [](nlohmann::json& c) { c["script_iv"] = "sixteen-but-\xE4\xB8\xAD!"; }},
        {"socket_xor", [](nlohmann::json& c) { c.erase("socket_xor"); }},
        {"socket_xor", [](nlohmann::json& c) { c["socket_xor"] = 300; }},
        {"LuaBundleMode", [](nlohmann::json& c) { c["app_const"] = {{"LuaBundleMode", true}}; }},
        {"defines", [](nlohmann::json& c) { c["defines"] = "Release"; }},
        {"defines", [](nlohmann::json& c) { c["defines"] = {"Release", 7}; }},
        {"font", [](nlohmann::json& c) { c["font"] = "fonts/missing.ttf"; }},
        {"font", [](nlohmann::json& c) { c["font"] = "/nonexistent/font.ttc"; }},
        {"ca_file", [](nlohmann::json& c) { c["ca_file"] = "certs/missing.pem"; }},
        {"ca_file", [](nlohmann::json& c) { c["ca_file"] = "certs"; }},
        {"ca_file", [](nlohmann::json& c) { c["ca_file"] = "notes.txt"; }},
        {"ca_file", [](nlohmann::json& c) { c["ca_file"] = 5; }},
    };
    for (const Case& c : cases) {
        nlohmann::json config = GoodConfig();
        c.spoil(config);
        try {
            SetUpHost(platform::AppConfig(config), readonlyDir);
            // Reached when nothing was thrown. An exception of another type is not caught below
            // and fails the test as well.
            ADD_FAILURE() << c.setting << ": accepted " << config.dump();
        } catch (const platform::ConfigError& error) {
            const std::string line = error.what();
            EXPECT_NE(line.find(c.setting), std::string::npos) << line;
            // The whole message has to fit on one line of a log.
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
    }
    // Shows that the unspoiled configuration is accepted, so the refusals above came from the
    // changes.
    EXPECT_NO_THROW(SetUpHost(platform::AppConfig(GoodConfig()), readonlyDir));

    // Files named relative to the read-only directory.
    const auto certificates = devserver::LocalCertificates::Ensure(readonlyDir / "certs");
    std::filesystem::create_directories(readonlyDir / "fonts");
    // A link is enough to give the default font a name inside the read-only folder.
    std::filesystem::create_symlink(platform::Font::kDefaultFontFile, readonlyDir / "fonts/ui.ttc");
    nlohmann::json withFiles = GoodConfig();
    // Only the part below the read-only folder is given. The file is found there whatever the
    // working directory is.
    withFiles["ca_file"] = "certs/" + certificates.caCertificate.filename().string();
    withFiles["font"] = "fonts/ui.ttc";
    withFiles["defines"] = {"Release", "QA"};
    EXPECT_NO_THROW(SetUpHost(platform::AppConfig(withFiles), readonlyDir));
    std::filesystem::remove_all(readonlyDir);
}

}  // namespace
}  // namespace quarnel::app
