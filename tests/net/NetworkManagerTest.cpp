/*
 * Drives a NetworkManager, attached to a scene object, against real loopback TCP peers and checks
 * which events reach a recording script host and which bytes cross the wire. The fixture installs
 * the configuration, empties the shared event queue and hands the manager its scripts and
 * reachability. Socket traffic and AddEvent calls feed that queue, and stepping the engine
 * delivers it to the scripts, so a test has to step frames before it looks at the deliveries. The
 * sockets run in real time, so tests poll or sleep briefly instead of counting on an exact frame.
 */
#include "NetTestSupport.h"

#include "net/FixedReachability.h"
#include "net/NetworkManager.h"
#include "net/Protocal.h"

#include "platform/config/AppConfig.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

#include <map>

#include <sys/socket.h>

namespace quarnel::net {
namespace {

using namespace testing;

// A loopback listener whose backlog is full, so further handshakes stay
// unanswered and a connection attempt to it hangs until its time-out.
class HangingListener {
public:
    HangingListener() : listener_(io_, asio::ip::tcp::v4()) {
        // Port 0 lets the system choose a free port, which port() then reads back from the bound
        // socket.
        listener_.bind({asio::ip::make_address("127.0.0.1"), 0});
        // Even with a backlog of 0 the kernel may still admit a connection, so the constructor
        // starts two fillers rather than one.
        listener_.listen(0);
        const auto endpoint = listener_.local_endpoint();
        for (int i = 0; i < 2; ++i) {
            fillers_.emplace_back(io_);
            fillers_.back().open(asio::ip::tcp::v4());
            // Has to come before the connect: a blocking connect that gets no answer would hang
            // this constructor.
            fillers_.back().non_blocking(true);
            // The plain call: a non-blocking connect that does not wait for the handshake.
            ::connect(fillers_.back().native_handle(), endpoint.data(), static_cast<socklen_t>(endpoint.size()));
        }
        // The connects return before their handshakes finish. Without this pause the test's own
        // attempt could still find room in the queue and succeed.
        std::this_thread::sleep_for(50ms);
    }

    std::uint16_t port() const { return listener_.local_endpoint().port(); }

private:
    // Declared first because the acceptor and the fillers are built on it; members are destroyed
    // in reverse order, so they are gone before it is.
    asio::io_context io_;
    asio::ip::tcp::acceptor listener_;
    std::vector<asio::ip::tcp::socket> fillers_;
};

// A network manager on a "GameManager" object, talking to raw loopback peers.
class NetworkManagerTest : public ::testing::Test {
protected:
    platform::Engine engine;
    std::shared_ptr<RecordingScripts> scripts = std::make_shared<RecordingScripts>();
    std::shared_ptr<FixedReachability> reachability = std::make_shared<FixedReachability>(true);
    // Not owned: the component belongs to the object created in SetUp, and this pointer is dead
    // once that object is destroyed.
    NetworkManager* manager = nullptr;
    RawServer server;

    void SetUp() override {
        // Set before the manager is created, because its socket client cannot be had without
        // socket_xor. The half-second time-out ties in with the tests below: one sleeps 700 ms to
        // outlast it, another expects at least 400 ms to pass.
        platform::AppConfig::SetCurrent(platform::AppConfig({{"socket_xor", kKey}, {"connect_timeout_s", 0.5}}));
        // The queue is reached through static calls and outlives a test, so events left by an
        // earlier one would otherwise be delivered first in this one.
        Drain(NetworkEventQueue::Process());
        manager = engine.scene().CreateObject("GameManager").AddComponent<NetworkManager>();
        manager->SetScripts(scripts);
        manager->SetReachability(reachability);
        engine.Step(0.016f);
    }

    // Searches the whole record, so an older delivery of the same code also satisfies it.
    // ConnectToServer clears the record for that reason.
    bool Delivered(int code) {
        return StepUntil(engine, [&] { return scripts->Got(code); });
    }

