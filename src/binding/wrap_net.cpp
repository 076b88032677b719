#include "binder/ClassBuilder.h"
#include "binding/ScriptMethod.h"
#include "binding/Surface.h"
#include "net/DataBuffer.h"
#include "net/NetworkManager.h"

#include <charconv>

namespace quarnel::binding {
namespace {

using net::DataBuffer;
using net::NetworkManager;

// Scripts know one encoding type, System.Text.Encoding, made by
// LuaHelper.GetEncoding: the buffer's encodings are fetched through it so
// they work wherever scripts pass an encoding.
LuaRef ScriptEncoding(lua_State* L, int codePage) {
    const ClassInfo* helper = Binder::Of(L).FindByName("Quarnel.LuaHelper");
    if (!helper) throw platform::StateError("Quarnel.LuaHelper is not registered");
    auto it = helper->functions.find("GetEncoding");
    if (it == helper->functions.end()) throw platform::StateError("Quarnel.LuaHelper.GetEncoding is not registered");
    const int top = lua_gettop(L);
    lua_pushnumber(L, codePage);
    it->second->overloads.front()->Invoke(L, 0, top + 1);
    LuaRef encoding = LuaRef::FromStack(L, -1);
    lua_settop(L, top);
    return encoding;
}

// ReadInt64 hands out decimal text; writing it back takes the same text.
std::int64_t ParseInt64(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw platform::ArgumentError("not a 64-bit integer: " + text);
    }
    return value;
}

void RegisterDataBuffer(Binder& binder) {
    using D = DataBuffer;
    Define<DataBuffer>(binder, ClassKind::Class, "Quarnel", "DataBuffer")
        .NewWith([](std::optional<Bytes> data) {
            return data ? std::make_shared<DataBuffer>(*data) : std::make_shared<DataBuffer>();
        })
        .NewWith([](std::string fileName, bool isWrite) { return std::make_shared<DataBuffer>(fileName, isWrite); })
        .StaticReadOnly("BIG5Encoding", [](lua_State* L) { return ScriptEncoding(L, 950); })
        .StaticReadOnly("UnicodeEncoding", [](lua_State* L) { return ScriptEncoding(L, 1200); })
        .ReadOnly("length", [](D& b) { return static_cast<double>(b.length()); })
        .Method("Close", &D::Close)
        .Method("WriteBoolean", &D::WriteBoolean)
        .Method("WriteByte", &D::WriteByte)
        .Method("WriteUInt16", &D::WriteUInt16)
        .Method("WriteUInt32", &D::WriteUInt32)
        .Method("WriteInt32", &D::WriteInt32)
        .Method("WriteInt64", &D::WriteInt64)
        .Method("WriteInt64", [](D& b, std::string text) { b.WriteInt64(ParseInt64(text)); })
        .Method("WriteFloat", &D::WriteFloat)
        .Method("WriteDouble", &D::WriteDouble)
        .Method("WriteString", [](D& b, std::string text) { b.WriteString(text); })
        .Method("WriteBytes", [](D& b, Bytes bytes) { b.WriteBytes(bytes); })
        .Method("WriteBuffer", [](D& b, Bytes bytes) { b.WriteBuffer(bytes); })
        .Method("ReadBoolean", &D::ReadBoolean)
        .Method("ReadByte", &D::ReadByte)
        .Method("ReadUInt16", &D::ReadUInt16)
        .Method("ReadUInt32", &D::ReadUInt32)
        .Method("ReadInt32", &D::ReadInt32)
        .Method("ReadInt64", &D::ReadInt64)
        .Method("ReadFloat", &D::ReadFloat)
        .Method("ReadDouble", &D::ReadDouble)
        .Method("ReadString", &D::ReadString)
        .Method("ReadBytes", &D::ReadBytes)
        .Method("ReadBuffer", &D::ReadBuffer)
        .Method("Seek", &D::Seek)
        .Method("ToBytes", &D::ToBytes)
        .Method("Flush", &D::Flush)
        .Method("Clear", &D::Clear);
}

void RegisterNetworkManager(Binder& binder) {
    Define<NetworkManager>(binder, ClassKind::ComponentClass, "Quarnel", "NetworkManager")
        .BaseName("Manager")
        .Method("OnInit", &NetworkManager::OnInit)
        .Method("Unload", &NetworkManager::Unload)
        .Method("CallMethod", [](NetworkManager&, std::string func, VarArgs args) {
            return CallScriptMethod("Network", func, args);
        })
        // A nil body is an event without data and a send of nothing.
        .Function("AddEvent", [](int event, std::optional<Bytes> data) {
            NetworkManager::AddEvent(event, data.value_or(Bytes{}));
        })
        .Method("Connect", &NetworkManager::Connect)
        .Method("Disconnect", &NetworkManager::Disconnect)
        .Method("Send", [](NetworkManager& m, std::optional<Bytes> buffer) {
            if (buffer) m.Send(*buffer);
        });
}

}  // namespace

void RegisterNetSurface(Binder& binder) {
    RegisterDataBuffer(binder);
    RegisterNetworkManager(binder);
}

}  // namespace quarnel::binding
