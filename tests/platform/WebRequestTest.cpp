/*
 * Runs real HTTPS requests against servers on the loopback interface and checks how they end:
 * result, status, error text, body and connections used. Asynchronous requests move forward while
 * an Engine is stepped, so those tests keep an engine alive and loop through RunUntilDone.
 * SendBlocking finishes inside the call, and several tests use it with no engine of their own.
 * Trust and timeouts come from the current WebSettings, which a test replaces before it creates
 * the requests concerned. The closing test sends nothing and checks how configuration decides
 * reachability.
 */
#include "HttpsFixture.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/web/Reachability.h"
#include "platform/web/WebRequest.h"

#include <httplib.h>
#include <stb_image_write.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace quarnel::platform {
namespace {

using testing::HttpsFixture;

// Steps frames until the request completes (bounded, so a hang fails the test).
void RunUntilDone(Engine& engine, const AsyncOperation& operation) {
    // The sleep gives the server and the network real time, while Step receives simulated time.
    // The full loop waits at least 2000 x 2 ms = 4 s, so any timeout a test expects must be well
    // below that.
    for (int i = 0; i < 2000 && !operation.isDone(); ++i) {
        engine.Step(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A fatal assertion leaves just this helper, so after a hang the calling test still runs its
    // next lines.
    ASSERT_TRUE(operation.isDone());
}

using WebRequestTest = HttpsFixture;

TEST_F(WebRequestTest, GetsABodyAcrossFramesAndReusesTheConnection) {
    WriteFile("Android/list.txt", "a|b\n");
    Engine engine;
    // The query must not take part in finding the file: the server still serves list.txt, and the
    // path it records below has no "?45000.5".
    auto first = WebRequest::Get(Address("Android/list.txt?45000.5"))->SendWebRequest();
    EXPECT_FALSE(first->isDone()) << "asynchronous sends complete in a later frame";
    RunUntilDone(engine, *first);
    EXPECT_EQ(first->result(), WebResult::Success);
    EXPECT_EQ(first->responseCode(), 200);
    EXPECT_EQ(first->text(), "a|b\n");
    EXPECT_EQ(first->newConnections(), 1);

    // Sent through the same engine as the first request, so the connection opened there is still
    // available and the count of new ones is 0.
    auto second = WebRequest::Get(Address("Android/list.txt"))->SendWebRequest();
    RunUntilDone(engine, *second);
    EXPECT_EQ(second->text(), "a|b\n");
    EXPECT_EQ(second->newConnections(), 0);
    auto requests = server->requests();
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/Android/list.txt");
}

// A 404 is a complete answer from the server, so the request counts as an HTTP error, keeps its
// response code and builds its error text from it.
TEST_F(WebRequestTest, AnHttpErrorStatusIsNotANetworkError) {
    Engine engine;
    auto request = WebRequest::Get(Address("missing.dat"))->SendWebRequest();
    RunUntilDone(engine, *request);
    EXPECT_TRUE(request->isHttpError());
    EXPECT_FALSE(request->isNetworkError());
    EXPECT_EQ(request->responseCode(), 404);
    EXPECT_EQ(request->error(), "HTTP 404");
}

TEST_F(WebRequestTest, AnUntrustedOrWronglyNamedServerFailsLikeAnUnreachableOne) {
    // The file exists, so a failure below cannot come from a 404.
    WriteFile("x", "x");
    // The system trust store alone does not know the local CA.
    WebSettings::SetCurrent({});
    auto untrusted = WebRequest::Get(Address("x"));
    untrusted->SendBlocking();
    EXPECT_TRUE(untrusted->isNetworkError());
    // The text must mention the certificate, which tells this failure apart from a refused
    // connection or a timeout.
    EXPECT_NE(untrusted->error().find("certificate"), std::string::npos) << untrusted->error();
    EXPECT_TRUE(untrusted->data().empty());

    // A trusted CA, but a certificate for another host.
    auto other = devserver::LocalCertificates::Generate(dir / "other", "Other CA", {"other.example"});
    devserver::StaticFileServer wrongName(root, other);
    wrongName.Start();
    WebSettings settings;
    // Trusting the second server's own CA leaves the host name as the one thing wrong: the
    // certificate names other.example, but the request goes to the server's base address.
    settings.caFile = other.caCertificate;
    WebSettings::SetCurrent(settings);
    auto misnamed = WebRequest::Get(wrongName.baseAddress() + "x");
    misnamed->SendBlocking();
    EXPECT_TRUE(misnamed->isNetworkError());
    // The handshake fails before any HTTP is sent, so the server records no request.
    EXPECT_TRUE(wrongName.requests().empty());
}

TEST_F(WebRequestTest, RefusedAndSilentServersEndAsNetworkErrors) {
    // One socket serves both cases: bound without listening it refuses connections, and after
    // listen it takes them and stays silent.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // The port was left at zero for bind, so the kernel chose a free one, and getsockname has just
    // filled it in.
    int port = ntohs(address.sin_port);
    std::string url = "https://127.0.0.1:" + std::to_string(port) + "/x";

    auto refused = WebRequest::Get(url);  // bound but not listening
    refused->SendBlocking();
    EXPECT_TRUE(refused->isNetworkError());

    // The kernel completes connections into the backlog without accept being called, so the client
    // connects and then waits for a TLS reply until its timeout.
    ASSERT_EQ(::listen(listener, 4), 0);  // accepts, never answers
    // Starts from a copy of the current settings, so only the timeout changes. At 0.3 s it ends
    // long before RunUntilDone gives up after 4 s or more.
    WebSettings settings = WebSettings::Current();
    settings.requestTimeoutSeconds = 0.3;
    WebSettings::SetCurrent(settings);
    Engine engine;
    auto silent = WebRequest::Get(url)->SendWebRequest();
    RunUntilDone(engine, *silent);
    EXPECT_TRUE(silent->isNetworkError());
    EXPECT_NE(silent->error().find("timed out"), std::string::npos) << silent->error();
    ::close(listener);
}

// Requests outlive the engine when a script or a component still holds them:
// the engine's end must leave none of them tied to its transfers or its cache.
TEST_F(WebRequestTest, EndingTheEngineEndsItsTransfersAndFreesItsCache) {
    WriteFile("done.txt", "done");
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);  // accepts, never answers
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string silentUrl = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x";

    // Declared outside the engine's block so that the requests outlive it.
    WebRequestPtr finished, blocking, inFlight;
    // Starts before the engine exists and lasts past its end, so messages logged during the
    // engine's destruction are caught too.
    LogCapture log;
    {
        Engine engine;
        finished = WebRequest::Get(Address("done.txt"))->SendWebRequest();
        RunUntilDone(engine, *finished);
        // A blocking request made while an engine exists is covered as well, since it must not
        // keep the engine's cache in use either.
        blocking = WebRequest::Get(Address("done.txt"));
        blocking->SendBlocking();
        inFlight = WebRequest::Get(silentUrl)->SendWebRequest();
        engine.Step(0.01f);
        // Confirms that the transfer is still open when the block ends. Without this, the checks
        // on a cut transfer could pass for another reason.
        ASSERT_FALSE(inFlight->isDone());
    }
    EXPECT_TRUE(inFlight->isDone()) << "a transfer cut by the engine's end still completes";
    EXPECT_TRUE(inFlight->isNetworkError());
    EXPECT_FALSE(inFlight->error().empty());
    EXPECT_EQ(inFlight->error(), "the engine ended before the transfer");
    EXPECT_FALSE(log.Contains(LogLevel::Error, "shared cache is still in use")) << "no handle keeps the cache";
    EXPECT_EQ(finished->text(), "done") << "finished requests keep their results";
    EXPECT_EQ(blocking->text(), "done");
    ::close(listener);
}

TEST_F(WebRequestTest, BlockingPostSendsItsBodyAndType) {
    // Uses the fixture server's certificate and key, so the client accepts this second server
    // under the settings already in place.
    httplib::SSLServer echo(server->certificates().serverCertificate.c_str(), server->certificates().serverKey.c_str());
    echo.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Content-Type") + ":" + req.body, "text/plain");
    });
    // With one request per connection, no worker waits on an idle kept-alive connection when the
    // server is stopped and its thread joined.
    echo.set_keep_alive_max_count(1);
    // Binding happens before the thread starts, so the port is known here and an early connection
    // waits in the backlog until the accept loop runs.
    int port = echo.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { echo.listen_after_bind(); });
    auto request = WebRequest::Post("https://127.0.0.1:" + std::to_string(port) + "/echo", R"({"a":1})",
                                    "application/json");
    request->SendBlocking();
    // The server is stopped and the thread joined before the checks. Destroying a std::thread that
    // is still joinable would end the process.
    echo.stop();
    thread.join();
    EXPECT_EQ(request->result(), WebResult::Success);
    EXPECT_EQ(request->text(), R"(application/json:{"a":1})");
    EXPECT_TRUE(request->isDone());
}

