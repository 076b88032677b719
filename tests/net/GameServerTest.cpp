/*
 * Runs a real GameServer on loopback and checks its echo, login and chat replies, its handling of
 * bad or silent clients, a custom handler, and recovery from a lack of file descriptors. Each
 * server listens on port 0 and the clients ask port() for the one the system chose. The server
 * works on its own thread, so the tests wait with WaitFor or Next before they judge a count, a log
 * line or a reply. PolledClient plays a proper client, while raw sockets send what a proper client
 * would not.
 */
#include "NetTestSupport.h"

#include "net/DataBuffer.h"
#include "net/GameServer.h"
#include "net/Protocal.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace quarnel::net {
namespace {

using namespace testing;

// Builds a body as a two-byte id followed by text without a length; the text simply runs to the
// end of the body. The frame header is added later, on sending.
Bytes Request(std::uint16_t id, const std::string& text) {
    DataBuffer body;
    body.WriteUInt16(id);
    body.WriteString(text);
    return body.ToBytes();
}

class GameServerTest : public ::testing::Test {
protected:
    // Started in SetUp, before the test body asks for its port.
    GameServer server{{.host = "127.0.0.1", .port = 0, .xorKey = kKey}};
    void SetUp() override { server.Start(); }
};

TEST_F(GameServerTest, EchoesBodiesThatAreNotDemoRequests) {
    PolledClient client;
    ASSERT_TRUE(client.Connect(server.port()));
    // The bodies cover an id the server has no answer for, a single byte that is too short to hold
    // an id, and a large body of 20000 bytes.
    for (const Bytes& body : {Bytes{0x63, 0x00, 1, 2, 3}, Bytes{0x07}, Bytes(20000, 0xAB)}) {
        client.Send(body);
        NetworkEvent reply = client.Next();
        EXPECT_EQ(reply.code, Protocal::Message);
        EXPECT_EQ(reply.data, body);
    }
}

TEST_F(GameServerTest, AnswersALoginWithAGreeting) {
    PolledClient client;
    ASSERT_TRUE(client.Connect(server.port()));
    client.Send(Request(GameServer::kLogin, "小明abc"));
    NetworkEvent reply = client.Next();
    ASSERT_EQ(reply.code, Protocal::Message);
    DataBuffer body(reply.data);
    EXPECT_EQ(body.ReadUInt16(), GameServer::kLoginReply);
    // Once the id is read, length() is exactly the byte count of the greeting, which has no count
    // of its own.
    EXPECT_EQ(body.ReadString(static_cast<std::int32_t>(body.length())), "歡迎，小明abc！");
}

TEST_F(GameServerTest, SendsChatToEveryClient) {
    // Held by pointer so that each client stays at one address while the vector grows.
    std::vector<std::unique_ptr<PolledClient>> clients;
    for (int i = 0; i < 12; ++i) {
        clients.push_back(std::make_unique<PolledClient>());
        ASSERT_TRUE(clients.back()->Connect(server.port()));
    }
    // A client can be connected on its side before the server has registered it; chat sent before
    // all twelve are counted could miss some.
    ASSERT_TRUE(WaitFor([&] { return server.clientCount() == clients.size(); }));
    clients[3]->Send(Request(GameServer::kChat, "大家好"));
    for (auto& client : clients) {
        // The loop includes client 3, so the sender gets its own chat back, under the kChatMessage
        // id instead of kChat.
        NetworkEvent message = client->Next();
        ASSERT_EQ(message.code, Protocal::Message);
        EXPECT_EQ(message.data, Request(GameServer::kChatMessage, "大家好"));
    }
}

TEST_F(GameServerTest, SurvivesGarbageAndVanishingClients) {
    platform::LogCapture log;
    PolledClient steady;
    ASSERT_TRUE(steady.Connect(server.port()));
    {
        asio::io_context io;
        asio::ip::tcp::socket garbage(io), vanishing(io);
        garbage.connect({asio::ip::make_address("127.0.0.1"), server.port()});
        vanishing.connect({asio::ip::make_address("127.0.0.1"), server.port()});
        // Accepted by the kernel is not yet accepted by the server.
        ASSERT_TRUE(WaitFor([&] { return server.clientCount() == 3; }));
        Bytes bad = Plain({0xC0, 0x91, 0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF});  // a length below the header
        // Frames travel scrambled with the key, so the bad header must be too, or the server would
        // not decode the length as 2.
        Frame::Scramble(bad, kKey);
        asio::write(garbage, asio::buffer(bad));
        Bytes half = Frame::Encode(Bytes(100, 1), kKey);
        // The body alone is 100 bytes, so after 50 the server is still waiting for the rest when
        // the socket closes.
        asio::write(vanishing, asio::buffer(half.data(), 50));
        // Waiting inside the block matters: its end closes both sockets, and the garbage client
        // must be dropped for its frame, not for having left.
        ASSERT_TRUE(WaitFor([&] { return log.Contains("sent a bad frame"); }));
    }
    // The client count and the log lines need not change at the same moment, so both are awaited
    // together.
    ASSERT_TRUE(WaitFor([&] { return server.clientCount() == 1 && log.Count(" disconnected: ") == 2; }));
    // The capture began before the steady client connected, so its connection counts along with
    // the two raw ones.
    EXPECT_EQ(log.Count(" connected ("), 3u);
    EXPECT_EQ(log.Count(" disconnected: "), 2u);
    steady.Send(Bytes{0x42});
    EXPECT_EQ(steady.Next().data, Bytes{0x42});
}

TEST_F(GameServerTest, StopClosesTheClients) {
    PolledClient client;
    ASSERT_TRUE(client.Connect(server.port()));
    server.Stop();
    // Connect has already consumed the event for the successful connection, so the next one is the
    // loss of it.
    EXPECT_EQ(client.Next().code, Protocal::Exception);
}

// The server may queue at most 1 MiB per client here. Echoes to a client that never reads fill the
// socket buffers first and then that queue, until the server drops it.
TEST(GameServerLimitsTest, DropsAClientThatDoesNotReadItsEcho) {
    platform::LogCapture log;
    GameServer server({.host = "127.0.0.1", .port = 0, .xorKey = kKey, .maxQueuedBytes = 1 << 20});
    server.Start();
    PolledClient steady;
    ASSERT_TRUE(steady.Connect(server.port()));

    asio::io_context io;
    asio::ip::tcp::socket deaf(io);
    deaf.connect({asio::ip::make_address("127.0.0.1"), server.port()});
    // Each frame is slightly over 64 KiB, so the loop below gives up after at most 1024 writes.
    const Bytes echoed = Frame::Encode(Bytes(64 * 1024, 0x33), kKey);
    // Loopback socket buffers hold about 10 MiB; past that, only the server's
    // queue takes the echo. A server without a bound takes all 64 MiB.
    constexpr std::size_t kGiveUpAfter = 64u << 20;
    std::size_t sent = 0;
    // Writing with an error code turns the server's close into a value that ends the loop; the
    // throwing form would abort the test on the very outcome it wants.
    asio::error_code error;
    while (!error && sent < kGiveUpAfter) sent += asio::write(deaf, asio::buffer(echoed), error);
    EXPECT_TRUE(error) << "the server took " << sent << " bytes without dropping a client that never reads";
    EXPECT_TRUE(WaitFor([&] { return log.Contains("disconnected: does not read: "); }));
    // The steady client is the one left, and its echo below shows that the drop did not disturb
    // it.
    EXPECT_TRUE(WaitFor([&] { return server.clientCount() == 1; }));

    steady.Send(Bytes{0x42});
    EXPECT_EQ(steady.Next().data, Bytes{0x42});
}

// Fills the descriptor table of this process, leaving one free.
class DescriptorShortage {
public:
    // Opens /dev/null until the system refuses, then gives one descriptor back. The lowered limit
    // is not restored, so this belongs in a process that ends soon after.
    DescriptorShortage() {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        // Lowering only the soft limit needs no privilege, and 512 keeps the loop short; a limit
        // that is already smaller stays.
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 512);
        setrlimit(RLIMIT_NOFILE, &limit);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held_.push_back(fd);
        if (!held_.empty()) {
            ::close(held_.back());
            // The number just closed must leave the list, since the client socket may take it and
            // End would then close that socket.
            held_.pop_back();
        }
    }
    ~DescriptorShortage() { End(); }