    // Goes through a full connection and then forgets its Connect event, so the codes a test
    // compares begin after the handshake. The checks are EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    RawPeer ConnectToServer() {
        manager->Connect("127.0.0.1", server.port());
        RawPeer peer = server.Accept();
        EXPECT_TRUE(Delivered(Protocal::Connect));
        EXPECT_TRUE(manager->socketClient().connected());
        scripts->deliveries.clear();
        return peer;
    }

    // Steps one frame once the client has bytes waiting.
    void StepWhenReadable() {
        // This wait steps no frames, so the bytes are still unread when it ends and the single
        // step below is the one that handles them.
        ASSERT_TRUE(WaitFor([&] { return manager->socketClient().canread(); }));
        engine.Step(0.016f);
    }

    // A few frames with nothing expected to happen.
    void StepIdle() {
        // Ten frames with 5 ms between them give loopback traffic at least 50 ms to show an
        // unwanted event.
        for (int i = 0; i < 10; ++i) {
            engine.Step(0.016f);
            std::this_thread::sleep_for(5ms);
        }
    }
};

TEST_F(NetworkManagerTest, AThreeByteBodyLeavesAsANineByteFrame) {
    RawPeer peer = ConnectToServer();
    manager->Send(Bytes{0x0A, 0x0B, 0x0C});
    Bytes wire = peer.Read(9);
    ASSERT_EQ(wire.size(), 9u);
    EXPECT_NE(wire[0], 0xC0);  // scrambled on the wire
    // Scrambling is an XOR with the key, so the same call also restores the plain bytes.
    Frame::Scramble(wire, kKey);
    // Two marker bytes, then a four-byte length, low byte first, that counts the header too: 6 + 3
    // = 9.
    EXPECT_EQ(wire, Plain({0xC0, 0x91, 0x09, 0x00, 0x00, 0x00, 0x0A, 0x0B, 0x0C}));
}

TEST_F(NetworkManagerTest, AnEmptyBodySendsNothing) {
    RawPeer peer = ConnectToServer();
    manager->Send(Bytes{});
    // This second message makes the silence visible: had the empty body left as a six-byte frame,
    // the seven bytes read below would begin with a length of 6 instead of 7.
    manager->Send(Bytes{0x01});
    Bytes wire = peer.Read(7);
    Frame::Scramble(wire, kKey);
    EXPECT_EQ(wire, Plain({0xC0, 0x91, 0x07, 0x00, 0x00, 0x00, 0x01}));
}

TEST_F(NetworkManagerTest, SendingWhileClosedIsLoggedOnly) {
    platform::LogCapture log;
    // The fixture never connects by itself, so the client is still closed here.
    manager->Send(Bytes{0x01});
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "client.connected----->>false"));
}

TEST_F(NetworkManagerTest, TwoFramesInOneReadGiveTwoEventsInTheSameFrame) {
    RawPeer peer = ConnectToServer();
    peer.Write(Concat(Frame::Encode(Text("one"), kKey), Frame::Encode(Text("two"), kKey)));
    StepWhenReadable();
    ASSERT_EQ(scripts->Codes(), (std::vector<int>{Protocal::Message, Protocal::Message}));
    EXPECT_EQ(scripts->deliveries[0].data, Text("one"));
    EXPECT_EQ(scripts->deliveries[1].data, Text("two"));
}

TEST_F(NetworkManagerTest, AFrameSplitInsideItsHeaderGivesOneEventAfterTheSecondRead) {
    RawPeer peer = ConnectToServer();
    Bytes frame = Frame::Encode(Text("split"), kKey);
    // Three bytes cover the markers and only the first length byte, so the client cannot know the
    // frame's size yet and has to keep them for the next read.
    peer.Write(Bytes(frame.begin(), frame.begin() + 3));
    StepWhenReadable();
    EXPECT_TRUE(scripts->deliveries.empty());
    peer.Write(Bytes(frame.begin() + 3, frame.end()));
    StepWhenReadable();
    ASSERT_EQ(scripts->Codes(), std::vector<int>{Protocal::Message});
    EXPECT_EQ(scripts->deliveries[0].data, Text("split"));
}

