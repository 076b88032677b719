#pragma once

#include "binder/Lua.h"
#include "binder/LuaRef.h"
#include "platform/engine/Routine.h"
#include "runtime/CoroutineInfo.h"

#include <map>
#include <memory>

namespace quarnel {

// The wait functions scripts call from inside a coroutine. Each suspends the
// calling coroutine and starts a scheduler task that resumes it when the wait
// is over:
//   WaitForSeconds(s)  WaitForFixedUpdate()  WaitForEndOfFrame()  Yield()
//   StopWait(co)       -- the coroutine is not resumed again
//   StartCoroutine(f, ...) -> co   -- runs f as a coroutine, now
class LuaWaits : public std::enable_shared_from_this<LuaWaits> {
public:
    explicit LuaWaits(lua_State* L) : L_(L) {}

    void Register();
    // Stops every pending wait (the state is closing).
    void StopAll();
    std::size_t pending() const { return waiting_.size(); }

    // Suspends the running coroutine `thread` until `wait` is over.
    int Suspend(lua_State* thread, platform::YieldValue wait);
    void Stop(lua_State* thread);
    // Resumes `thread` with the values on top of its stack; logs a script error.
    void Resume(lua_State* thread, int nargs);

private:
    struct Waiting {
        binding::LuaRef thread;
        std::shared_ptr<CoroutineInfo> task;
    };
    static platform::Routine ResumeAfter(std::weak_ptr<LuaWaits> self, lua_State* thread, platform::YieldValue wait);

    lua_State* L_;
    std::map<lua_State*, Waiting> waiting_;
};

}  // namespace quarnel