    // True while at least one descriptor is held, so false after End.
    bool full() const { return !held_.empty(); }
    void End() {
        for (int fd : held_) ::close(fd);
        // Emptying the list makes the destructor's second call do nothing, when the same numbers
        // may already belong to others.
        held_.clear();
    }

private:
    std::vector<int> held_;
};

// Runs in a child process of its own: it exhausts that process's descriptors.
void AcceptThroughADescriptorShortage() {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);  // the parent shows the child's stderr, failures included
    platform::LogCapture log;
    GameServer server({.host = "127.0.0.1", .port = 0, .xorKey = kKey});
    server.Start();
    asio::io_context io;
    asio::ip::tcp::socket client(io);
    // Comes after the server and the io_context, which need descriptors themselves. The client
    // socket is not open yet and takes the last one in connect.
    DescriptorShortage shortage;
    ASSERT_TRUE(shortage.full());
    // Takes the last descriptor; the kernel completes the handshake, the
    // server has none left to accept it with.
    client.connect({asio::ip::make_address("127.0.0.1"), server.port()});
    // Two failures, not one, show that the server keeps trying.
    ASSERT_TRUE(WaitFor([&] { return log.Count("cannot accept a connection: ") >= 2; }));
    std::this_thread::sleep_for(1s);
    // Retries back off (10 ms doubling): about seven in this second, where a
    // loop that retries at once makes hundreds of thousands.
    const std::size_t attempts = log.Count("cannot accept a connection: ");
    // Waits of 10, 20, 40, 80, 160 and 320 ms add up to 630 ms, and the next 640 ms pass the
    // second, which gives about seven attempts. The limit of 20 leaves room for timing.
    ASSERT_LE(attempts, 20u);
    ASSERT_EQ(server.clientCount(), 0u);

    shortage.End();
    // The client does not connect again: its finished handshake was waiting in the kernel, and the
    // server now accepts it.
    ASSERT_TRUE(WaitFor([&] { return server.clientCount() == 1; }));
    ASSERT_TRUE(log.Contains("accepting connections again"));
    const Bytes body{0x63, 0x00, 7};
    asio::write(client, asio::buffer(Frame::Encode(body, kKey)));
    // An echo has the size of its request, so the header plus three bytes is the whole reply.
    Bytes reply(Frame::headerSize + body.size());
    asio::read(client, asio::buffer(reply));
    Frame::Scramble(reply, kKey);
    ASSERT_EQ(Bytes(reply.begin() + Frame::headerSize, reply.end()), body);
    // Ends the child at once, without destructors, and passes the result on as the exit code. A
    // failed ASSERT returns before this line, and the parent then fails because the child did not
    // exit by itself.
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

