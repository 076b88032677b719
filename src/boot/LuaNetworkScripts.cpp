/*
 * Gives the network manager its way into the script table "Network": plain functions are called by
 * name, socket events through a cached handle. OnSocket asks HasOnSocket first, which fills that
 * cache, and drops the event when there is no handler.
 */
#include "boot/LuaNetworkScripts.h"

#include "binder/Convert.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "script/LuaManager.h"
#include "script/LuaState.h"
#include "script/Util.h"

namespace quarnel {

void LuaNetworkScripts::Call(std::string_view function) { Util::CallMethod("Network", std::string(function)); }

bool LuaNetworkScripts::HasOnSocket() {
    if (onSocket_.valid()) return true;
    LuaManager* host = Facade::GetManager<LuaManager>(ManagerName::Lua);
    if (!host || !host->isOpen()) return false;
    // Looked up quietly: the queue asks every frame until the scripts define it.
    onSocket_ = host->state()->GetFunction("Network.OnSocket");
    return onSocket_.valid();
}

void LuaNetworkScripts::OnSocket(int code, std::optional<std::span<const std::uint8_t>> data) {
    if (!HasOnSocket()) return;
    if (data) {
        // The string carries its length, so zero bytes survive. Missing data takes the other
        // branch and stays distinct from an empty buffer.
        onSocket_.Call(code, std::string(data->begin(), data->end()));
    } else {
        onSocket_.Call(code, binding::ScriptValue());
    }
}

}  // namespace quarnel
