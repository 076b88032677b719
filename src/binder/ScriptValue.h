#pragma once

#include "binder/LuaRef.h"

#include <string>
#include <variant>

namespace quarnel::binding {

// One value crossing from a script to the host when the host does not know
// its type in advance (results of script calls, variable arguments). Plain
// values are copied; tables, functions and host objects stay references.
class ScriptValue {
public:
    using Storage = std::variant<std::monostate, bool, double, std::string, LuaRef>;

    ScriptValue() = default;
    ScriptValue(bool v) : value_(v) {}
    ScriptValue(double v) : value_(v) {}
    ScriptValue(int v) : value_(static_cast<double>(v)) {}
    ScriptValue(std::string v) : value_(std::move(v)) {}
    ScriptValue(const char* v) : value_(std::string(v)) {}
    ScriptValue(LuaRef v) : value_(std::move(v)) {}

    static ScriptValue FromStack(lua_State* L, int index);
    void Push(lua_State* L) const;

    bool isNil() const;
    bool isBoolean() const { return std::holds_alternative<bool>(value_); }
    bool isNumber() const { return std::holds_alternative<double>(value_); }
    bool isString() const { return std::holds_alternative<std::string>(value_); }
    bool isReference() const { return std::holds_alternative<LuaRef>(value_); }

    // Each throws ArgumentError when the value has another type.
    bool boolean() const;
    double number() const;
    const std::string& string() const;
    const LuaRef& reference() const;

    const Storage& storage() const { return value_; }

private:
    Storage value_;
};

}  // namespace quarnel::binding