TEST_F(NetworkManagerTest, AnEmptyBodyFrameAtTheEndWaitsThenArrivesAsNil) {
    RawPeer peer = ConnectToServer();
    // A frame of exactly six bytes stays in the accumulator while nothing follows it; the next
    // frame's bytes release it, and then both arrive in one step.
    peer.WriteFrame({});
    StepWhenReadable();
    StepIdle();
    EXPECT_TRUE(scripts->deliveries.empty());
    peer.WriteFrame(Text("after"));
    StepWhenReadable();
    ASSERT_EQ(scripts->Codes(), (std::vector<int>{Protocal::Message, Protocal::Message}));
    EXPECT_EQ(scripts->deliveries[0].data, std::nullopt);
    EXPECT_EQ(scripts->deliveries[1].data, Text("after"));
}

TEST_F(NetworkManagerTest, AFrameLengthBelowSixClosesWithException) {
    RawPeer peer = ConnectToServer();
    platform::LogCapture log;
    // The length 3 is smaller than the six header bytes it has to include. The two bytes after the
    // header matter as well, since data that ends with a header is left waiting, as the empty-body
    // test shows.
    Bytes bad = Plain({0xC0, 0x91, 0x03, 0x00, 0x00, 0x00, 0x01, 0x02});
    Frame::Scramble(bad, kKey);
    peer.Write(bad);
    StepWhenReadable();
    EXPECT_EQ(scripts->Codes(), std::vector<int>{Protocal::Exception});
    EXPECT_FALSE(manager->socketClient().connected());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Connection was closed by the server:>"));
    EXPECT_TRUE(log.Contains("Distype:>Exception"));
    EXPECT_TRUE(peer.ClosedByClient());
}

TEST_F(NetworkManagerTest, AServerThatClosesOrResetsGivesException) {
    // Both rounds use the same manager, so the second also proves that it can connect again after
    // a lost connection. ConnectToServer clears the first round's Exception, which would otherwise
    // satisfy the second wait.
    for (bool reset : {false, true}) {
        RawPeer peer = ConnectToServer();
        platform::LogCapture log;
        if (reset) {
            // Bytes the peer never reads turn its close into a reset.
            manager->Send(Bytes{1});
            // The byte must have arrived before the peer closes; with nothing unread, the close
            // would be an ordinary one.
            ASSERT_TRUE(WaitFor([&] { return peer.Available() > 0; }));
        }
        peer.Close();
        ASSERT_TRUE(Delivered(Protocal::Exception)) << "reset " << reset;
        EXPECT_FALSE(manager->socketClient().connected());
        EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Connection was closed by the server:>"));
    }
}

TEST_F(NetworkManagerTest, EventsFromWorkerThreadsArriveOnTheMainThreadInPostingOrder) {
    constexpr int kThreads = 4;
    constexpr int kEach = 300;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                // The body holds the thread number and the counter in two bytes, since 299 does
                // not fit in one: 299 becomes 1 and 43, and (1 << 8) | 43 gives 299 again.
                NetworkManager::AddEvent(Protocal::Message, Plain({t, i >> 8, i & 0xFF}));
            }
        });
    }
    for (auto& worker : workers) worker.join();
    // Posted after all workers have joined, so it must come out last.
    NetworkManager::AddEvent(Protocal::Disconnect, {});
    engine.Step(0.016f);
    // One step has to deliver the whole backlog: 4 * 300 + 1 = 1201 events.
    ASSERT_EQ(scripts->deliveries.size(), std::size_t{kThreads * kEach + 1});
    std::map<int, int> next;
    for (std::size_t i = 0; i + 1 < scripts->deliveries.size(); ++i) {
        const auto& d = scripts->deliveries[i];
        ASSERT_TRUE(d.data);
        EXPECT_EQ(d.thread, std::this_thread::get_id());
        int thread = (*d.data)[0];
        // Threads may interleave freely; only the order within each thread is fixed. A missing map
        // entry starts at 0, which is each thread's first counter.
        EXPECT_EQ(((*d.data)[1] << 8) | (*d.data)[2], next[thread]++);
    }
    EXPECT_EQ(scripts->deliveries.back().code, Protocal::Disconnect);
}

