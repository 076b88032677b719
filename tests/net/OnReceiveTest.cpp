/*
 * Feeds scrambled bytes straight into SocketClient::OnReceive, with no connection, and checks the
 * messages that land in the event queue. The client keeps incomplete data between calls, so a
 * result depends on everything received since the last Close. OnRegister has to run before the
 * first bytes, which the fixture does in SetUp.
 */
#include "NetTestSupport.h"

#include "net/FixedReachability.h"
#include "net/Protocal.h"
#include "net/SocketClient.h"

#include "platform/core/Error.h"

#include <gtest/gtest.h>

namespace quarnel::net {
namespace {

using namespace testing;

// OnReceive on its own: the bytes as the socket would hand them over.
class OnReceive : public ::testing::Test {
protected:
    // Declared before the client, which posts into it and so must not outlive it.
    NetworkEventQueue queue;
    SocketClient client{SocketSettings{kKey, 1000ms}, std::make_shared<FixedReachability>(), queue};

    void SetUp() override { client.OnRegister(); }

    void Receive(const Bytes& scrambled) { client.OnReceive(scrambled.data(), scrambled.size()); }

    // Empties the queue, so each call returns just the messages since the previous one.
    std::vector<Bytes> Bodies() {
        std::vector<Bytes> bodies;
        for (auto& event : Drain(queue)) {
            EXPECT_EQ(event.code, Protocal::Message);
            bodies.emplace_back(event.data.begin(), event.data.end());
        }
        return bodies;
    }
};

TEST_F(OnReceive, EveryChunkingOfAStreamGivesTheSameMessages) {
    // The 300-byte body makes a frame length of 306, which needs a second length byte (0x32,
    // 0x01). The last body must not be empty, or its frame would stay waiting.
    const std::vector<Bytes> sent = {Text("first"), Bytes{}, Text("x"), Bytes(300, 0xEE), Text("last")};
    Bytes stream;
    for (const auto& body : sent) stream = Concat(stream, Frame::Encode(body, kKey));
    // Every single cut and a few double cuts, inside headers and bodies alike.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        // The middle chunk is empty, a single byte, or a header's length plus one.
        for (std::size_t second : {cut, cut + 1, cut + 7}) {
            // Near the end cut + 7 would run past the stream.
            second = std::min(second, stream.size());
            Receive(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut)));
            Receive(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(cut),
                          stream.begin() + static_cast<std::ptrdiff_t>(second)));
            Receive(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(second), stream.end()));
            // Nothing is left over: the last frame has a body, so it is cut too.
            ASSERT_EQ(Bodies(), sent) << "cuts at " << cut << " and " << second;
        }
    }
}

TEST_F(OnReceive, AnEmptyBodyFrameEndingTheDataWaitsForMore) {
    Receive(Frame::Encode({}, kKey));
    EXPECT_TRUE(Bodies().empty());
    Receive(Frame::Encode(Text("next"), kKey));
    EXPECT_EQ(Bodies(), (std::vector<Bytes>{Bytes{}, Text("next")}));
}

TEST_F(OnReceive, MarkersAreNotChecked) {
    Bytes frame = Frame::Encode(Text("ok"), kKey);
    // Changed after scrambling, and only in the two marker bytes, so the length in bytes 2 to 5
    // still reads correctly.
    frame[0] = 0x00;
    frame[1] = 0xFF;
    Receive(frame);
    EXPECT_EQ(Bodies(), std::vector<Bytes>{Text("ok")});
}

TEST_F(OnReceive, AFrameLengthBelowTheHeaderIsAnErrorAfterTheGoodFrames) {
    Bytes bad = Plain({0xC0, 0x91, 0x05, 0x00, 0x00, 0x00, 0x01, 0x02});
    Frame::Scramble(bad, kKey);
    // The good frame is cut and queued before the bad length, 5 against a minimum of 6, throws,
    // and it stays in the queue.
    EXPECT_THROW(Receive(Concat(Frame::Encode(Text("good"), kKey), bad)), platform::FormatError);
    EXPECT_EQ(Bodies(), std::vector<Bytes>{Text("good")});
}

TEST_F(OnReceive, ANewConnectionStartsWithAnEmptyAccumulator) {
    Bytes frame = Frame::Encode(Text("whole"), kKey);
    // Stops halfway through the length. If Close kept these bytes, the length would be read as 0B
    // 00 C0 91, two bytes from each frame, and no message would come out.
    Receive(Bytes(frame.begin(), frame.begin() + 4));
    client.Close();
    Receive(frame);
    EXPECT_EQ(Bodies(), std::vector<Bytes>{Text("whole")});
}

// Uses no fixture, because SetUp would already have registered the client.
TEST(OnReceiveUnregistered, NeedsOnRegister) {
    NetworkEventQueue queue;
    SocketClient client{SocketSettings{kKey, 1000ms}, std::make_shared<FixedReachability>(), queue};
    Bytes frame = Frame::Encode(Text("x"), kKey);
    EXPECT_THROW(client.OnReceive(frame.data(), frame.size()), platform::StateError);
}

}  // namespace
}  // namespace quarnel::net
