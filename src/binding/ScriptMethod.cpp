/*
 * Calls script functions by dotted path. CallScriptMethod finds the open script host and joins
 * module and function name; CallScript then pushes the function and runs it in a protected call.
 */
#include "binding/ScriptMethod.h"

#include "binder/LuaFunctionRef.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "script/LuaManager.h"
#include "script/LuaState.h"

namespace quarnel::binding {

std::vector<ScriptValue> CallScript(LuaState& state, const std::string& name, const VarArgs& args) {
    if (!state.PushFunction(name)) return {};
    // Lua expects the arguments above the function, in their order.
    for (const auto& value : args.values) value.Push(state.L());
    return ProtectedCall(state.L(), static_cast<int>(args.values.size()));
}

std::vector<ScriptValue> CallScriptMethod(const std::string& module, const std::string& func, const VarArgs& args) {
    LuaManager* host = Facade::GetManager<LuaManager>(ManagerName::Lua);
    if (!host || !host->isOpen()) return {};
    return CallScript(*host->state(), module + "." + func, args);
}

}  // namespace quarnel::binding
