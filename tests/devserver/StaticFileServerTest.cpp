/*
 * Tests the HTTPS file server at two levels: path resolution alone, then a running server driven
 * by httplib clients that trust its generated certificate authority. The fixtures write files and
 * certificates under a temp folder named after the process, and the server tests compare replies
 * with the server's own record of requests. Stallers opens hanging connections, idle sockets and
 * SlowSender objects, on a separate asio thread, so the test thread can meanwhile send an ordinary
 * request. Atomic counters carry progress from that thread back to the conditions WaitFor polls.
 */
#include "devserver/ServedPath.h"
#include "devserver/StaticFileServer.h"

#include "platform/core/Log.h"

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ssl.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <httplib.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quarnel::devserver {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using asio::ip::tcp;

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
        // Lies inside the root by name but leads out of it, to the file that must not be served.
        fs::create_symlink(dir / "secret.txt", dir / "root/link.txt");
        // Canonical form, so the root holds no links of its own even where the temp folder is
        // reached through one.
        root = fs::canonical(dir / "root");
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ServedPathTest, OnlyRegularFilesInsideTheRootAreServed) {
    // The string with a NUL is built with its length, 8, because a plain literal would end at
    // /a.txt and name a file that is served.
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
    // The query is not part of the served name: the file is found and the record holds only
    // /a.txt.
    auto ok = client.Get("/a.txt?45123.25");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, "a");
    EXPECT_EQ(client.Get("/missing")->status, 404);
    // %2e%2e is an escaped "..", so this asks for the file beside the root and must get the same
    // 404 as a missing one.
    EXPECT_EQ(client.Get("/%2e%2e/secret.txt")->status, 404);
    EXPECT_EQ(client.Get("/sub/b.txt")->status, 503);
    std::ofstream(dir / "root/empty.txt").flush();
    auto empty = client.Get("/empty.txt");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 200);
    EXPECT_EQ(empty->body, "");
    EXPECT_EQ(client.Post("/a.txt", "x", "text/plain")->status, 405);

    // Trusts the system's authorities only, so verification fails; its request never gets past the
    // handshake and is not among the six recorded.
    httplib::SSLClient stranger("127.0.0.1", server.port());
    stranger.enable_server_certificate_verification(true);
    stranger.set_ca_cert_path("/etc/ssl/certs/ca-certificates.crt");
    EXPECT_FALSE(stranger.Get("/a.txt")) << "a client that does not trust the local CA fails the handshake";

    // Stopping first means no request is still being recorded while the lists are read.
    server.Stop();
    auto requests = server.requests();
    // In order: a.txt, missing, the escaped path, the overridden b.txt, empty.txt and the POST;
    // the indexes below depend on it.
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

// Polls every 5 ms and returns true as soon as the condition holds. The condition is tested before
// the deadline, and the steady clock keeps a change of system time from shortening or stretching
// the wait.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Counts a connection as cut off when the server closes it unanswered.
void CountCutOff(auto& stream, std::array<char, 1>& byte, std::atomic<int>& cutOff) {
    // The one-byte read stays pending until the server sends or closes. Data would complete it
    // without an error and not be counted. Stream, byte and counter are held by reference and must
    // outlive the read.
    stream.async_read_some(asio::buffer(byte), [&cutOff](const asio::error_code& error, std::size_t) {
        if (error) ++cutOff;
    });
}

// A TLS client that sends a request head one line at every tick, never
// ending it.
class SlowSender {
public:
    // Connect, handshake, then sending run as a chain of callbacks that hold this, so the object
    // must not move or die while the io context runs. A failed connect or handshake ends the chain
    // quietly and leaves handshaken unchanged.
    SlowSender(asio::io_context& io, asio::ssl::context& tls, const tcp::endpoint& server,
               std::chrono::milliseconds tick, std::atomic<int>& handshaken, std::atomic<int>& cutOff)
        : stream_(io, tls), timer_(io), tick_(tick) {
        stream_.next_layer().async_connect(server, [this, &handshaken, &cutOff](const asio::error_code& error) {
            if (error) return;
            stream_.async_handshake(asio::ssl::stream_base::client, [this, &handshaken, &cutOff](
                                                                        const asio::error_code& failed) {
                if (failed) return;
                ++handshaken;
                // The read is posted before the first send and stays open beside the writes, so a
                // close by the server is noticed between ticks.
                CountCutOff(stream_, byte_, cutOff);
                Send("GET /ten.txt HTTP/1.1\r\n");
            });
        });
    }

private:
    void Send(std::string line) {
        // async_write only refers to the bytes, so the line lives in a member. The next Send comes
        // after the write has completed, so it never overwrites bytes in use.
        line_ = std::move(line);
        asio::async_write(stream_, asio::buffer(line_), [this](const asio::error_code& error, std::size_t) {
            if (error) return;
            timer_.expires_after(tick_);
            timer_.async_wait([this](const asio::error_code& stopped) {
                // Each line is a whole header, such as X-Slow-1: 1, but the blank line that ends a
                // head is never sent.
                if (!stopped) Send("X-Slow-" + std::to_string(++lines_) + ": 1\r\n");
            });
        });
    }

