// Loopback echo round trips through the socket client and the sample game
// server: send one body, poll until it comes back. Compared with the same
// round trip over a plain blocking Asio socket talking to the same server.
#include "net/FixedReachability.h"
#include "net/Frame.h"
#include "net/GameServer.h"
#include "net/SocketClient.h"

#include "platform/core/Log.h"

#include <asio/connect.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <benchmark/benchmark.h>

#include <deque>
#include <thread>

namespace {

using namespace quarnel::net;

// The server and both kinds of client have to be given the same key.
constexpr std::uint8_t kKey = 0x3C;

void BM_EchoRoundTrip(benchmark::State& state) {
    quarnel::platform::Log::SetConsoleEnabled(false);
    // Port 0 lets the system pick a free port; the actual one is read from the server after Start.
    GameServer server({.host = "127.0.0.1", .port = 0, .xorKey = kKey});
    server.Start();
    NetworkEventQueue queue;
    SocketClient client(SocketSettings{kKey, std::chrono::milliseconds(2000)}, std::make_shared<FixedReachability>(),
                        queue);
    client.OnRegister();
    client.ConnectServer("127.0.0.1", server.port());
    while (!client.connected()) std::this_thread::yield();
    std::deque<NetworkEvent> events;
    // The timed loop takes any event as the reply, so events queued while connecting are removed
    // first.
    queue.MoveAllTo(events);
    std::vector<std::uint8_t> body(58, 0x22);
    for (auto _ : state) {
        client.WriteMessage(body);
        events.clear();
        // Polls without sleeping, so the measured time includes the client's own read and queue
        // handling but no timer delay.
        while (events.empty()) {
            client.OnRead();
            queue.MoveAllTo(events);
        }
    }
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall-clock time is used because much of a round trip is spent outside this thread, where its CPU
// time would not show it.
BENCHMARK(BM_EchoRoundTrip)->UseRealTime();

void BM_PlainSocketRoundTrip(benchmark::State& state) {
    quarnel::platform::Log::SetConsoleEnabled(false);
    GameServer server({.host = "127.0.0.1", .port = 0, .xorKey = kKey});
    server.Start();
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), server.port()});
    // Turns off Nagle's algorithm, so a small frame is sent at once instead of being held back to
    // be merged with later data.
    socket.set_option(asio::ip::tcp::no_delay(true));
    auto frame = Frame::Encode(std::vector<std::uint8_t>(58, 0x22), kKey);
    // The echo is expected to be as long as the frame sent, and the blocking read returns only
    // once this buffer is full. The body has 58 bytes as in the client benchmark, so both send the
    // same payload.
    std::vector<std::uint8_t> reply(frame.size());
    for (auto _ : state) {
        asio::write(socket, asio::buffer(frame));
        asio::read(socket, asio::buffer(reply));
    }
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainSocketRoundTrip)->UseRealTime();

}  // namespace
