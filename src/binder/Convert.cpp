/*
 * Holds the parts of the Lua conversions that need no template: error texts, array views of host
 * collections, and maths values as tables of named numbers. Reading goes field by field through
 * one helper. Pushing goes through one builder that also attaches the metatable registered for the
 * value's type.
 */
#include "binder/Convert.h"

#include <initializer_list>
#include <typeindex>

namespace quarnel::binding {

std::string Expected(lua_State* L, int index, const char* what) {
    std::string got = luaL_typename(L, index);
    // For a boxed host object the Lua type name would only say userdata, so the script name of its
    // class replaces it.
    if (Box* box = Binder::ToBox(L, index)) got = box->cls->fullName();
    return std::string(what) + " expected, got " + got;
}

namespace {
const ClassInfo* ArrayViewClass(lua_State* L, int index) {
    Box* box = Binder::ToBox(L, index);
    // Walks from the value's own class towards its bases and stops at the nearest with a view, so
    // derived collections inherit it. A value without a box skips the loop.
    for (const ClassInfo* c = box ? box->cls : nullptr; c; c = c->base) {
        if (c->pushAsArray) return c;
    }
    return nullptr;
}
}  // namespace

bool IsArrayView(lua_State* L, int index) { return ArrayViewClass(L, index) != nullptr; }

// Call this only after IsArrayView returned true, as the lookup result is used without a null
// test.
void PushAsArray(lua_State* L, int index) { ArrayViewClass(L, index)->pushAsArray(L, index); }

float FieldNumber(lua_State* L, int table, const char* field) {
    lua_getfield(L, table, field);
    // A missing or non-numeric field reads as 0, so {x=2} becomes the Vector3 (2, 0, 0).
    const float value = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

namespace {

// A new table of named numbers with the metatable of `type`'s table-value class.
void PushFields(lua_State* L, std::initializer_list<std::pair<const char*, float>> fields, std::type_index type) {
    lua_createtable(L, 0, static_cast<int>(fields.size()));
    for (const auto& [name, value] : fields) {
        lua_pushnumber(L, value);
        // Setting a field pops its number, which leaves the table on top for the next round and
        // for the metatable call.
        lua_setfield(L, -2, name);
    }
    Binder::SetValueMetatable(L, type);
}

}  // namespace

void Traits<platform::Vector2>::Push(lua_State* L, platform::Vector2 v) {
    PushFields(L, {{"x", v.x}, {"y", v.y}}, typeid(platform::Vector2));
}

void Traits<platform::Vector3>::Push(lua_State* L, platform::Vector3 v) {
    PushFields(L, {{"x", v.x}, {"y", v.y}, {"z", v.z}}, typeid(platform::Vector3));
}

void Traits<platform::Vector4>::Push(lua_State* L, platform::Vector4 v) {
    PushFields(L, {{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}}, typeid(platform::Vector4));
}

bool Traits<platform::Quaternion>::Is(lua_State* L, int i) {
    if (!lua_istable(L, i)) return false;
    lua_getfield(L, i, "w");
    const bool rotation = lua_isnumber(L, -1) != 0;
    lua_pop(L, 1);
    return rotation;
}

void Traits<platform::Quaternion>::Push(lua_State* L, platform::Quaternion q) {
    PushFields(L, {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}, typeid(platform::Quaternion));
}

void Traits<platform::Rect>::Push(lua_State* L, platform::Rect v) {
    PushFields(L, {{"x", v.x}, {"y", v.y}, {"width", v.width}, {"height", v.height}}, typeid(platform::Rect));
}

platform::Color Traits<platform::Color>::Check(lua_State* L, int i) {
    if (!Is(L, i)) throw BadArgument(i, Expected(L, i, "colour table"));
    lua_getfield(L, i, "a");
    // Absence is tested separately because FieldNumber would turn it into 0, fully transparent.
    // {r=1} therefore gives (1, 0, 0, 1), while an explicit a=0 is kept.
    const bool hasAlpha = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return {FieldNumber(L, i, "r"), FieldNumber(L, i, "g"), FieldNumber(L, i, "b"),
            hasAlpha ? FieldNumber(L, i, "a") : 1.0f};
}

void Traits<platform::Color>::Push(lua_State* L, platform::Color v) {
    PushFields(L, {{"r", v.r}, {"g", v.g}, {"b", v.b}, {"a", v.a}}, typeid(platform::Color));
}

}  // namespace quarnel::binding
