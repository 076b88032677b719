// Thousands of connections against the sample game server, among them clients
// that drop mid-frame, stop reading and send garbage lengths.
#include "NetTestSupport.h"

#include "net/GameServer.h"
#include "net/Protocal.h"

#include "platform/MemoryUse.h"
#include "platform/core/Log.h"

#include <asio/socket_base.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <random>

namespace quarnel::net {
namespace {

using namespace testing;
using quarnel::testing::LiveHeapBytes;
using quarnel::testing::PeakResidentKiB;

enum class Peer { WellBehaved, DropsMidFrame, Stalls, SendsGarbage };

constexpr int kCycles = 2000;
constexpr int kWarmUpCycles = 200;
// Half-sent frames kept open at once, so the others are served beside them.
constexpr std::size_t kOpenDroppers = 8;
constexpr std::size_t kQueueLimit = 64 * 1024;
// A stalled client is given up on (and the test fails) past this many bytes.
constexpr std::size_t kStallGiveUp = 64u << 20;
// A session or client leaked per cycle costs several KiB; one KiB per cycle
// after the warm-up leaves room for caches that settle late.
constexpr std::size_t kGrowthPerCycle = 1024;

struct SoakTally {
    std::map<Peer, int> cycles;
    int echoesChecked = 0;
    int echoesLost = 0;
    int garbageKept = 0;
    int stallsKept = 0;
    std::size_t stalledBytes = 0;
};

Peer PickPeer(std::mt19937& random) {
    const int roll = static_cast<int>(random() % 100);
    if (roll < 70) return Peer::WellBehaved;
    if (roll < 82) return Peer::DropsMidFrame;
    if (roll < 90) return Peer::Stalls;
    return Peer::SendsGarbage;
}

// An echoed body: its id (first two bytes) is never a login or a chat.
Bytes EchoBody(std::mt19937& random) {
    Bytes body(1 + random() % 20000);
    for (auto& byte : body) byte = static_cast<std::uint8_t>(random());
    body[0] = 0x63;
    return body;
}

class GameServerSoakTest : public ::testing::Test {
protected:
    platform::LogCapture log;
    GameServer server{{.host = "127.0.0.1", .port = 0, .xorKey = kKey, .maxQueuedBytes = kQueueLimit}};
    asio::io_context io;
    std::mt19937 random{20240611};
    SoakTally tally;
    std::deque<asio::ip::tcp::socket> droppers;

    void SetUp() override { server.Start(); }

    asio::ip::tcp::socket Connect() {
        asio::ip::tcp::socket socket(io);
        socket.connect({asio::ip::make_address("127.0.0.1"), server.port()});
        return socket;
    }

    // Sends a few bodies and a last one; every echo must come back once, in
    // order, before the last one's.
    void RunWellBehaved() {
        PolledClient client;
        if (!client.Connect(server.port())) {
            ++tally.echoesLost;
            return;
        }
        std::vector<Bytes> bodies(1 + random() % 4);
        for (auto& body : bodies) body = EchoBody(random);
        for (const auto& body : bodies) client.Send(body);
        for (const auto& body : bodies) {
            NetworkEvent reply = client.Next();
            ++tally.echoesChecked;
            if (reply.code != Protocal::Message || reply.data != body) ++tally.echoesLost;
        }
    }

    // Half a frame, then the connection is left open while later cycles run;
    // the oldest is closed, every other one with a reset.
    void RunDropper() {
        asio::ip::tcp::socket socket = Connect();
        const Bytes frame = Frame::Encode(EchoBody(random), kKey);
        asio::write(socket, asio::buffer(frame.data(), 1 + random() % (frame.size() - 1)));
        droppers.push_back(std::move(socket));
        if (droppers.size() > kOpenDroppers) CloseOldestDropper();
    }

    void CloseOldestDropper() {
        asio::ip::tcp::socket& oldest = droppers.front();
        if (random() % 2 == 0) oldest.set_option(asio::socket_base::linger(true, 0));
        oldest.close();
        droppers.pop_front();
    }

    // Sends echo requests and never reads; the server must drop it once its
    // queue passes the limit, which ends the writes with an error.
    void RunStaller() {
        asio::ip::tcp::socket socket(io);
        socket.open(asio::ip::tcp::v4());
        socket.set_option(asio::socket_base::receive_buffer_size(4096));
        socket.connect({asio::ip::make_address("127.0.0.1"), server.port()});
        const Bytes frame = Frame::Encode(Bytes(16 * 1024, 0x63), kKey);
        std::size_t sent = 0;
        asio::error_code error;
        while (!error && sent < kStallGiveUp) sent += asio::write(socket, asio::buffer(frame), error);
        tally.stalledBytes += sent;
        if (!error) ++tally.stallsKept;
    }