    asio::ssl::stream<tcp::socket> stream_;
    asio::steady_timer timer_;
    std::chrono::milliseconds tick_;
    std::string line_;
    int lines_ = 0;
    std::array<char, 1> byte_{};
};

// Connections that hold a server thread without finishing a request: plain
// sockets that never start the TLS handshake, and slow senders. Served by a
// thread of their own.
class Stallers {
public:
    // Idle sockets connect on the calling thread and throw on failure; slow senders only begin
    // their connect, and its callbacks wait for the thread. The thread starts last so that run()
    // finds work; without any it would return immediately.
    Stallers(int port, const fs::path& caFile, int idle, int slow, std::chrono::milliseconds tick) {
        tls_.load_verify_file(caFile.string());
        tls_.set_verify_mode(asio::ssl::verify_peer);
        const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
        for (int i = 0; i < idle; ++i) {
            auto& socket = *idle_.emplace_back(std::make_unique<IdleSocket>(io_));
            socket.socket.connect(server);
            CountCutOff(socket.socket, socket.byte, cutOff_);
        }
        for (int i = 0; i < slow; ++i) {
            slow_.push_back(std::make_unique<SlowSender>(io_, tls_, server, tick, handshaken_, cutOff_));
        }
        thread_ = std::thread([this] { io_.run(); });
    }
    // Stop and join come before the members are destroyed, so no callback can touch a socket or
    // buffer that is gone.
    ~Stallers() {
        io_.stop();
        thread_.join();
    }

    int handshaken() const { return handshaken_; }
    int cutOff() const { return cutOff_; }

private:
    // Kept behind a unique_ptr so that the byte a pending read writes to stays put when the vector
    // grows.
    struct IdleSocket {
        explicit IdleSocket(asio::io_context& io) : socket(io) {}
        tcp::socket socket;
        std::array<char, 1> byte{};
    };

    // Declared first so it is destroyed last, after the sockets and timers that use it.
    asio::io_context io_;
    asio::ssl::context tls_{asio::ssl::context::tls_client};
    std::atomic<int> handshaken_{0};
    std::atomic<int> cutOff_{0};
    std::vector<std::unique_ptr<IdleSocket>> idle_;
    std::vector<std::unique_ptr<SlowSender>> slow_;
    std::thread thread_;
};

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
        // A missing header reads as an empty string, so the empty entry for the two-range request
        // means no Content-Range at all.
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

TEST_F(StaticFileServerTest, ServesNormalRequestsWhileSlowAndIdleClientsHang) {
    StaticFileServer server(root(), certificates);
    server.Start();
    constexpr int kEach = 100;
    Stallers stallers(server.port(), certificates.caCertificate, kEach, kEach, 500ms);
    // A handshake needs a server thread: with a small fixed pool, the first
    // few stallers take them all and keep them.
    ASSERT_TRUE(WaitFor([&] { return stallers.handshaken() == kEach; }, 30s))
        << stallers.handshaken() << " of " << kEach << " slow senders got through the handshake";
    // This client needs a handshake of its own, so an answer shows that the stallers have not used
    // up the server's threads.
    auto response = ClientOf(server)->Get("/ten.txt");
    ASSERT_TRUE(response) << "no answer while slow and idle clients hang";
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "0123456789");
}

TEST_F(StaticFileServerTest, CutsOffClientsWhoseRequestHeadIsLate) {
    platform::LogCapture log;
    StaticFileServer server(root(), certificates, {.headerTime = 1s});
    server.Start();
    // A line every 200 ms passes every per-read time-out; only a deadline for
    // the whole head ends it.
    Stallers stallers(server.port(), certificates.caCertificate, 1, 1, 200ms);
    // One idle socket that never starts TLS and one slow sender: both must end by the same
    // one-second limit, though the wait allows 20 s.
    ASSERT_TRUE(WaitFor([&] { return stallers.cutOff() == 2; }, 20s)) << stallers.cutOff() << " of 2 cut off";
    EXPECT_EQ(log.Count("no complete request head in time"), 2u);
    auto response = ClientOf(server)->Get("/ten.txt");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    ASSERT_EQ(server.requests().size(), 1u) << "the cut-off heads are never answered";
}

}  // namespace
}  // namespace quarnel::devserver
