#pragma once

#include "binder/StateLife.h"

#include <memory>

namespace quarnel::binding {

// A host-held reference to one Lua value (table, function, userdata, ...).
// Copies share the reference. It knows its state: after the state is closed
// it is absent and pushes nil.
class LuaRef {
public:
    LuaRef() = default;
    // References the value at `index` of L's stack (the stack is unchanged).
    static LuaRef FromStack(lua_State* L, int index);

    bool valid() const;
    explicit operator bool() const { return valid(); }
    // Pushes the value, or nil when absent.
    void Push(lua_State* L) const;
    // The main state the value lives in, or nullptr when absent.
    lua_State* state() const;
    int type() const;

    friend bool operator==(const LuaRef& a, std::nullptr_t) { return !a.valid(); }

private:
    struct Slot;
    std::shared_ptr<Slot> slot_;
};

}  // namespace quarnel::binding
