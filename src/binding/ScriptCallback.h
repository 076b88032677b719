#pragma once

#include "binder/Convert.h"
#include "binder/LuaFunctionRef.h"

namespace quarnel::binding {

// A script function held as a host callback; the member reads back as the
// function it was given.
template <class... A>
struct ScriptAction {
    LuaFunctionRef function;
    void operator()(A... args) const { function.Call(args...); }
};

// The script function behind a host callback made by SetScriptFunction, or none.
template <class Callable, class Callback>
LuaFunctionRef ScriptFunctionOf(const Callback& callback) {
    const Callable* held = callback.template target<Callable>();
    return held ? held->function : LuaFunctionRef{};
}

template <class Callable, class Callback>
void SetScriptFunction(Callback& callback, LuaFunctionRef function) {
    callback = function ? Callback(Callable{std::move(function)}) : Callback{};
}

}  // namespace quarnel::binding
