/*
 * Calls NeritHttp from Lua against a real HTTPS server in the same process. The fixture writes the
 * served file, starts the server, points the web settings at its certificate authority and gives
 * scripts the address. A success is judged by the returned body, a failure by what pcall catches.
 * The web settings are shared by the whole process, so TearDown resets them.
 */
#include "ScriptFixture.h"

#include "devserver/StaticFileServer.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebSettings.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

namespace quarnel::test {
namespace {

// A port on loopback that nothing listens on: bound, then closed.
int ClosedPort() {
    // The address below starts zeroed, so its port is 0 and the system picks a free one when the
    // socket is bound.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // getsockname reads this as the buffer's capacity and then fills in the port that was chosen.
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    // The port is stored in network byte order and has to be turned into the host's order before
    // it can go into a URL.
    return ntohs(address.sin_port);
}

// A script host beside a real HTTPS file server on 127.0.0.1 that the web
// settings trust; its address is the script global `base`.
class ServicesWebSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        const std::filesystem::path files = root / "web";
        std::filesystem::create_directories(files);
        std::ofstream(files / "notice.txt", std::ios::binary) << "公告";
        server = std::make_unique<devserver::StaticFileServer>(files, devserver::LocalCertificates::Ensure(root / "certs"));
        server->Start();
        platform::WebSettings settings;
        // The certificates are made locally, so the client has to be told which authority to
        // accept.
        settings.caFile = server->certificates().caCertificate;
        settings.requestTimeoutSeconds = 5;
        settings.connectTimeoutSeconds = 5;
        // Must come before the first request, which already needs the authority and the time
        // limits.
        platform::WebSettings::SetCurrent(settings);
        // Start returns before the server listens; one answered request proves it does.
        platform::WebRequest::Get(server->baseAddress())->SendBlocking();
        host->Initialize();
        // Scripts append a file name directly, so the address has to end in a slash.
        Run("base = '" + server->baseAddress() + "'");
    }

    void TearDown() override {
        // The server stops before the base TearDown deletes the folder it serves from.
        server->Stop();
        platform::WebSettings::SetCurrent({});
        ScriptFixture::TearDown();
    }

    std::unique_ptr<devserver::StaticFileServer> server;
};

TEST_F(ServicesWebSurfaceTest, NeritHttpGetReturnsTheBodyOrRaises) {
    EXPECT_EQ(Eval("NeritHttp.Get(base .. 'notice.txt')"), "公告");
    struct Case {
        const char* what;
        std::string call;
        const char* message;
    };
    const Case cases[] = {
        {"404", "NeritHttp.Get(base .. 'missing.txt')", "HTTP 404"},
        {"404 on post", "NeritHttp.Post(base .. 'missing.txt', '{}')", "NeritHttp.Post"},
        {"unreachable", "NeritHttp.Get('https://127.0.0.1:" + std::to_string(ClosedPort()) + "/x')", "NeritHttp.Get"},
    };
    for (const Case& c : cases) {
        // `ok` and `message` are globals because each Run and Eval is a chunk of its own, and a
        // local would be gone by the next one. Each case overwrites both.
        Run("ok, message = pcall(function() return " + c.call + " end)");
        EXPECT_EQ(Eval("ok"), "false") << c.what;
        EXPECT_NE(Eval("message").find(c.message), std::string::npos) << c.what << ": " << Eval("message");
    }
}

}  // namespace
}  // namespace quarnel::test
