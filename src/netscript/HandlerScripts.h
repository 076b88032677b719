#pragma once

#include "binder/LuaFunctionRef.h"
#include "net/GameSession.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct lua_State;

namespace quarnel::binding {
class Binder;
}

namespace quarnel::netscript {

class ScriptSession;

// The game server's answers written in Lua: one file per message code in a
// handler folder, named "<code>.lua" or "<code>-<label>.lua" (code 0 to
// 65535, label letters, digits and "_"), returning
//     function(session, body, code) ... end
// where `session` is a Quarnel.Session and `body` a Quarnel.DataBuffer over
// the message after its uint16 code. Every file runs in one Lua state with
// the base, string, table, math and bit libraries (no io, os, require,
// dofile or loadfile); Quarnel.Server reads text files of the folder and
// checks stored passwords. Messages without a handler and handler errors
// are logged and the connection goes on. A handler (or a file's start) that
// runs longer than the call limit is stopped with an error, so one endless
// loop does not freeze every client; the scripts run in LuaJIT's
// interpreter, where that check can reach them. Driven by the game server's
// one thread, so no locks.
class HandlerScripts : public net::GameMessageHandler {
public:
    static constexpr std::chrono::milliseconds kCallLimit{2000};

    // Loads every handler file of `folder`. Throws FormatError naming the file
    // that is misnamed, does not compile or returns no function, or when the
    // folder holds none; IoError when it cannot be read.
    explicit HandlerScripts(const std::filesystem::path& folder, std::chrono::milliseconds callLimit = kCallLimit);
    ~HandlerScripts() override;
    HandlerScripts(const HandlerScripts&) = delete;
    HandlerScripts& operator=(const HandlerScripts&) = delete;

    // The message code a handler file's name gives, nothing for another name.
    static std::optional<std::uint16_t> CodeOfFileName(const std::string& fileName);
    // The loaded handlers: message code → file name.
    std::map<std::uint16_t, std::string> handlerFiles() const;

    void OnConnect(net::GameSession& session) override;
    void OnMessage(net::GameSession& session, std::span<const std::uint8_t> body) override;
    void OnDisconnect(net::GameSession& session) override;

private:
    struct Handler {
        std::string file;
        binding::LuaFunctionRef function;
    };

    lua_State* L() const { return state_.get(); }
    // Every handler file of the folder by its code. Throws FormatError.
    std::map<std::uint16_t, std::filesystem::path> FindHandlerFiles() const;
    void OpenLibraries();
    // Raises a script error once a call passes its deadline.
    static void Watchdog(lua_State* L, struct lua_Debug* debug);
    // Runs `call` with the call limit armed.
    template <class F>
    void Limited(F call);
    void RegisterClasses();
    void LoadHandler(const std::filesystem::path& file, std::uint16_t code);
    // The file's text when it lies inside the folder. Throws ArgumentError, IoError.
    std::string ReadFolderText(const std::string& name) const;

    std::filesystem::path folder_;
    std::chrono::milliseconds callLimit_;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    // Declared before what lives in it, so it is closed after them.
    struct StateCloser {
        void operator()(lua_State* L) const;
    };
    std::unique_ptr<lua_State, StateCloser> state_;
    std::unique_ptr<binding::Binder> binder_;
    std::map<std::uint16_t, Handler> handlers_;
    std::map<std::uint64_t, std::shared_ptr<ScriptSession>> sessions_;
};

}  // namespace quarnel::netscript
