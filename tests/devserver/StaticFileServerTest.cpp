#include "devserver/ServedPath.h"
#include "devserver/StaticFileServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <fstream>

namespace quarnel::devserver {
namespace {

namespace fs = std::filesystem;

class ServedPathTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("quarnel-served-" + std::to_string(::getpid()));
    fs::path root;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "root/sub");
        std::ofstream(dir / "root/a.txt") << "a";
        std::ofstream(dir / "root/sub/b.txt") << "b";
        std::ofstream(dir / "secret.txt") << "secret";
        fs::create_symlink(dir / "secret.txt", dir / "root/link.txt");
        root = fs::canonical(dir / "root");
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ServedPathTest, OnlyRegularFilesInsideTheRootAreServed) {
    struct Case {
        std::string path;
        bool served;
    } cases[] = {
        {"/a.txt", true},           {"/sub/b.txt", true},      {"/./sub//b.txt", true},
        {"/../secret.txt", false},  {"/sub/../../secret.txt", false},
        {"/sub/../a.txt", false},   // ".." is refused outright, even when it would stay inside
        {"/link.txt", false},       {"/sub", false},           {"/", false},
        {"a.txt", false},           {"/sub\\b.txt", false},    {std::string("/a.txt\0x", 8), false},
        {"/missing.txt", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveServedPath(root, c.path).has_value(), c.served) << c.path;
    }
}

TEST_F(ServedPathTest, TheServerAnswersOverTlsAndLogsEachRequest) {
    auto certificates = LocalCertificates::Ensure(dir / "certs");
    StaticFileServer server(root, certificates);
    std::vector<std::string> heard;
    server.SetRequestListener([&](const StaticFileServer::Request& r) { heard.push_back(r.path); });
    server.Start();
    server.OverrideStatus("/sub/b.txt", 503);

    httplib::SSLClient client("127.0.0.1", server.port());
    client.set_ca_cert_path(certificates.caCertificate.c_str());
    client.enable_server_certificate_verification(true);
    auto ok = client.Get("/a.txt?45123.25");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, "a");
    EXPECT_EQ(client.Get("/missing")->status, 404);
    EXPECT_EQ(client.Get("/%2e%2e/secret.txt")->status, 404);
    EXPECT_EQ(client.Get("/sub/b.txt")->status, 503);
    std::ofstream(dir / "root/empty.txt").flush();
    auto empty = client.Get("/empty.txt");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 200);
    EXPECT_EQ(empty->body, "");
    EXPECT_EQ(client.Post("/a.txt", "x", "text/plain")->status, 405);

    httplib::SSLClient stranger("127.0.0.1", server.port());
    stranger.enable_server_certificate_verification(true);
    stranger.set_ca_cert_path("/etc/ssl/certs/ca-certificates.crt");
    EXPECT_FALSE(stranger.Get("/a.txt")) << "a client that does not trust the local CA fails the handshake";

    server.Stop();
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].path, "/a.txt");
    EXPECT_EQ(requests[0].bytes, 1u);
    EXPECT_EQ(requests[2].status, 404);
    EXPECT_EQ(requests[4].status, 200);
    EXPECT_EQ(requests[5].method, "POST");
    EXPECT_EQ(requests[5].status, 405);
    EXPECT_EQ(heard.size(), 6u);
    EXPECT_EQ(fs::status(certificates.serverKey).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Certificates are reused on the next start.
    EXPECT_EQ(LocalCertificates::Ensure(dir / "certs").caCertificate, certificates.caCertificate);
}

}  // namespace
}  // namespace quarnel::devserver