TEST_F(WebRequestTest, ABodyDecodesAsATextureOnlyWhenItIsAPicture) {
    const unsigned char white[] = {255, 255, 255};
    std::string png;
    // The writer hands over encoded bytes through a plain function pointer, so the lambda captures
    // nothing and reaches the string through the context argument.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    // One pixel of three channels, so the row stride is 3 bytes.
    ASSERT_NE(stbi_write_png_to_func(append, &png, 1, 1, 3, white, 3), 0);
    WriteFile("logo.png", png);
    WriteFile("text.txt", "not a picture");
    auto picture = WebRequest::Get(Address("logo.png"));
    picture->SendBlocking();
    Texture2DPtr texture = picture->texture();
    ASSERT_NE(texture, nullptr);
    // A channel of 255 reads as 1.0, and alpha is 1 because the picture has no alpha channel.
    EXPECT_EQ(texture->GetPixel(0, 0), (Color{1, 1, 1, 1}));
    auto text = WebRequest::Get(Address("text.txt"));
    text->SendBlocking();
    // The download itself is fine; a body that does not decode gives a null texture rather than an
    // exception.
    EXPECT_EQ(text->texture(), nullptr);
}

TEST(Reachability, FollowsTheSettingAndTreatsLoopbackServersAsReachable) {
    // The explicit "offline" wins even though the configured server is on loopback, which counts
    // as reachable under "auto" below.
    Reachability::Configure(AppConfig::FromText(R"({"reachability": "offline", "http_path": "https://127.0.0.1:1/"})"));
    EXPECT_EQ(Reachability::Current(), NetworkReachability::NotReachable);
    Reachability::Configure(AppConfig::FromText(R"({"reachability": "auto", "http_path": "https://127.0.0.1:1/"})"));
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_THROW(Reachability::Configure(AppConfig::FromText(R"({"reachability": "maybe"})")), ConfigError);
    // The mode is static state, so it is put back to Auto for tests that run later in this
    // process.
    Reachability::SetMode(Reachability::Mode::Auto);
}

}  // namespace
}  // namespace quarnel::platform