// Records what the server thread hands it; the test thread reads it under the lock.
class ScriptedHandler : public GameMessageHandler {
public:
    void OnConnect(GameSession& session) override { Note("connect " + std::to_string(session.id())); }
    // The text picks the reaction: "fail" throws, "bye" closes, "all" goes to everyone, and other
    // text comes back with "re:" in front. The note is taken first, so a message whose handling
    // throws is recorded too.
    void OnMessage(GameSession& session, std::span<const std::uint8_t> body) override {
        const std::string text(body.begin(), body.end());
        Note("message " + std::to_string(session.id()) + " " + text);
        if (text == "fail") throw platform::FormatError("cannot answer fail");
        if (text == "bye") return session.Close("asked to leave");
        if (text == "all") return session.Broadcast(body);
        session.Send(Text("re:" + text));
    }
    void OnDisconnect(GameSession& session) override { Note("disconnect " + std::to_string(session.id())); }

    // Returns a copy made under the lock, so the test can compare it while the server thread may
    // still add lines.
    std::vector<std::string> Seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    void Note(std::string line) {
        std::lock_guard lock(mutex_);
        seen_.push_back(std::move(line));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> seen_;
};

TEST(GameServerHandlerTest, AGivenHandlerAnswersAndItsFaultsLeaveTheConnectionOpen) {
    platform::LogCapture log;
    auto handler = std::make_shared<ScriptedHandler>();
    GameServer server{{.host = "127.0.0.1", .port = 0, .xorKey = kKey, .handler = handler}};
    server.Start();
    PolledClient first, second;
    ASSERT_TRUE(first.Connect(server.port()));
    // Waiting for the first client to be counted before the second connects fixes the ids the
    // expected list uses: first is 1, second is 2.
    ASSERT_TRUE(WaitFor([&] { return server.clientCount() == 1; }));
    ASSERT_TRUE(second.Connect(server.port()));
    ASSERT_TRUE(WaitFor([&] { return server.clientCount() == 2; }));

    first.Send(Text("fail"));
    first.Send(Text("ping"));
    // "fail" was sent first, so receiving this reply as the next event shows that the exception
    // produced no answer and left the connection open.
    EXPECT_EQ(first.Next().data, Text("re:ping"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "cannot answer fail"));

    second.Send(Text("all"));
    EXPECT_EQ(first.Next().data, Text("all"));
    EXPECT_EQ(second.Next().data, Text("all"));

    second.Send(Text("bye"));
    ASSERT_TRUE(WaitFor([&] { return server.clientCount() == 1; }));
    // Stop has to come before the list is read, because it causes the final "disconnect 1".
    server.Stop();
    EXPECT_EQ(handler->Seen(), (std::vector<std::string>{"connect 1", "connect 2", "message 1 fail", "message 1 ping",
                                                         "message 2 all", "message 2 bye", "disconnect 2",
                                                         "disconnect 1"}));
}

// Present when the undefined-behaviour sanitizer is linked in. Its vptr check
// opens a pipe to read an object's type safely; with no descriptor left it
// reports sound virtual calls as faults.
extern "C" [[gnu::weak]] void __ubsan_handle_dynamic_type_cache_miss_abort();

TEST(GameServerLimitsTest, BacksOffWhileOutOfDescriptorsAndAcceptsOnceTheyFreeUp) {
    if (&__ubsan_handle_dynamic_type_cache_miss_abort != nullptr) {
        GTEST_SKIP() << "the undefined-behaviour sanitizer cannot check virtual calls without free descriptors";
    }
    // This style runs the test program afresh for the child instead of only forking, so threads in
    // the parent cannot leave it in a half-copied state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(AcceptThroughADescriptorShortage(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quarnel::net
