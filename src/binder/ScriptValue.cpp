/*
 * Moves single values between the Lua stack and a host-side variant. FromStack copies nil,
 * booleans, numbers and strings, and holds anything else through a LuaRef; Push does the reverse,
 * and the typed getters throw instead of converting.
 */
#include "binder/ScriptValue.h"

#include "platform/core/Error.h"

namespace quarnel::binding {

ScriptValue ScriptValue::FromStack(lua_State* L, int index) {
    // Switching on the exact type keeps the string "10" a string, where lua_isnumber would accept
    // it as a number.
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        case LUA_TNIL: return {};
        case LUA_TBOOLEAN: return ScriptValue(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER: return ScriptValue(static_cast<double>(lua_tonumber(L, index)));
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            // The explicit length preserves zero bytes inside the string.
            return ScriptValue(std::string(text, length));
        }
        default: return ScriptValue(LuaRef::FromStack(L, index));
    }
}

void ScriptValue::Push(lua_State* L) const {
    std::visit(
        [L](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                lua_pushnil(L);
            } else if constexpr (std::is_same_v<V, bool>) {
                lua_pushboolean(L, v);
            } else if constexpr (std::is_same_v<V, double>) {
                lua_pushnumber(L, v);
            } else if constexpr (std::is_same_v<V, std::string>) {
                lua_pushlstring(L, v.data(), v.size());
            } else {
                // The reference is looked up in L's registry, so L must belong to the state the
                // value came from. After that state closes, this pushes nil.
                v.Push(L);
            }
        },
        value_);
}

bool ScriptValue::isNil() const {
    if (std::holds_alternative<std::monostate>(value_)) return true;
    const auto* ref = std::get_if<LuaRef>(&value_);
    // A reference whose state has closed counts as nil, yet isReference stays true for it and
    // reference() still returns it without throwing.
    return ref && !ref->valid();
}

bool ScriptValue::boolean() const {
    if (!isBoolean()) throw platform::ArgumentError("script value is not a boolean");
    return std::get<bool>(value_);
}

double ScriptValue::number() const {
    if (!isNumber()) throw platform::ArgumentError("script value is not a number");
    return std::get<double>(value_);
}

const std::string& ScriptValue::string() const {
    if (!isString()) throw platform::ArgumentError("script value is not a string");
    // The result refers into this ScriptValue, so it must not outlive it or be kept across an
    // assignment to it.
    return std::get<std::string>(value_);
}

const LuaRef& ScriptValue::reference() const {
    if (!isReference()) throw platform::ArgumentError("script value is not a table, function or object");
    return std::get<LuaRef>(value_);
}

}  // namespace quarnel::binding
