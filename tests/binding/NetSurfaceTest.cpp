/*
 * Checks how scripts use the network layer: byte buffers in memory and on a file, socket messages
 * forwarded to a Lua function, and the network manager's calls and event queue. Buffers are
 * written on one side and read back from their bytes, so order and width of the fields must match.
 * Tests that need the script host from other code register it with the Facade as "LuaManager" and
 * remove it themselves.
 */
#include "script/ScriptFixture.h"

#include "boot/SocketCommand.h"
#include "framework/Facade.h"
#include "framework/Message.h"
#include "net/DataBuffer.h"
#include "net/NetworkEventQueue.h"
#include "net/NetworkManager.h"
#include "platform/config/AppConfig.h"

#include <fstream>
#include <iterator>

namespace quarnel::test {
namespace {

using net::NetworkEventQueue;

using namespace std::string_literals;

class NetSurfaceTest : public ScriptFixture {
protected:
    // Receives what is moved out of the process queue, first to discard old events and then to
    // inspect the new one.
    std::deque<net::NetworkEvent> drained;

    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
    }
};

TEST_F(NetSurfaceTest, DataBufferRoundTripFromScripts) {
    // The reads must follow the order of the writes, as the buffer holds no type marks. ReadString
    // takes a byte count, 4 for two Big5 characters. After ReadBuffer nothing is left, so length
    // is 0 and one more ReadInt32 gives 0 rather than an error. Int64 values travel as decimal
    // strings.
    Run(R"(
        local w = Quarnel.DataBuffer.New()
        w:WriteBoolean(true)
        w:WriteByte(200)
        w:WriteUInt16(65000)
        w:WriteUInt32(4000000000)
        w:WriteInt32(-5)
        w:WriteInt64('-9000000000123')
        w:WriteFloat(1.5)
        w:WriteString('中文')
        w:WriteBuffer('ab\0c')
        bytes = w:ToBytes()
        local r = Quarnel.DataBuffer.New(bytes)
        read = table.concat({tostring(r:ReadBoolean()), r:ReadByte(), r:ReadUInt16(), r:ReadUInt32(), r:ReadInt32(),
                             r:ReadInt64(), r:ReadFloat(), r:ReadString(4), r:ReadBuffer(), r.length,
                             r:ReadInt32()}, ',')
    )");
    // The s suffix keeps the whole literal; as a plain C string it would end at the zero byte
    // inside "ab\0c".
    EXPECT_EQ(Eval("read"), "true,200,65000,4000000000,-5,-9000000000123,1.5,中文,ab\0c,0,0"s);
    // The fields before the string take 1 + 1 + 2 + 4 + 4 + 8 + 4 = 24 bytes, so it starts at byte
    // 25, counting from 1.
    EXPECT_EQ(Eval("bytes:sub(25, 28)"), "\xA4\xA4\xA4\xE5");  // Big5, no length prefix
    // Lua's \164 is a decimal escape for 0xA4, so the two bytes are the first character written
    // above.
    EXPECT_EQ(Eval("Quarnel.LuaHelper.BytesToString(Quarnel.DataBuffer.BIG5Encoding, '\\164\\164')"), "中");
    EXPECT_EQ(Eval("Quarnel.DataBuffer.UnicodeEncoding.CodePage"), "1200");
    EXPECT_NE(Eval("select(2, pcall(function() Quarnel.DataBuffer.New():WriteInt64('12x') end))").find("12x"),
              std::string::npos);
    EXPECT_EQ(Eval("Quarnel.DataBuffer.New(nil).length"), "0");
}

// The third constructor: a file name and whether to write it.
TEST_F(NetSurfaceTest, DataBufferOnAFileFromScripts) {
    const std::filesystem::path file = root / "buffer.bin";
    Run("path = '" + file.string() + "'");
    Run(R"(
        local w = Quarnel.DataBuffer.New(path, true)
        w:WriteInt32(258)
        w:WriteByte(9)
        w:Close()
    )");
    std::ifstream in(file, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // 258 is 0x0102, so its two low bytes differ and show the byte order.
    EXPECT_EQ(written, "\x02\x01\x00\x00\x09"s) << "little-endian Int32, then the byte";
    EXPECT_EQ(Eval("Quarnel.DataBuffer.New(path, false).length"), "0") << "a reader does not open the file";
}

TEST_F(NetSurfaceTest, SocketBodyReachesScriptsAsBuffer) {
    // ForwardSocketBody is handed no host, only the names of a Lua table and function, so the host
    // has to be registered before the call.
    Facade::AddManager("LuaManager", host);
    Run("Network = { OnSocket = function(code, buffer) got = code .. ':' .. buffer:ReadInt32() end }");
    auto buffer = std::make_shared<net::DataBuffer>();
    buffer->WriteInt32(1234);
    auto reader = std::make_shared<net::DataBuffer>(buffer->ToBytes());
    ForwardSocketBody(Message("DispatchMessage", SocketMessageBody{7, reader}), "Network", "OnSocket");
    Facade::RemoveManager("LuaManager");
    EXPECT_EQ(Eval("got"), "7:1234");
}

TEST_F(NetSurfaceTest, TheNetworkManagerCallsNetworkFunctionsAndTakesNilBodies) {
    platform::AppConfig::SetCurrent(platform::AppConfig::FromText(R"({"socket_xor": 90})"));
    Facade::AddManager("LuaManager", host);
    Facade::AddManager<net::NetworkManager>("NetworkManager");
    // The queue is reached through a static function and may hold events from elsewhere; emptying
    // it lets the size check below count only the script's event.
    NetworkEventQueue::Process().MoveAllTo(drained);
    drained.clear();
    // CallMethod gathers the function's results in a table, here 'xy' and 7. A name that Network
    // lacks gives an empty table, and Send(nil) must not raise an error.
    Run(R"(
        Network = { Join = function(a, b) return a .. b, 7 end }
        local manager = Quarnel.LuaHelper.GetNetManager()
        local results = manager:CallMethod('Join', 'x', 'y')
        joined, seven = results[1], results[2]
        missing = #manager:CallMethod('Absent')
        manager:Send(nil)
        Quarnel.NetworkManager.AddEvent(105, nil)
    )");
    EXPECT_EQ(Eval("joined .. ',' .. seven .. ',' .. missing"), "xy,7,0");
    NetworkEventQueue::Process().MoveAllTo(drained);
    // An assertion, because front() on an empty deque is undefined.
    ASSERT_EQ(drained.size(), 1u);
    EXPECT_EQ(drained.front().code, 105);
    EXPECT_TRUE(drained.front().data.empty()) << "delivered to OnSocket as nil";
    // The network manager goes first, while the "LuaManager" is still registered.
    Facade::RemoveManager("NetworkManager");
    Facade::RemoveManager("LuaManager");
}

}  // namespace
}  // namespace quarnel::test
