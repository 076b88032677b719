#pragma once

#include "binder/LuaRef.h"
#include "binder/ScriptValue.h"

#include <vector>

namespace quarnel::binding {

// A script function held by the host. It knows its state: once the state is
// closed it reads as absent and calling it does nothing. Calls run on the
// main thread; a script error becomes a ScriptError carrying the traceback.
class LuaFunctionRef {
public:
    LuaFunctionRef() = default;
    explicit LuaFunctionRef(LuaRef ref) : ref_(std::move(ref)) {}
    // The function at `index`; absent for nil; ArgumentError for other values.
    static LuaFunctionRef FromStack(lua_State* L, int index);

    bool valid() const { return ref_.valid(); }
    explicit operator bool() const { return valid(); }
    void Push(lua_State* L) const { ref_.Push(L); }
    const LuaRef& ref() const { return ref_; }

    // Defined in Convert.h (needs the value conversions).
    template <class... Args>
    std::vector<ScriptValue> Call(Args&&... args) const;

    friend bool operator==(const LuaFunctionRef& f, std::nullptr_t) { return !f.valid(); }

private:
    LuaRef ref_;
};

// A function, or a host value scripts call like one (a delegate).
bool IsCallable(lua_State* L, int index);

// Calls the function below `nargs` arguments on top of the stack, with the
// traceback handler; pops them and returns every result. Throws ScriptError.
std::vector<ScriptValue> ProtectedCall(lua_State* L, int nargs);
// The same with the message handler already at `handler` and `kept` values
// between it and the function; pops everything from `handler` up.
std::vector<ScriptValue> ProtectedCallWithHandler(lua_State* L, int nargs, int handler, int kept = 0);

}  // namespace quarnel::binding
