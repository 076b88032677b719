#include "devserver/ServedPath.h"
#include "devserver/StaticFileServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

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

// A served folder with a ten-byte file, and clients that trust the server.
class StaticFileServerTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("quarnel-static-" + std::to_string(::getpid()));
    CertificateFiles certificates;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "root");
        std::ofstream(dir / "root/ten.txt") << "0123456789";
        std::ofstream(dir / "root/empty.txt").flush();
        certificates = LocalCertificates::Ensure(dir / "certs");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path root() const { return dir / "root"; }
    std::unique_ptr<httplib::SSLClient> ClientOf(const StaticFileServer& server) const {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", server.port());
        client->set_ca_cert_path(certificates.caCertificate.c_str());
        client->enable_server_certificate_verification(true);
        return client;
    }
};

TEST_F(StaticFileServerTest, AnswersARangeWithThePartItNames) {
    StaticFileServer server(root(), certificates);
    server.Start();
    auto client = ClientOf(server);
    struct Case {
        std::string path;
        std::string range;
        int status;
        std::string body;
        std::string contentRange;
    } cases[] = {
        {"/ten.txt", "bytes=2-5", 206, "2345", "bytes 2-5/10"},
        {"/ten.txt", "bytes=0-0", 206, "0", "bytes 0-0/10"},
        {"/ten.txt", "bytes=7-", 206, "789", "bytes 7-9/10"},
        {"/ten.txt", "bytes=-3", 206, "789", "bytes 7-9/10"},
        {"/ten.txt", "bytes=5-100", 206, "56789", "bytes 5-9/10"},
        {"/ten.txt", "bytes=10-", 416, "", "bytes */10"},
        {"/ten.txt", "bytes=-0", 416, "", "bytes */10"},
        {"/empty.txt", "bytes=0-", 416, "", "bytes */0"},
        {"/ten.txt", "bytes=0-1,4-5", 200, "0123456789", ""},
    };
    for (const Case& c : cases) {
        auto response = client->Get(c.path.c_str(), {{"Range", c.range}});
        ASSERT_TRUE(response) << c.range;
        EXPECT_EQ(response->status, c.status) << c.range;
        EXPECT_EQ(response->body, c.body) << c.range;
        EXPECT_EQ(response->get_header_value("Content-Range"), c.contentRange) << c.range;
        EXPECT_EQ(response->get_header_value("Content-Length"), std::to_string(c.body.size())) << c.range;
        EXPECT_EQ(server.requests().back().status, c.status) << c.range;
        EXPECT_EQ(server.requests().back().bytes, c.body.size()) << c.range;
    }
    auto whole = client->Get("/ten.txt");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, "0123456789");
    EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");
}

}  // namespace
}  // namespace quarnel::devserver
