#include "binder/Convert.h"

namespace quarnel::binding {

std::string Expected(lua_State* L, int index, const char* what) {
    std::string got = luaL_typename(L, index);
    if (Box* box = Binder::ToBox(L, index)) got = box->cls->fullName();
    return std::string(what) + " expected, got " + got;
}

namespace {
const ClassInfo* ArrayViewClass(lua_State* L, int index) {
    Box* box = Binder::ToBox(L, index);
    for (const ClassInfo* c = box ? box->cls : nullptr; c; c = c->base) {
        if (c->pushAsArray) return c;
    }
    return nullptr;
}
}  // namespace

bool IsArrayView(lua_State* L, int index) { return ArrayViewClass(L, index) != nullptr; }

void PushAsArray(lua_State* L, int index) { ArrayViewClass(L, index)->pushAsArray(L, index); }

float FieldNumber(lua_State* L, int table, const char* field) {
    lua_getfield(L, table, field);
    const float value = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

namespace {
void SetField(lua_State* L, const char* field, float value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, field);
}
}  // namespace

void Traits<platform::Vector2>::Push(lua_State* L, platform::Vector2 v) {
    lua_createtable(L, 0, 2);
    SetField(L, "x", v.x);
    SetField(L, "y", v.y);
}

void Traits<platform::Vector3>::Push(lua_State* L, platform::Vector3 v) {
    lua_createtable(L, 0, 3);
    SetField(L, "x", v.x);
    SetField(L, "y", v.y);
    SetField(L, "z", v.z);
}

void Traits<platform::Rect>::Push(lua_State* L, platform::Rect v) {
    lua_createtable(L, 0, 4);
    SetField(L, "x", v.x);
    SetField(L, "y", v.y);
    SetField(L, "width", v.width);
    SetField(L, "height", v.height);
}

platform::Color Traits<platform::Color>::Check(lua_State* L, int i) {
    if (!Is(L, i)) throw BadArgument(i, Expected(L, i, "colour table"));
    lua_getfield(L, i, "a");
    const bool hasAlpha = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return {FieldNumber(L, i, "r"), FieldNumber(L, i, "g"), FieldNumber(L, i, "b"),
            hasAlpha ? FieldNumber(L, i, "a") : 1.0f};
}

void Traits<platform::Color>::Push(lua_State* L, platform::Color v) {
    lua_createtable(L, 0, 4);
    SetField(L, "r", v.r);
    SetField(L, "g", v.g);
    SetField(L, "b", v.b);
    SetField(L, "a", v.a);
}

}  // namespace quarnel::binding
