/*
 * Runs scripts in one Lua state and finds their global functions by dotted path. DoFile and
 * `require` both fetch bytes from the process-wide LuaFileUtils and compile them through
 * LoadBytes. A function lookup takes the path's segments, kept by KeysOf as Lua strings in the
 * registry, and PushFunctionAbove walks the tables with them. The constructor sets up the binder,
 * then the loaders, then the waits; the destructor takes down the waits before the binder.
 */
#include "script/LuaState.h"

#include "binder/ScriptError.h"
#include "binder/StackGuard.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "script/LuaFileUtils.h"
#include "script/LuaWaits.h"

#include <algorithm>
#include <cstring>

namespace quarnel {
namespace {

using binding::Binder;

// Lua treats a chunk name that starts with @ as a file name and shows it in error messages and
// tracebacks. Outside zip mode it is the path that was found; in zip mode, or when none is found,
// it is the name as requested.
std::string ChunkName(LuaFileUtils& files, const std::string& fileName) {
    if (!files.beZip) {
        if (auto path = files.FindFile(fileName)) return "@" + path->generic_string();
    }
    return "@" + fileName;
}

void LoadBytes(lua_State* L, LuaFileUtils& files, const std::string& fileName, const LuaFileUtils::Bytes& bytes) {
    const std::string chunk = ChunkName(files, fileName);
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(bytes.data()), bytes.size(), chunk.c_str()) != 0) {
        // Copied before the pop, since Lua may free the string once it has left the stack.
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        throw binding::ScriptError(message);
    }
}

LuaFileUtils& Reader() {
    LuaFileUtils* files = LuaFileUtils::Instance();
    if (!files) throw platform::StateError("no script reader");
    return *files;
}

// Loads a script through the reader; leaves the chunk on the stack. Throws.
void LoadScript(lua_State* L, const std::string& fileName) {
    LuaFileUtils& files = Reader();
    auto bytes = files.ReadFile(fileName);
    if (!bytes) throw platform::IoError("cannot find script file '" + fileName + "':" + files.FindFileError(fileName));
    LoadBytes(L, files, fileName, *bytes);
}

// package.loaders entry: module "a.b" is the file "a/b" of the reader. A
// failed read or decipher raises; nothing is cached, so a later require retries.
int LoadModule(lua_State* L) {
    std::string name = luaL_checkstring(L, 1);
    std::replace(name.begin(), name.end(), '.', '/');
    return Binder::Guarded(L, "require", [&]() -> int {
        LuaFileUtils& files = Reader();
        auto bytes = files.ReadFile(name);
        // A searcher that returns a string has not found the module; `require` adds the text to
        // the error it raises when no searcher succeeds.
        if (!bytes) {
            const std::string searched = files.FindFileError(name);
            lua_pushlstring(L, searched.data(), searched.size());
            return 1;
        }
        LoadBytes(L, files, name, *bytes);
        return 1;
    });
}

// IsNull(v): true for nil and for a host object that was destroyed.
int IsNull(lua_State* L) {
    bool null = lua_isnoneornil(L, 1);
    if (binding::Box* box = Binder::ToBox(L, 1)) null = !box->alive();
    lua_pushboolean(L, null);
    return 1;
}

void InstallLoaders(lua_State* L) {
    binding::StackGuard guard(L);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_rawgeti(L, -1, 1);  // the preload searcher
    // A new list of two replaces the standard searchers. The preload searcher stays first, so
    // modules in package.preload win over the reader's files.
    lua_newtable(L);
    lua_insert(L, -2);
    lua_rawseti(L, -2, 1);
    lua_pushcfunction(L, LoadModule);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -3, "loaders");
    lua_pop(L, 2);
    // Script code comes only from the reader: no file or C-module searching.
    lua_getglobal(L, "package");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "path");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pop(L, 1);
}

}  // namespace

