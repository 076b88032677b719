/*
 * Suspends Lua coroutines and resumes them from scheduler tasks. A wait function finds the
 * LuaWaits through the registry, so Register has to run first, and calls Suspend, which starts a
 * ResumeAfter task and yields. When the wait is over, the task calls Resume, which runs the
 * coroutine to its next yield, its end or an error. Between the two, waiting_ holds the coroutine
 * and its task.
 */
#include "script/LuaWaits.h"

#include "binder/Binder.h"
#include "platform/core/Log.h"
#include "runtime/Coroutines.h"

namespace quarnel {
namespace {

// Its address is the registry key; the value is never read.
char kWaitsKey;

LuaWaits& WaitsOf(lua_State* L) {
    lua_pushlightuserdata(L, &kWaitsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* waits = static_cast<LuaWaits*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return *waits;
}

int SuspendWith(lua_State* L, platform::YieldValue wait) {
    if (lua_pushthread(L) == 1) {
        lua_pop(L, 1);
        return luaL_error(L, "wait functions must be called inside a coroutine");
    }
    lua_pop(L, 1);
    return WaitsOf(L).Suspend(L, std::move(wait));
}

int WaitForSeconds(lua_State* L) {
    const auto seconds = static_cast<float>(luaL_checknumber(L, 1));
    return SuspendWith(L, platform::WaitForSeconds{seconds});
}

int WaitForFixedUpdate(lua_State* L) { return SuspendWith(L, platform::WaitForFixedUpdate{}); }

int WaitForEndOfFrame(lua_State* L) { return SuspendWith(L, platform::WaitForEndOfFrame{}); }

int YieldFrame(lua_State* L) { return SuspendWith(L, platform::NextFrame{}); }

int StopWait(lua_State* L) {
    lua_State* thread = lua_tothread(L, 1);
    if (!thread) return luaL_argerror(L, 1, "coroutine expected");
    WaitsOf(L).Stop(thread);
    return 0;
}

int StartCoroutine(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const int nargs = lua_gettop(L) - 1;
    lua_State* thread = lua_newthread(L);
    // For a call with f, 1 and 2, nargs is 2 and the stack becomes co, f, 1, 2. The top three
    // values move to the new thread, and co stays behind as the result, which also keeps it alive
    // during its first run.
    lua_insert(L, 1);
    lua_xmove(L, thread, nargs + 1);
    WaitsOf(L).Resume(thread, nargs);
    return 1;
}

}  // namespace

void LuaWaits::Register() {
    lua_pushlightuserdata(L_, &kWaitsKey);
    lua_pushlightuserdata(L_, this);
    lua_rawset(L_, LUA_REGISTRYINDEX);
    lua_register(L_, "WaitForSeconds", WaitForSeconds);
    lua_register(L_, "WaitForFixedUpdate", WaitForFixedUpdate);
    lua_register(L_, "WaitForEndOfFrame", WaitForEndOfFrame);
    lua_register(L_, "Yield", YieldFrame);
    lua_register(L_, "StopWait", StopWait);
    lua_register(L_, "StartCoroutine", StartCoroutine);
}

void LuaWaits::StopAll() {
    for (auto& [thread, waiting] : waiting_) {
        if (waiting.task) waiting.task->Stop();
    }
    waiting_.clear();
}

platform::Routine LuaWaits::ResumeAfter(std::weak_ptr<LuaWaits> self, lua_State* thread, platform::YieldValue wait) {
    // The task holds the LuaWaits weakly, so a wait that ends after its destruction resumes
    // nothing.
    co_yield std::move(wait);
    if (auto waits = self.lock()) waits->Resume(thread, 0);
}

int LuaWaits::Suspend(lua_State* thread, platform::YieldValue wait) {
    // This reference keeps the garbage collector from taking the coroutine while it waits.
    lua_pushthread(thread);
    binding::LuaRef ref = binding::LuaRef::FromStack(thread, -1);
    lua_pop(thread, 1);
    std::shared_ptr<CoroutineInfo> task;
    const bool started = binding::Binder::Guarded(thread, "wait", [&]() -> int {
                             task = Coroutines::Start(ResumeAfter(weak_from_this(), thread, std::move(wait)));
                             return 1;
                         }) == 1;
    if (started) waiting_[thread] = Waiting{std::move(ref), std::move(task)};
    return lua_yield(thread, 0);
}

void LuaWaits::Stop(lua_State* thread) {
    auto it = waiting_.find(thread);
    if (it == waiting_.end()) return;
    if (it->second.task) it->second.task->Stop();
    waiting_.erase(it);
}

void LuaWaits::Resume(lua_State* thread, int nargs) {
    // Keeps the coroutine alive while it runs, even when nothing else holds it.
    binding::LuaRef keep;
    if (auto it = waiting_.find(thread); it != waiting_.end()) {
        keep = std::move(it->second.thread);
        // Erased before the coroutine runs: it may wait again, and Suspend then stores a new entry
        // under the same thread.
        waiting_.erase(it);
    }
    const int status = lua_resume(thread, nargs);
    if (status == 0 || status == LUA_YIELD) {
        if (status == 0) lua_settop(thread, 0);
        return;
    }
    // A failed lua_resume does not unwind the coroutine's stack, so the traceback can still be
    // read from it. An error value that is neither string nor number is logged with the fallback
    // text.
    const char* message = lua_tostring(thread, -1);
    std::string text = message ? message : "coroutine error";
    luaL_traceback(L_, thread, text.c_str(), 0);
    platform::Log::Error(std::string("coroutine error: ") + lua_tostring(L_, -1));
    lua_pop(L_, 1);
    lua_settop(thread, 0);
}

}  // namespace quarnel
