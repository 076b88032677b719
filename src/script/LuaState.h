#pragma once

#include "binder/Binder.h"
#include "binder/Convert.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

class LuaWaits;

// The binding runtime's state: one Lua state with the standard libraries,
// the binder, and `require` resolved only through the process-wide script
// reader (LuaFileUtils). Main thread only.
class LuaState {
public:
    // Module name of the runtime's own base script, read like any script.
    static constexpr const char* kBaseScript = "QuarnelRuntime";

    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    lua_State* L() const { return L_; }
    binding::Binder& binder() { return *binder_; }
    LuaWaits& waits() { return *waits_; }

    void AddSearchPath(const std::string& folder);
    // Runs the base script. Throws like DoFile.
    void Start();
    // Throws IoError (not found), CipherError, ScriptError.
    void DoFile(const std::string& fileName);

    // Pushes the global function named by a dotted path ("Game.Update");
    // false (and a log line naming it) when there is none.
    bool PushFunction(std::string_view dottedName);
    // Calls it with `args`; nothing when it does not exist. Throws ScriptError.
    template <class... Args>
    std::vector<binding::ScriptValue> Call(std::string_view dottedName, Args&&... args) {
        const int handler = lua_gettop(L_) + 1;
        lua_rawgeti(L_, LUA_REGISTRYINDEX, tracebackRef_);
        const int tables = PushFunctionAbove(dottedName, handler);
        if (tables < 0) {
            lua_settop(L_, handler - 1);
            return {};
        }
        (binding::Push(L_, std::forward<Args>(args)), ...);
        return binding::ProtectedCallWithHandler(L_, static_cast<int>(sizeof...(Args)), handler, tables);
    }
    binding::LuaFunctionRef GetFunction(std::string_view dottedName);

    // The per-frame reference collection step.
    void Collect();
    void FullGC();

private:
    // The name's segments as strings held in the registry, so a lookup needs
    // no hashing or interning; the tables themselves are read on every call,
    // so a replaced function is always seen.
    struct SegmentKeys {
        std::string name;
        std::vector<int> refs;
    };
    static constexpr std::size_t kSegmentKeySlots = 8;
    const SegmentKeys& KeysOf(std::string_view dottedName);
    // Pushes the tables along the path and then the function, above `top`;
    // the number of tables, or -1 (stack back at `top`) when there is none.
    int PushFunctionAbove(std::string_view dottedName, int top);

    lua_State* L_;
    std::unique_ptr<binding::Binder> binder_;
    std::shared_ptr<LuaWaits> waits_;
    int tracebackRef_ = LUA_NOREF;
    std::array<SegmentKeys, kSegmentKeySlots> segmentKeys_;
    std::size_t nextSegmentSlot_ = 0;
};

}  // namespace quarnel
