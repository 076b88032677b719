/*
 * Loads Lua handler files when constructed and then routes client messages to the function for
 * their code. Construction lists the files, opens the libraries, registers the classes and runs
 * each file, in that order; a failure leaves as an exception. After that OnConnect creates the
 * script's view of a session, OnMessage passes it to the handler, and OnDisconnect detaches and
 * drops it. File starts and handler calls both go through Limited, which sets the deadline that
 * the Watchdog hook compares with the clock.
 */
#include "netscript/HandlerScripts.h"

#include "netscript/DataBufferClass.h"
#include "netscript/PasswordHash.h"
#include "netscript/ScriptSession.h"

#include "binder/Binder.h"
#include "binder/ClassBuilder.h"
#include "binder/Convert.h"
#include "binder/Lua.h"
#include "binder/ScriptError.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/RelativePath.h"
#include "platform/core/WholeFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace quarnel::netscript {
namespace {

namespace fs = std::filesystem;

// Quarnel.Server: the handlers' view of their host.
struct ServerFunctions {};

constexpr std::string_view kLogPrefix = "gameserver: ";
// Instructions between two looks at the clock.
constexpr int kWatchdogInstructions = 10000;
// The registry slot holding the HandlerScripts of a state.
const char kOwnerKey = 0;

// Calls a library opener the way Lua 5.1 expects, as a C function with the library's name as its
// one argument. Results are dropped, since the openers set the globals themselves.
void Open(lua_State* L, lua_CFunction opener, const char* name) {
    lua_pushcfunction(L, opener);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

// Removes only the global name; a reference taken to the value earlier stays valid.
void ClearGlobal(lua_State* L, const char* name) {
    lua_pushnil(L);
    lua_setglobal(L, name);
}

// print goes to the log: the tool's standard output is for its own lines.
int PrintToLog(lua_State* L) {
    std::string line;
    const int count = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= count; ++i) {
        // lua_call consumes the function it calls, so a copy of `tostring` is pushed for each
        // argument and the original stays on top for the next turn.
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (i > 1) line += '\t';
        // A `tostring` replaced by a script may return something that is not text; lua_tostring
        // then gives null and the argument adds nothing.
        if (const char* text = lua_tostring(L, -1)) line += text;
        lua_pop(L, 1);
    }
    platform::Log::Info(std::string(kLogPrefix) + line);
    return 0;
}

// Compares path components without touching the disk, so both paths must already be canonical.
// Working by component keeps a sibling out: /h/data2/x relative to /h/data is ../data2/x, which
// starts with "..".
bool Inside(const fs::path& file, const fs::path& folder) {
    const fs::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

void HandlerScripts::StateCloser::operator()(lua_State* L) const { lua_close(L); }

HandlerScripts::HandlerScripts(const fs::path& folder, std::chrono::milliseconds callLimit) : callLimit_(callLimit) {
    std::error_code error;
    // Resolves links and "..", so the later Inside checks compare two paths of the same form.
    folder_ = fs::canonical(folder, error);
    if (error || !fs::is_directory(folder_)) {
        throw platform::IoError("gameserver: cannot read the handler folder " + folder.string() + ": " +
                                (error ? error.message() : "not a folder"));
    }
    // Names are checked before a Lua state exists, so a misnamed or duplicate file stops the start
    // before any script has run.
    const auto files = FindHandlerFiles();
    state_.reset(luaL_newstate());
    if (!state_) throw platform::StateError("gameserver: no memory for a Lua state");
    OpenLibraries();
    RegisterClasses();
    // The map is ordered, so files run by ascending code, whatever order the directory lists them
    // in. Libraries and classes are ready by now, so a file's start may already use them.
    for (const auto& [code, file] : files) LoadHandler(file, code);
}

// Defined here because destroying the unique_ptr needs the complete Binder type, which the header
// only declares.
HandlerScripts::~HandlerScripts() = default;

// Looks at the folder itself, not at subfolders. Files with another extension are passed over, so
// text files can lie beside the handlers, but a .lua file with a wrong name is an error.
std::map<std::uint16_t, fs::path> HandlerScripts::FindHandlerFiles() const {
    std::map<std::uint16_t, fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        if (entry.path().extension() != ".lua") continue;
        const std::string name = entry.path().filename().string();
        const auto code = CodeOfFileName(name);
        if (!code) {
            throw platform::FormatError("gameserver: " + name +
                                        ": a handler file is named <code>.lua or <code>-<label>.lua");
        }
        // Different names can give the same code: 7.lua and 07-login.lua are both 7. emplace keeps
        // the first entry, so `it` names the file already found.
        if (auto [it, added] = files.emplace(*code, entry.path()); !added) {
            throw platform::FormatError("gameserver: " + name + " and " + it->second.filename().string() +
                                        " both handle code " + std::to_string(*code));
        }
    }
    if (files.empty()) throw platform::FormatError("gameserver: no handler files in " + folder_.string());
    return files;
}

// Splits the name at the first "-": "1001-login.lua" gives the digits "1001" and the label
// "-login", and the result is 1001.
std::optional<std::uint16_t> HandlerScripts::CodeOfFileName(const std::string& fileName) {
    std::string_view name = fileName;
    if (!name.ends_with(".lua")) return std::nullopt;
    name.remove_suffix(4);
    const std::string_view digits = name.substr(0, name.find('-'));
    unsigned code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    // Parsing into an unsigned refuses a sign, and `end` must reach the last digit, so "12a"
    // fails. Five digits still allow 65536 to 99999, which the last test refuses.
    if (digits.empty() || digits.size() > 5 || error != std::errc() || end != digits.data() + digits.size() ||
        code > 0xFFFF) {
        return std::nullopt;
    }
    const std::string_view label = name.substr(digits.size());
    const auto labelCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // The label still has its leading "-", so size 1 means nothing follows it, as in "7-.lua". The
    // characters after it may not include another "-".
    if (!label.empty() && (label.size() == 1 || !std::all_of(label.begin() + 1, label.end(), labelCharacter))) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(code);
}

std::map<std::uint16_t, std::string> HandlerScripts::handlerFiles() const {
    std::map<std::uint16_t, std::string> files;
    for (const auto& [code, handler] : handlers_) files.emplace(code, handler.file);
    return files;
}

void HandlerScripts::OpenLibraries() {
    Open(L(), luaopen_base, "");
    Open(L(), luaopen_table, LUA_TABLIBNAME);
    Open(L(), luaopen_string, LUA_STRLIBNAME);
    Open(L(), luaopen_math, LUA_MATHLIBNAME);
    Open(L(), luaopen_bit, LUA_BITLIBNAME);
    // The binder takes debug.traceback for its calls; the handlers need no debug library.
    Open(L(), luaopen_debug, LUA_DBLIBNAME);
    // The binder has to be built while the debug library is still open; the next line removes that
    // global.
    binder_ = std::make_unique<binding::Binder>(L());
    // dofile and loadfile would read files without the folder checks of ReadFolderText.
    for (const char* name : {"debug", "dofile", "loadfile"}) ClearGlobal(L(), name);
    lua_register(L(), "print", PrintToLog);
    // Compiled code skips count hooks; handlers are small enough for the interpreter.
    luaJIT_setmode(L(), 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    // The address of `kOwnerKey` is the registry key, unique in the process; its value is not
    // used. The entry is set before the hook because Watchdog looks the object up there.
    lua_pushlightuserdata(L(), const_cast<char*>(&kOwnerKey));
    lua_pushlightuserdata(L(), this);
    lua_rawset(L(), LUA_REGISTRYINDEX);
    lua_sethook(L(), Watchdog, LUA_MASKCOUNT, kWatchdogInstructions);
}

// Lua takes a plain function as hook, so the object comes from the registry. While no limited call
// runs, the deadline is the clock's maximum and the test cannot pass. luaL_error does not return,
// so the stack is tidied before it.
void HandlerScripts::Watchdog(lua_State* L, lua_Debug*) {
    lua_pushlightuserdata(L, const_cast<char*>(&kOwnerKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    const auto* self = static_cast<const HandlerScripts*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (self && std::chrono::steady_clock::now() > self->deadline_) {
        luaL_error(L, "stopped: the handler ran longer than %d ms", static_cast<int>(self->callLimit_.count()));
    }
}

template <class F>
void HandlerScripts::Limited(F call) {
    // A destructor resets the deadline even when `call` throws, so Lua code run later outside a
    // limited call is not stopped by an old deadline. Limited must not be nested: the inner call's
    // end would lift the outer limit.
    struct Disarm {
        std::chrono::steady_clock::time_point& deadline;
        ~Disarm() { deadline = std::chrono::steady_clock::time_point::max(); }
    };
    deadline_ = std::chrono::steady_clock::now() + callLimit_;
    Disarm disarm{deadline_};
    call();
}

void HandlerScripts::RegisterClasses() {
    DefineDataBuffer(*binder_);
    binding::Define<ScriptSession>(*binder_, binding::ClassKind::Class, "Quarnel", "Session")
        .ReadOnly("id", &ScriptSession::id)
        .ReadOnly("peer", [](ScriptSession& s) { return s.peer(); })
        .ReadOnly("connected", &ScriptSession::connected)
        .Field("account", &ScriptSession::account)
        .Method("Send", &ScriptSession::Send)
        .Method("Send", [](ScriptSession& s, std::uint16_t code) { s.Send(code, nullptr); })
        .Method("Broadcast", &ScriptSession::Broadcast)
        .Method("Close", &ScriptSession::Close);
    // The ReadText function captures `this`, so it must not outlive this object; the Lua state
    // holding it is a member and closes with it.
    binding::Define<ServerFunctions>(*binder_, binding::ClassKind::Class, "Quarnel", "Server")
        .Function("ReadText", [this](std::string name) { return ReadFolderText(name); })
        .Function("PasswordMatches",
                  [](std::string password, std::string stored) { return PasswordHash::Matches(password, stored); })
        .Function("Log", [](std::string text) { platform::Log::Info(std::string(kLogPrefix) + text); })
        .Function("LogWarning", [](std::string text) { platform::Log::Warning(std::string(kLogPrefix) + text); });
    binder_->Publish();
}

void HandlerScripts::LoadHandler(const fs::path& file, std::uint16_t code) {
    const std::string name = file.filename().string();
    // The listed path may be a link, so its resolved target is checked, not the name in the
    // folder.
    if (!Inside(fs::canonical(file), folder_)) {
        throw platform::FormatError("gameserver: " + name + " leads outside the handler folder");
    }
    const std::string text = platform::ReadFileText(file);
    // The "@" marks the chunk name as a file name, so Lua's messages begin like "7.lua:3:".
    const std::string chunk = "@" + name;
    const int top = lua_gettop(L());
    // The traceback function takes slot top + 1, which lua_pcall below names as its error handler.
    binder_->PushTraceback(L());
    bool ran = false;
    Limited([&] {
        // Compiling and running leave one value on top in either case: the chunk's single result,
        // or the error. The run is skipped when compiling fails.
        ran = luaL_loadbuffer(L(), text.data(), text.size(), chunk.c_str()) == 0 &&
              lua_pcall(L(), 0, 1, top + 1) == 0;
    });
    if (!ran || !lua_isfunction(L(), -1)) {
        // The message belongs to Lua, so it is copied into `cause` before lua_settop drops the
        // value. It is null when a script raised something other than text, such as a table.
        const char* message = lua_tostring(L(), -1);
        const std::string cause = ran ? "it returns no function" : message ? message : "an error that is not a text";
        lua_settop(L(), top);
        throw platform::FormatError("gameserver: " + name + " does not load: " + cause);
    }
    // The reference must be taken while the function is still on the stack; the next line clears
    // it.
    handlers_.emplace(code, Handler{name, binding::LuaFunctionRef::FromStack(L(), -1)});
    lua_settop(L(), top);
}

// Checks twice: first the name as written, then the resolved path, since a harmless-looking name
// can be a link out of the folder. canonical fails for a file that does not exist, which becomes
// the IoError.
std::string HandlerScripts::ReadFolderText(const std::string& name) const {
    if (!platform::IsSafeRelativePath(name)) {
        throw platform::ArgumentError("\"" + name + "\" is not a path inside the handler folder");
    }
    std::error_code error;
    const fs::path file = fs::canonical(folder_ / name, error);
    if (error) throw platform::IoError("cannot read " + name + ": " + error.message());
    if (!Inside(file, folder_)) throw platform::ArgumentError(name + " leads outside the folder");
    return platform::ReadFileText(file);
}

void HandlerScripts::OnConnect(net::GameSession& session) {
    sessions_.emplace(session.id(), std::make_shared<ScriptSession>(session));
}

void HandlerScripts::OnDisconnect(net::GameSession& session) {
    const auto it = sessions_.find(session.id());
    if (it == sessions_.end()) return;
    // A script may have kept the session object it was given, so erasing the map entry need not
    // destroy it. It is detached first, while the GameSession is still there.
    it->second->Detach();
    sessions_.erase(it);
}

void HandlerScripts::OnMessage(net::GameSession& session, std::span<const std::uint8_t> body) {
    if (body.size() < 2) {
        platform::Log::Warning(std::string(kLogPrefix) + session.peer() + " sent a message without a code (" +
                               std::to_string(body.size()) + " bytes)");
        return;
    }
    // The code is little-endian: the bytes E9 03 give 0x03E9, which is 1001.
    const std::uint16_t code = static_cast<std::uint16_t>(body[0] | body[1] << 8);
    const auto handler = handlers_.find(code);
    if (handler == handlers_.end()) {
        platform::Log::Warning(std::string(kLogPrefix) + "no handler for code " + std::to_string(code) + " from " +
                               session.peer());
        return;
    }
    const auto scriptSession = sessions_.find(session.id());
    // Holds only if OnConnect ran for this session first; the caller has to keep that order.
    if (scriptSession == sessions_.end()) throw platform::StateError("a message from an unknown session");
    try {
        // The buffer starts after the code, so a 2-byte message reaches the handler with an empty
        // body.
        Limited([&] {
            handler->second.function.Call(scriptSession->second,
                                          std::make_shared<net::DataBuffer>(body.subspan(2)),
                                          static_cast<double>(code));
        });
    } catch (const binding::ScriptError& error) {
        // Only script errors end here, including the watchdog's; other exceptions pass on to the
        // caller.
        platform::Log::Error(std::string(kLogPrefix) + handler->second.file + " failed on a message from " +
                             session.peer() + ": " + error.what());
    }
    // Reached after a failed handler too. The early returns above skip it, having run no script.
    binder_->CollectReferences();
}

}  // namespace quarnel::netscript
