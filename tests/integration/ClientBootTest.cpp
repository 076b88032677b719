// The built client booting the demo game from nginx (the demo's scripts then
// update archives, data packs and image packs): a published tree served over
// TLS, the client as a child process with a fresh store, then again with the
// store it left.
#include "integration/LocalServers.h"
#include "publish/PublishFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

// Paths in the order they were logged, repeats kept. The 5 skips the quote, GET and the space; the
// path then ends at a query or the next space, so "GET /a.dat?1 HTTP/1.1" gives /a.dat.
std::vector<std::string> RequestedPaths(const fs::path& accessLog) {
    std::vector<std::string> paths;
    std::istringstream lines(ReadFile(accessLog));
    for (std::string line; std::getline(lines, line);) {
        const auto start = line.find("\"GET ");
        if (start == std::string::npos) continue;
        const auto end = line.find_first_of("? ", start + 5);
        paths.push_back(line.substr(start + 5, end - start - 5));
    }
    return paths;
}

TEST(ClientBootTest, TheDemoBootsAndUpdatesItsStoreFromNginxAndASecondStartFetchesOnlyTheLists) {
    const auto nginx = NginxServer::Binary();
    // nginx is optional on the machine, so its absence skips the test instead of failing it.
    if (!nginx) GTEST_SKIP() << "nginx is not installed";
    TempFolder temp;
    const fs::path tree = temp.path / "tree", data = temp.path / "data", readonly = temp.path / "readonly";
    publish::TreePublisher::Publish(Options(fs::path(QUARNEL_SOURCE_DIR) / "demo/source", tree, "rv1"));
    const auto certificates = devserver::LocalCertificates::Ensure(temp.path / "certs");
    NginxServer server(*nginx, tree, certificates, temp.path / "nginx");

    // The client gets the CA certificate of the same set the server was given, so that it can
    // verify the TLS connection. The script key and vector come from the fixture's kCipher.
    const nlohmann::json config = {{"http_path", server.baseAddress()},
                                   {"download_platform", "demo"},
                                   {"script_key", kCipher.key},
                                   {"script_iv", kCipher.iv},
                                   {"socket_xor", 90},
                                   {"ca_file", certificates.caCertificate.string()},
                                   {"request_timeout_s", 10}};
    WriteFile(readonly / "app.json", config.dump(2));
    const fs::path log = temp.path / "client.log";
    // Both runs use this same command line, so the second finds the store the first one left in
    // the data folder.
    const std::vector<std::string> client = {QUARNEL_CLIENT, "--readonly", readonly.string(), "--data", data.string(),
                                             "--frames", "300", "--log-file", log.string()};

    std::string output;
    ASSERT_EQ(RunProgram(client, &output), 0) << output;
    // Read before the second run, which is given the same log path.
    const std::string firstLog = ReadFile(log);
    EXPECT_NE(firstLog.find("Demo: Game.Start in resource version rv1"), std::string::npos) << firstLog;
    EXPECT_NE(firstLog.find("Demo: 60 frames of scripts"), std::string::npos);
    // The stored script must equal the published file byte for byte, not just exist.
    EXPECT_EQ(ReadFile(data / "Lua/Logic/Game.lua"), ReadFile(tree / "rv1/LuaScripts/Lua/Logic/Game.lua"));
    // A snapshot of the requests so far; its length later marks where the second run's requests
    // begin.
    const auto first = RequestedPaths(temp.path / "nginx/access.log");
    EXPECT_EQ(first.front(), "/ResourcePath_ANDROID.dat");
    EXPECT_NE(std::find(first.begin(), first.end(), "/rv1/LuaScripts/Lua/Logic/Game.lua"), first.end());

    EXPECT_NE(firstLog.find("Demo: image packs current, 1 unpacked"), std::string::npos)
        << "the demo brings archives, data and image packs up to date";
    // The data file is compared with the demo's source, so packing, download and unpacking must
    // together leave it unchanged.
    EXPECT_EQ(ReadFile(data / "Data/items.txt"), ReadFile(fs::path(QUARNEL_SOURCE_DIR) / "demo/source/data/Data/items.txt"));
    EXPECT_TRUE(fs::exists(data / "ui_main.bndl"));

    ASSERT_EQ(RunProgram(client, &output), 0) << output;
    const auto both = RequestedPaths(temp.path / "nginx/access.log");
    // The server keeps running between the runs and its log grows, so the first run's entries are
    // skipped: with 20 of them, the comparison starts at the 21st. Whole vectors are compared, so
    // an extra, missing, repeated or reordered request fails the test.
    EXPECT_EQ(std::vector<std::string>(both.begin() + static_cast<std::ptrdiff_t>(first.size()), both.end()),
              (std::vector<std::string>{"/ResourcePath_ANDROID.dat", "/rv1/LuaScripts/LuaScripts.dat",
                                        "/rv1/Android/BasePackage/BasePackageList.dat",
                                        "/rv1/Android/Resources/ResourceList.dat", "/rv1/ResourcesPacked/Data.dat",
                                        "/rv1/ResourcesPacked/Jma.dat"}))
        << "a current store fetches only the lists";
}

}  // namespace
}  // namespace quarnel::integration