LuaState::LuaState() : L_(luaL_newstate()) {
    if (!L_) throw platform::StateError("cannot create a Lua state");
    luaL_openlibs(L_);
    binder_ = std::make_unique<Binder>(L_);
    binder_->PushTraceback(L_);
    // Kept in the registry so that Call can push the handler without building it again.
    tracebackRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    InstallLoaders(L_);
    lua_register(L_, "IsNull", IsNull);
    // Must be owned by a shared_ptr, because Suspend passes weak_from_this to its tasks.
    waits_ = std::make_shared<LuaWaits>(L_);
    waits_->Register();
}

LuaState::~LuaState() {
    // Pending waits hold references into the Lua state, so they are dropped while it is still
    // open.
    waits_->StopAll();
    waits_.reset();
    binder_.reset();
    lua_close(L_);
}

void LuaState::AddSearchPath(const std::string& folder) {
    if (LuaFileUtils* files = LuaFileUtils::Instance()) files->AddSearchPath(folder);
}

void LuaState::Start() { DoFile(kBaseScript); }

void LuaState::DoFile(const std::string& fileName) {
    binding::StackGuard guard(L_);
    LoadScript(L_, fileName);
    binding::ProtectedCall(L_, 0);
}

const LuaState::SegmentKeys& LuaState::KeysOf(std::string_view dottedName) {
    for (const SegmentKeys& keys : segmentKeys_) {
        if (keys.name == dottedName) return keys;
    }
    // Slots are reused in rotation: with 8 of them, a ninth distinct name takes over the slot
    // filled first. The returned reference therefore describes its name only until later lookups
    // reuse the slot.
    SegmentKeys& slot = segmentKeys_[nextSegmentSlot_];
    nextSegmentSlot_ = (nextSegmentSlot_ + 1) % kSegmentKeySlots;
    for (int ref : slot.refs) luaL_unref(L_, LUA_REGISTRYINDEX, ref);
    slot.refs.clear();
    slot.name.assign(dottedName);
    std::string_view rest = dottedName;
    for (;;) {
        const std::size_t dot = rest.find('.');
        const std::string_view segment = rest.substr(0, dot);
        lua_pushlstring(L_, segment.data(), segment.size());
        slot.refs.push_back(luaL_ref(L_, LUA_REGISTRYINDEX));
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    return slot;
}

bool LuaState::PushFunction(std::string_view dottedName) {
    const int top = lua_gettop(L_);
    const int tables = PushFunctionAbove(dottedName, top);
    if (tables < 0) return false;
    if (tables > 0) {
        // For "Game.Update" the table is at top + 1 and the function at top + 2. The function
        // takes the table's place, and settop drops the further tables of a longer path.
        lua_replace(L_, top + 1);
        lua_settop(L_, top + 1);
    }
    return true;
}

int LuaState::PushFunctionAbove(std::string_view dottedName, int top) {
    const SegmentKeys& keys = KeysOf(dottedName);
    // Plain table reads, metatables honoured, as scripts' own lookups are.
    lua_rawgeti(L_, LUA_REGISTRYINDEX, keys.refs.front());
    lua_gettable(L_, LUA_GLOBALSINDEX);
    std::size_t next = 1;
    for (; next < keys.refs.size() && lua_istable(L_, -1); ++next) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, keys.refs[next]);
        lua_gettable(L_, -2);
    }
    // Fails when the walk met a value that is not a table before the last segment, or when the
    // last value is not a function.
    if (next < keys.refs.size() || !lua_isfunction(L_, -1)) {
        lua_settop(L_, top);
        platform::Log::Warning("script function not found: " + std::string(dottedName));
        return -1;
    }
    return static_cast<int>(keys.refs.size()) - 1;
}

binding::LuaFunctionRef LuaState::GetFunction(std::string_view dottedName) {
    if (!PushFunction(dottedName)) return {};
    binding::LuaFunctionRef function(binding::LuaRef::FromStack(L_, -1));
    lua_pop(L_, 1);
    return function;
}

void LuaState::Collect() { binder_->CollectReferences(); }

void LuaState::FullGC() {
    binder_->CollectReferences();
    lua_gc(L_, LUA_GCCOLLECT, 0);
}

}  // namespace quarnel
