/*
 * Tests NeritHttp over HTTPS on the loopback interface. The inherited file server answers the GETs
 * and supplies the error statuses, while EchoServer records what a POST carried so that its
 * headers and body can be compared. A success returns the body as a string; an error status or an
 * unreachable host raises platform::NetError. The last test checks which parts of a URL may show
 * up in the error text and the log.
 */
#include "platform/HttpsFixture.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/web/WebRequest.h"
#include "services/NeritHttp.h"

#include <httplib.h>

#include <mutex>
#include <thread>

namespace quarnel::services {
namespace {

// StaticFileServer::Start returns before its thread listens, and a Stop in
// that gap never returns; one answered request proves it listens.
class NeritHttpTest : public platform::testing::HttpsFixture {
protected:
    void SetUp() override {
        HttpsFixture::SetUp();
        platform::WebRequest::Get(Address(""))->SendBlocking();
    }
};

// What the echo endpoint saw of one POST.
struct ReceivedPost {
    std::string contentType;
    std::string contentLength;
    std::string body;
};

// An HTTPS endpoint that answers a POST with what it received. The handler
// runs on the server's thread, and the socket between them is no ordering a
// race detector sees, so the record is kept under a lock.
class EchoServer {
public:
    explicit EchoServer(const devserver::CertificateFiles& certificates)
        : server_(certificates.serverCertificate.c_str(), certificates.serverKey.c_str()) {
        // The handler is registered before the server thread starts, so no request can arrive
        // without it.
        server_.Post("/login", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            received_ = {request.get_header_value("Content-Type"), request.get_header_value("Content-Length"),
                         request.body};
            response.set_content(R"({"result":"ok","名":"勇者"})", "application/json");
        });
        // Binding happens here and not on the thread, so port_ is fixed before Address can be
        // asked for it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The thread stays in listen_after_bind until stop is called. The constructor then waits
        // until the server reports that it runs, so a request or the destructor's stop cannot come
        // too early.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~EchoServer() {
        // Stop must come first: it makes the listening call return, and without that the join
        // would wait forever. Destroying a thread that was never joined would end the process.
        server_.stop();
        thread_.join();
    }
    std::string Address(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

    ReceivedPost Received() const {
        // The returned copy is made before the guard releases the lock, so the caller gets one
        // whole record.
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    // Mutable because Received is const and still has to lock it.
    mutable std::mutex mutex_;
    ReceivedPost received_;
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(NeritHttpTest, GetReturnsTheWholeBody) {
    WriteFile("notice.txt", "公告\nline two");
    EXPECT_EQ(NeritHttp::Get(Address("notice.txt")), "公告\nline two");
}

TEST_F(NeritHttpTest, PostSendsTheBodyAsJsonAndReturnsTheAnswer) {
    // Uses the certificates of the fixture's server, so a client that accepts that server accepts
    // this one as well.
    EchoServer echo(server->certificates());
    const std::string postData = R"({"account":"玩家01","pass":"x"})";
    std::string answer = NeritHttp::Post(echo.Address("/login"), postData);
    EXPECT_EQ(answer, R"({"result":"ok","名":"勇者"})");
    const ReceivedPost received = echo.Received();
    EXPECT_EQ(received.contentType, "application/json");
    EXPECT_EQ(received.body, postData);
    // The header counts bytes, as size() does, not characters: in UTF-8 the account name has 4
    // characters but takes 8 bytes.
    EXPECT_EQ(received.contentLength, std::to_string(postData.size()));
}

TEST_F(NeritHttpTest, AnErrorStatusRaises) {
    try {
        NeritHttp::Get(Address("missing.txt"));
        // Reached only if Get returns normally. An exception of another type is not caught below
        // and fails the test as well.
        FAIL() << "a 404 returned a body";
    } catch (const platform::NetError& error) {
        EXPECT_NE(std::string(error.what()).find("HTTP 404"), std::string::npos) << error.what();
    }
    EXPECT_THROW(NeritHttp::Post(Address("missing.txt"), "{}"), platform::NetError);
}

TEST_F(NeritHttpTest, AnUnreachableHostRaises) {
    std::string address = "https://127.0.0.1:" + std::to_string(platform::testing::ClosedLoopbackPort()) + "/x";
    EXPECT_THROW(NeritHttp::Get(address), platform::NetError);
    EXPECT_THROW(NeritHttp::Post(address, "{}"), platform::NetError);
}

TEST_F(NeritHttpTest, TheErrorTextLeavesOutCredentialsAndQuery) {
    platform::LogCapture log;
    std::string address = server->baseAddress();
    // In an https address "://" is found at index 5, so the text goes in at 8, directly before the
    // host.
    address.insert(address.find("://") + 3, "user:hunter2@");
    try {
        NeritHttp::Get(address + "missing.txt?token=SECRET-42#frag");
        FAIL() << "a 404 returned a body";
    } catch (const platform::NetError& error) {
        std::string text = error.what();
        // The path is kept and " failed" follows it at once, so neither the query nor the fragment
        // can stand between them.
        EXPECT_NE(text.find("/missing.txt failed"), std::string::npos) << text;
        EXPECT_EQ(text.find("SECRET-42"), std::string::npos) << text;
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    }
    // The request may write to the log on its own, so the captured log is searched as well as the
    // error text.
    EXPECT_EQ(log.Count("SECRET-42"), 0u);
    EXPECT_EQ(log.Count("hunter2"), 0u);
}

}  // namespace
}  // namespace quarnel::services
