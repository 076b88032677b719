// Random streams in random chunks through SocketClient::OnReceive. Besides
// "no crash, no read out of bounds", every message handed out must be the
// next frame of the unscrambled stream, and a bad length must stop the cut.
#include "net/FixedReachability.h"
#include "net/Frame.h"
#include "net/SocketClient.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

using namespace quarnel::net;

namespace {

constexpr std::uint8_t kKey = 0xA7;

SocketClient& Client(NetworkEventQueue& queue) {
    static SocketClient client(SocketSettings{kKey, std::chrono::milliseconds(1000)},
                               std::make_shared<FixedReachability>(), queue);
    return client;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NetworkEventQueue queue;
    SocketClient& client = Client(queue);
    client.OnRegister();
    if (size < 1) return 0;
    // The first byte seeds the chunk sizes; the rest is the scrambled stream.
    unsigned seed = data[0];
    const std::uint8_t* stream = data + 1;
    std::size_t length = size - 1;
    std::size_t offset = 0;
    std::size_t matched = 0;  // unscrambled stream bytes accounted for by messages
    bool failed = false;
    while (offset < length && !failed) {
        seed = seed * 1103515245u + 12345u;
        std::size_t chunk = std::min<std::size_t>(length - offset, 1 + (seed >> 16) % 64);
        try {
            client.OnReceive(stream + offset, chunk);
        } catch (const std::exception&) {
            failed = true;
        }
        offset += chunk;
        std::deque<NetworkEvent> events;
        queue.MoveAllTo(events);
        for (const NetworkEvent& event : events) {
            Check(matched + Frame::headerSize + event.data.size() <= offset);
            std::uint32_t announced = 0;
            for (int i = 0; i < 4; ++i) announced |= std::uint32_t(stream[matched + 2 + i] ^ kKey) << (8 * i);
            Check(announced == event.data.size() + Frame::headerSize);
            for (std::size_t i = 0; i < event.data.size(); ++i) {
                Check(event.data[i] == (stream[matched + Frame::headerSize + i] ^ kKey));
            }
            matched += Frame::headerSize + event.data.size();
        }
    }
    client.Close();
    return 0;
}
