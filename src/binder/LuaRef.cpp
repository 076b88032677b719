#include "binder/LuaRef.h"

#include "binder/Binder.h"

namespace quarnel::binding {

struct LuaRef::Slot {
    StateLifePtr life;
    int ref = LUA_NOREF;
    ~Slot() {
        // Unref is deferred to the state's collection step: a slot may die
        // inside a Lua call where touching the registry is not safe.
        if (life->alive && ref != LUA_NOREF && ref != LUA_REFNIL) life->released.push_back(ref);
    }
};

LuaRef LuaRef::FromStack(lua_State* L, int index) {
    LuaRef result;
    if (lua_isnone(L, index) || lua_isnil(L, index)) return result;
    auto slot = std::make_shared<Slot>();
    slot->life = Binder::Of(L).life();
    lua_pushvalue(L, index);
    slot->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    result.slot_ = std::move(slot);
    return result;
}

bool LuaRef::valid() const { return slot_ && slot_->life->alive && slot_->ref != LUA_NOREF; }

void LuaRef::Push(lua_State* L) const {
    if (valid()) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
    } else {
        lua_pushnil(L);
    }
}

lua_State* LuaRef::state() const { return valid() ? slot_->life->L : nullptr; }

int LuaRef::type() const {
    if (!valid()) return LUA_TNIL;
    lua_State* L = slot_->life->L;
    Push(L);
    int t = lua_type(L, -1);
    lua_pop(L, 1);
    return t;
}

}  // namespace quarnel::binding