TEST_F(NetworkManagerTest, DisconnectPostsNothing) {
    RawPeer peer = ConnectToServer();
    manager->Disconnect();
    EXPECT_FALSE(manager->socketClient().connected());
    EXPECT_TRUE(peer.ClosedByClient());
    // Also in the middle of a connection attempt, and its time-out passes quietly.
    HangingListener hanging;
    manager->Connect("127.0.0.1", hanging.port());
    manager->Disconnect();
    // Longer than the 500 ms time-out, so a timer left over from the abandoned attempt would have
    // fired by now.
    std::this_thread::sleep_for(700ms);
    StepIdle();
    EXPECT_EQ(scripts->Codes(), std::vector<int>{});
    // Looks in the queue as well, to catch an event that was posted but not yet delivered.
    EXPECT_TRUE(NetworkEventQueue::Process().empty());
}

TEST_F(NetworkManagerTest, EventsWaitInTheQueueUntilOnSocketExists) {
    manager->SetScripts(nullptr);
    NetworkManager::AddEvent(Protocal::Disconnect, {});
    manager->Connect("127.0.0.1", server.port());
    RawPeer peer = server.Accept();
    // Asks the socket directly, because without scripts the Connect event cannot be delivered.
    ASSERT_TRUE(WaitFor([&] { return manager->socketClient().connected(); }));
    peer.WriteFrame(Text("early"));
    StepWhenReadable();
    StepIdle();
    scripts->ready = false;  // a script host without Network.OnSocket yet
    manager->SetScripts(scripts);
    StepIdle();
    EXPECT_TRUE(scripts->deliveries.empty());

    scripts->ready = true;
    engine.Step(0.016f);
    // Three sources, an AddEvent call, the connection and a received frame, share one queue and
    // keep their order through all the idle frames.
    EXPECT_EQ(scripts->Codes(), (std::vector<int>{Protocal::Disconnect, Protocal::Connect, Protocal::Message}));
    EXPECT_EQ(scripts->deliveries[2].data, Text("early"));
}

TEST_F(NetworkManagerTest, AScriptErrorIsLoggedAndDeliveryGoesOn) {
    platform::LogCapture log;
    scripts->onSocket = [&](int code) {
        if (code == Protocal::Connect) {
            NetworkManager::AddEvent(Protocal::Internet, {});  // posted during delivery: next frame
            throw std::runtime_error("attempt to index a nil value");
        }
    };
    NetworkManager::AddEvent(Protocal::Connect, {});
    NetworkManager::AddEvent(Protocal::Disconnect, {});
    engine.Step(0.016f);
    // Connect is recorded although its handler threw, and Disconnect still follows in the same
    // frame. Internet is absent because it was posted while this batch was being delivered.
    EXPECT_EQ(scripts->Codes(), (std::vector<int>{Protocal::Connect, Protocal::Disconnect}));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "attempt to index a nil value"));
    engine.Step(0.016f);
    EXPECT_EQ(scripts->Codes().back(), Protocal::Internet);
}

TEST_F(NetworkManagerTest, ARefusedConnectionGivesException) {
    platform::LogCapture log;
    manager->Connect("127.0.0.1", ClosedPort());
    ASSERT_TRUE(Delivered(Protocal::Exception));
    EXPECT_EQ(scripts->Codes(), std::vector<int>{Protocal::Exception});
    EXPECT_FALSE(manager->socketClient().connected());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "ConnectServer failed:>"));
}