    // A frame length below the header: the server must close the connection.
    void RunGarbage() {
        asio::ip::tcp::socket socket = Connect();
        Bytes header = GarbageHeader();
        Frame::Scramble(header, kKey);
        asio::write(socket, asio::buffer(header));
        socket.non_blocking(true);
        const bool closed = WaitFor([&] {
            std::uint8_t byte;
            asio::error_code error;
            socket.read_some(asio::buffer(&byte, 1), error);
            return error && error != asio::error::would_block;
        });
        if (!closed) ++tally.garbageKept;
    }

    Bytes GarbageHeader() {
        const auto length = static_cast<std::int32_t>(random() % 2 == 0 ? random() % Frame::headerSize
                                                                         : -static_cast<std::int32_t>(random() >> 1));
        Bytes header = Plain({0xC0, 0x91});
        for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<std::uint8_t>(length >> shift));
        header.push_back(static_cast<std::uint8_t>(random()));
        return header;
    }

    void RunCycle() {
        const Peer peer = PickPeer(random);
        ++tally.cycles[peer];
        switch (peer) {
            case Peer::WellBehaved: return RunWellBehaved();
            case Peer::DropsMidFrame: return RunDropper();
            case Peer::Stalls: return RunStaller();
            case Peer::SendsGarbage: return RunGarbage();
        }
    }
};

TEST_F(GameServerSoakTest, ServesEveryWellBehavedClientWhileOthersDropStallAndSendGarbage) {
    std::size_t droppedForStalling = 0, droppedForGarbage = 0, warmHeap = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        if (cycle == kWarmUpCycles) warmHeap = LiveHeapBytes();
        RunCycle();
        droppedForStalling += log.Count("disconnected: does not read: ");
        droppedForGarbage += log.Count("disconnected: sent a bad frame: ");
        log.Clear();
    }
    const std::size_t endHeap = LiveHeapBytes();
    while (!droppers.empty()) CloseOldestDropper();
    ASSERT_TRUE(WaitFor([&] { return server.clientCount() == 0; })) << server.clientCount() << " still open";

    const NetworkEvent lastEcho = [&] {
        PolledClient client;
        EXPECT_TRUE(client.Connect(server.port()));
        client.Send(Bytes{0x63, 0x00, 0x01});
        return client.Next();
    }();
    EXPECT_EQ(lastEcho.data, (Bytes{0x63, 0x00, 0x01})) << "the server no longer serves";

    const long growth = static_cast<long>(endHeap) - static_cast<long>(warmHeap);
    std::printf("game server soak: %d cycles: %d well-behaved (%d echoes), %d dropped mid-frame, %d stalled "
                "(%zu KiB sent before the drop, on average), %d sent garbage; server dropped %zu for not reading, "
                "%zu for bad frames; echoes lost: %d; live heap after warm-up %zu KiB, growth %ld KiB; "
                "peak resident %zu KiB\n",
                kCycles, tally.cycles[Peer::WellBehaved], tally.echoesChecked, tally.cycles[Peer::DropsMidFrame],
                tally.cycles[Peer::Stalls],
                tally.stalledBytes / 1024 / static_cast<std::size_t>(std::max(1, tally.cycles[Peer::Stalls])),
                tally.cycles[Peer::SendsGarbage], droppedForStalling, droppedForGarbage, tally.echoesLost,
                warmHeap / 1024, growth / 1024, PeakResidentKiB());
    EXPECT_EQ(tally.echoesLost, 0);
    EXPECT_EQ(tally.stallsKept, 0) << "a client that never reads was kept past " << kStallGiveUp << " bytes";
    EXPECT_EQ(tally.garbageKept, 0) << "a client that sent a length below the header was kept";
    EXPECT_EQ(droppedForStalling, static_cast<std::size_t>(tally.cycles[Peer::Stalls]));
    EXPECT_EQ(droppedForGarbage, static_cast<std::size_t>(tally.cycles[Peer::SendsGarbage]));
    EXPECT_LT(growth, static_cast<long>(kGrowthPerCycle * (kCycles - kWarmUpCycles)));
}

}  // namespace
}  // namespace quarnel::net
