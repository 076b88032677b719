/*
 * Exposes the network layer to Lua: a byte buffer scripts can construct, and a manager component
 * through which they connect, send and add events. RegisterNetSurface is the entry point; its
 * subsystem scope lives until it returns, so both registrations run inside it. The buffer's two
 * encodings are not built here but fetched through another registered class when their getters
 * run.
 */
#include "binder/ClassBuilder.h"
#include "binding/ScriptMethod.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "net/DataBuffer.h"
#include "net/NetworkManager.h"
#include "netscript/DataBufferClass.h"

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
    // The code page is pushed at top + 1, the index Invoke is told to read from. With two values
    // on the stack, it lands in slot 3. The result must be held in a LuaRef before lua_settop goes
    // back to 2, which drops both argument and result.
    const int top = lua_gettop(L);
    lua_pushnumber(L, codePage);
    it->second->overloads.front()->Invoke(L, 0, top + 1);
    LuaRef encoding = LuaRef::FromStack(L, -1);
    lua_settop(L, top);
    return encoding;
}

void RegisterDataBuffer(Binder& binder) {
    netscript::DefineDataBuffer(binder)
        .NewWith([](std::string fileName, bool isWrite) { return std::make_shared<DataBuffer>(fileName, isWrite); })
        .StaticReadOnly("BIG5Encoding", [](lua_State* L) { return ScriptEncoding(L, 950); })
        .StaticReadOnly("UnicodeEncoding", [](lua_State* L) { return ScriptEncoding(L, 1200); });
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
            // A nil buffer stops here, while an empty one that is not nil still reaches the
            // manager.
            if (buffer) m.Send(*buffer);
        });
}

}  // namespace

void RegisterNetSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kNetworkTransport);
    RegisterDataBuffer(binder);
    RegisterNetworkManager(binder);
}

}  // namespace quarnel::binding