TEST_F(NetworkManagerTest, AConnectionAttemptThatHangsTimesOutWithException) {
    HangingListener hanging;
    auto started = std::chrono::steady_clock::now();
    manager->Connect("127.0.0.1", hanging.port());
    // Stops at the first event of any kind, so a wrong code fails the comparison below instead of
    // running out the wait.
    ASSERT_TRUE(StepUntil(engine, [&] { return !scripts->deliveries.empty(); }));
    EXPECT_EQ(scripts->Codes(), std::vector<int>{Protocal::Exception});
    // The lower bound tells a real time-out from an immediate refusal, with 100 ms of slack under
    // the configured 500.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 400ms);
}

TEST_F(NetworkManagerTest, LosingReachabilityWhileConnectedGivesInternetOnce) {
    RawPeer peer = ConnectToServer();
    reachability->Set(false);
    StepIdle();
    // The idle frames ran with reachability still lost, so an event repeated on every frame would
    // show up here.
    EXPECT_EQ(scripts->Codes(), std::vector<int>{Protocal::Internet});
    EXPECT_FALSE(manager->socketClient().connected());
    EXPECT_TRUE(peer.ClosedByClient());
}

TEST_F(NetworkManagerTest, ConnectingWithoutReachabilityGivesInternetAndNoSocket) {
    reachability->Set(false);
    manager->Connect("127.0.0.1", server.port());
    StepIdle();
    EXPECT_EQ(scripts->Codes(), std::vector<int>{Protocal::Internet});
    EXPECT_FALSE(manager->socketClient().connected());
}

TEST_F(NetworkManagerTest, ReconnectingClosesTheOldSocketAndDropsItsPartialFrame) {
    RawPeer first = ConnectToServer();
    Bytes frame = Frame::Encode(Text("stale"), kKey);
    // Eight of the eleven bytes: the full header and "st". If they survived the reconnect, the
    // first three bytes of the next frame would be taken for the rest of this body.
    first.Write(Bytes(frame.begin(), frame.begin() + 8));
    StepWhenReadable();
    RawPeer second = ConnectToServer();
    EXPECT_TRUE(first.ClosedByClient());
    second.WriteFrame(Text("fresh"));
    StepWhenReadable();
    ASSERT_EQ(scripts->Codes(), std::vector<int>{Protocal::Message});
    EXPECT_EQ(scripts->deliveries[0].data, Text("fresh"));
}

TEST_F(NetworkManagerTest, AnUnusableAddressIsLoggedWithoutAnEvent) {
    platform::LogCapture log;
    // Above 65535, the highest port. Cut to 16 bits it would become 4464, so the number has to be
    // checked before it is narrowed.
    manager->Connect("127.0.0.1", 70000);
    StepIdle();
    EXPECT_TRUE(scripts->deliveries.empty());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "port 70000 is out of range"));
}

TEST_F(NetworkManagerTest, StartUnloadAndDestroyReachTheScriptsAndTheLog) {
    manager->OnInit();
    manager->Unload();
    EXPECT_EQ(scripts->calls, (std::vector<std::string>{"Start", "Unload"}));
    RawPeer peer = ConnectToServer();
    platform::LogCapture log;
    // After the next step the manager pointer must not be used, so the checks go through the log
    // and the peer.
    engine.Destroy(*manager->gameObject());
    engine.Step(0.016f);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "~NetworkManager was destroy"));
    EXPECT_TRUE(peer.ClosedByClient());
}

// Uses no fixture, since SetUp would install a key. Constructing the manager succeeds without one;
// the error comes when the socket client is asked for.
TEST(NetworkManagerConfig, TheScrambleKeyIsRequired) {
    platform::AppConfig::SetCurrent(platform::AppConfig(nlohmann::json::object()));
    NetworkManager manager;
    EXPECT_THROW(manager.socketClient(), platform::ConfigError);
}

}  // namespace
}  // namespace quarnel::net
