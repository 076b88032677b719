/*
 * Converts values between Lua and the host, picking the conversion at compile time from the C++
 * type. An incoming call first uses the tests to choose an overload, then the checks to read each
 * argument, and a misfit is thrown as BadArgument. Results go back through Push, which strips
 * references and const before looking up the specialisation. Containers, optionals and callbacks
 * build on the conversion of their element types, while host classes go through the boxes and
 * class records of the binder. Callers count on the stack being balanced: reading leaves nothing
 * behind and pushing adds one value.
 */
#pragma once

#include "binder/Binder.h"
#include "binder/LuaFunctionRef.h"
#include "binder/ScriptError.h"
#include "binder/ScriptValue.h"
#include "platform/core/Error.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace quarnel::binding {

// Byte arrays cross as Lua strings.
using Bytes = std::vector<std::uint8_t>;

// The remaining script arguments of a call, as values (last parameter only).
struct VarArgs {
    std::vector<ScriptValue> values;
};

// Value conversion between the host and Lua, one specialisation per host type:
//   Is(L, i)    -- the script value fits (used to choose among overloads)
//   Check(L, i) -- the host value, or BadArgument
//   Push(L, v)  -- pushes exactly one value
template <class T, class Enable = void>
struct Traits;

std::string Expected(lua_State* L, int index, const char* what);

// Never returns null: a type the binder cannot supply ends in StateError, so callers use the
// result directly.
template <class T>
const ClassInfo* ClassOf(lua_State* L) {
    const ClassInfo* info = Binder::Of(L).Require(typeid(T));
    if (!info) throw platform::StateError("host class is not registered for scripts");
    return info;
}

template <class T>
void Push(lua_State* L, T&& value) {
    // Decaying the type lets const std::string& use the std::string conversion, and a string
    // literal the const char* one.
    Traits<std::decay_t<T>>::Push(L, std::forward<T>(value));
}

template <>
struct Traits<bool> {
    // Only real booleans fit. Lua's own truth test would take 0 and "" as true, so any value would
    // pass for a flag.
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool Check(lua_State* L, int i) {
        if (!Is(L, i)) throw BadArgument(i, Expected(L, i, "boolean"));
        return lua_toboolean(L, i) != 0;
    }
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
};

template <class T>
struct Traits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    // Stricter than Check: the string "12" does not select a number overload, yet Check converts
    // it once this form is being called.
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Check(lua_State* L, int i) {
        if (!lua_isnumber(L, i)) throw BadArgument(i, Expected(L, i, "number"));
        const double n = lua_tonumber(L, i);
        if constexpr (std::is_integral_v<T>) {
            // The range is tested before the cast because converting an out-of-range double to an
            // integer is undefined. For std::uint8_t, 256 and -1 throw, as do infinity and NaN,
            // while 3.7 passes and is truncated to 3.
            if (!std::isfinite(n) || n < static_cast<double>(std::numeric_limits<T>::lowest()) ||
                n > static_cast<double>(std::numeric_limits<T>::max())) {
                throw BadArgument(i, "number out of range");
            }
        }
        return static_cast<T>(n);
    }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

template <class E>
struct Traits<E, std::enable_if_t<std::is_enum_v<E>>> {
    using Under = std::underlying_type_t<E>;
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    // The underlying type's range is enforced, but not membership: with an 8-bit unsigned enum 300
    // throws, while 7 converts even if no enumerator has that value.
    static E Check(lua_State* L, int i) { return static_cast<E>(Traits<Under>::Check(L, i)); }
    static void Push(lua_State* L, E v) { lua_pushnumber(L, static_cast<lua_Number>(static_cast<Under>(v))); }
};

template <>
struct Traits<std::string> {
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string Check(lua_State* L, int i) {
        // Numbers pass here too, and lua_tolstring then changes the stack slot itself into a
        // string. Is rejects them, so overload choice still tells the two apart.
        if (!lua_isstring(L, i)) throw BadArgument(i, Expected(L, i, "string"));
        size_t length = 0;
        const char* text = lua_tolstring(L, i, &length);
        // Copying by length keeps embedded zero bytes and leaves the result independent of Lua's
        // garbage collector.
        return std::string(text, length);
    }
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
};

template <>
struct Traits<const char*> {
    static void Push(lua_State* L, const char* v) { lua_pushstring(L, v); }
};

template <>
struct Traits<Bytes> {
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static Bytes Check(lua_State* L, int i) {
        // Unlike text, a number is refused here rather than turned into its decimal digits.
        if (lua_type(L, i) != LUA_TSTRING) throw BadArgument(i, Expected(L, i, "byte string"));
        size_t length = 0;
        const auto* data = reinterpret_cast<const std::uint8_t*>(lua_tolstring(L, i, &length));
        return Bytes(data, data + length);
    }
    static void Push(lua_State* L, const Bytes& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
};

template <>
struct Traits<ScriptValue> {
    // Everything fits, nil and missing arguments included, so a parameter of this type never helps
    // to tell two overloads apart. The same holds for LuaRef below.
    static bool Is(lua_State*, int) { return true; }
    static ScriptValue Check(lua_State* L, int i) { return ScriptValue::FromStack(L, i); }
    static void Push(lua_State* L, const ScriptValue& v) { v.Push(L); }
};

template <>
struct Traits<LuaRef> {
    static bool Is(lua_State*, int) { return true; }
    static LuaRef Check(lua_State* L, int i) { return LuaRef::FromStack(L, i); }
    static void Push(lua_State* L, const LuaRef& v) { v.Push(L); }
};

template <>
struct Traits<LuaFunctionRef> {
    // Nil and a missing argument count as fitting, so host code has to expect a reference without
    // a function.
    static bool Is(lua_State* L, int i) { return IsCallable(L, i) || lua_isnoneornil(L, i); }
    static LuaFunctionRef Check(lua_State* L, int i) {
        if (!Is(L, i)) throw BadArgument(i, Expected(L, i, "function"));
        return LuaFunctionRef::FromStack(L, i);
    }
    static void Push(lua_State* L, const LuaFunctionRef& v) { v.Push(L); }
};

// Returned by a method, gives the script back the value it called the method
// on (its own box, class and identity kept), so that calls chain.
struct SameInstance {};

template <>
struct Traits<SameInstance> {
    // Relies on the instance being at stack index 1, so it suits only calls that take the instance
    // first and leave that slot alone.
    static void Push(lua_State* L, SameInstance) { lua_pushvalue(L, 1); }
};

template <>
struct Traits<std::nullptr_t> {
    static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
};

float FieldNumber(lua_State* L, int table, const char* field);

template <>
struct Traits<platform::Vector2> {
    // Any table fits, whatever its fields, so overloads that differ only in Vector2 against
    // Vector3 cannot be told apart by this test. The same goes for the other table types here,
    // except the quaternion.
    static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
    static platform::Vector2 Check(lua_State* L, int i) {
        if (!Is(L, i)) throw BadArgument(i, Expected(L, i, "vector table"));
        return {FieldNumber(L, i, "x"), FieldNumber(L, i, "y")};
    }
    static void Push(lua_State* L, platform::Vector2 v);
};

template <>
struct Traits<platform::Vector3> {
    static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
    static platform::Vector3 Check(lua_State* L, int i) {
        if (!Is(L, i)) throw BadArgument(i, Expected(L, i, "vector table"));
        return {FieldNumber(L, i, "x"), FieldNumber(L, i, "y"), FieldNumber(L, i, "z")};
    }
    static void Push(lua_State* L, platform::Vector3 v);
};

template <>
struct Traits<platform::Vector4> {
    static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
    static platform::Vector4 Check(lua_State* L, int i) {
        if (!Is(L, i)) throw BadArgument(i, Expected(L, i, "vector table"));
        return {FieldNumber(L, i, "x"), FieldNumber(L, i, "y"), FieldNumber(L, i, "z"), FieldNumber(L, i, "w")};
    }
    static void Push(lua_State* L, platform::Vector4 v);
};

// Rotations travel as {x, y, z, w}; a table without `w` is not one (so that
// an operator can tell a rotation from a vector).
template <>
struct Traits<platform::Quaternion> {
    static bool Is(lua_State* L, int i);
    static platform::Quaternion Check(lua_State* L, int i) {
        if (!Is(L, i)) throw BadArgument(i, Expected(L, i, "quaternion table"));
        return {FieldNumber(L, i, "x"), FieldNumber(L, i, "y"), FieldNumber(L, i, "z"), FieldNumber(L, i, "w")};
    }
    static void Push(lua_State* L, platform::Quaternion q);
};

// Rectangles travel as {x, y, width, height}.
template <>
struct Traits<platform::Rect> {
    static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
    static platform::Rect Check(lua_State* L, int i) {
        if (!Is(L, i)) throw BadArgument(i, Expected(L, i, "rectangle table"));
        return {FieldNumber(L, i, "x"), FieldNumber(L, i, "y"), FieldNumber(L, i, "width"), FieldNumber(L, i, "height")};
    }
    static void Push(lua_State* L, platform::Rect v);
};

template <>
struct Traits<platform::Color> {
    static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
    static platform::Color Check(lua_State* L, int i);
    static void Push(lua_State* L, platform::Color v);
};

template <class T>
struct Traits<std::optional<T>> {
    // A missing trailing argument fits as well as nil, which lets scripts leave out optional
    // parameters.
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Traits<T>::Is(L, i); }
    static std::optional<T> Check(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return Traits<T>::Check(L, i);
    }
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v) {
            Traits<T>::Push(L, *v);
        } else {
            // An empty optional still pushes nil, because callers count one stack value for each
            // Push.
            lua_pushnil(L);
        }
    }
};

// Whether the value at `index` is a host collection that reads as an array
// (ClassInfo::pushAsArray); PushAsArray pushes that array table.
bool IsArrayView(lua_State* L, int index);
// Requires that IsArrayView is true for the same index.
void PushAsArray(lua_State* L, int index);

// Arrays cross as array tables; a host collection (a List) serves as one too.
template <class T>
struct Traits<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static bool Is(lua_State* L, int i) { return lua_istable(L, i) || IsArrayView(L, i); }
    static std::vector<T> Check(lua_State* L, int i) {
        // Negative indices are made absolute first, since pushing the view would shift what they
        // refer to. With five values on the stack, -1 becomes 5.
        const int argument = i < 0 ? lua_gettop(L) + i + 1 : i;
        if (lua_istable(L, argument)) return FromTable(L, argument, argument);
        if (!IsArrayView(L, argument)) throw BadArgument(argument, Expected(L, argument, "array table"));
        PushAsArray(L, argument);
        // The array leaves the stack on every path, also when an element has the wrong type.
        struct Pop {
            lua_State* L;
            ~Pop() { lua_pop(L, 1); }
        } pop{L};
        // The vector is complete before Pop's destructor runs, so the view table stays on the
        // stack while its elements are read. The original argument is passed along for error
        // messages.
        return FromTable(L, lua_gettop(L), argument);
    }
    // Reads from `table` but reports errors against `argument`, which differ when a view was
    // pushed. Lua counts from 1, so element 1 becomes values[0].
    static std::vector<T> FromTable(lua_State* L, int table, int argument) {
        std::vector<T> values;
        const int count = static_cast<int>(lua_objlen(L, table));
        for (int k = 1; k <= count; ++k) {
            // Raw access bypasses metamethods, so only elements stored in the table itself are
            // read.
            lua_rawgeti(L, table, k);
            try {
                values.push_back(Traits<T>::Check(L, -1));
            } catch (const BadArgument&) {
                // The element is popped before rethrowing to keep the stack balanced. The new
                // error names the script's argument, as the caught one refers to the temporary
                // index -1.
                lua_pop(L, 1);
                throw BadArgument(argument, "array element " + std::to_string(k) + " has the wrong type");
            }
            lua_pop(L, 1);
        }
        return values;
    }
    static void Push(lua_State* L, const std::vector<T>& values) {
        lua_createtable(L, static_cast<int>(values.size()), 0);
        int k = 1;
        for (const auto& v : values) {
            binding::Push(L, v);
            // Storing pops the element, so the table is again on top for the next one, and it is
            // what remains at the end.
            lua_rawseti(L, -2, k++);
        }
    }
};

// Maps go to scripts as tables keyed like the map (host to script only).
template <class K, class V>
struct Traits<std::map<K, V>> {
    static void Push(lua_State* L, const std::map<K, V>& values) {
        lua_createtable(L, 0, static_cast<int>(values.size()));
        for (const auto& [key, value] : values) {
            binding::Push(L, key);
            binding::Push(L, value);
            // Takes key and value off together, leaving the table on top. Lua refuses nil as a
            // key, so the key type must not convert to nil.
            lua_rawset(L, -3);
        }
    }
};

// Host classes registered with the binder. Engine objects travel as weak
// handles: a destroyed one reads as nullptr on the host side.
template <class T>
struct Traits<T*, std::enable_if_t<std::is_class_v<T>>> {
    using Plain = std::remove_const_t<T>;
    // Engine objects are cast by their runtime type, which gives nullptr for another class or a
    // destroyed object. Value classes are cast by the binder, from the box's class to the one
    // registered for Plain.
    static Plain* FromBox(lua_State* L, const Box& box) {
        if constexpr (std::is_base_of_v<platform::Object, Plain>) {
            if (!box.engine) return nullptr;
            return dynamic_cast<Plain*>(box.object());
        } else {
            return static_cast<Plain*>(Binder::CastValue(box, ClassOf<Plain>(L)));
        }
    }
    static bool Is(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return true;
        Box* box = Binder::ToBox(L, i);
        if (!box) return false;
        if constexpr (std::is_base_of_v<platform::Object, Plain>) {
            // A destroyed object has no runtime type left to test, so its box fits every engine
            // pointer type. Otherwise overload choice would fail before Check could turn it into
            // nullptr.
            return box->engine && (!box->object() || FromBox(L, *box));
        } else {
            return FromBox(L, *box) != nullptr;
        }
    }
    // Nil, a missing argument and a destroyed engine object all give nullptr, while a value
    // without a box or of another class throws. Host functions that need an object should pass the
    // result through Required.
    static Plain* Check(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        Box* box = Binder::ToBox(L, i);
        if (!box) throw BadArgument(i, Expected(L, i, "host object"));
        // Must precede the cast, whose nullptr for a destroyed object would otherwise be reported
        // as a wrong class.
        if (box->engine && !box->object()) return nullptr;
        Plain* object = FromBox(L, *box);
        if (!object) throw BadArgument(i, "wrong host class " + box->cls->fullName());
        return object;
    }
    static void Push(lua_State* L, T* object) {
        if constexpr (std::is_base_of_v<platform::Object, Plain>) {
            // The object's own class decides; the static one (which may be an
            // unregistered base such as Object) only stands in for it.
            Binder& binder = Binder::Of(L);
            // Constness is dropped because the binder takes a mutable pointer, so scripts get no
            // read-only view of a const object.
            binder.PushObject(L, const_cast<Plain*>(object), binder.Find(typeid(Plain)));
        } else {
            static_assert(std::is_base_of_v<platform::Object, Plain>,
                          "value classes cross as std::shared_ptr; engine objects as pointers");
        }
    }
};

template <class T>
struct Traits<std::shared_ptr<T>> {
    static bool Is(lua_State* L, int i) { return Traits<T*>::Is(L, i); }
    static std::shared_ptr<T> Check(lua_State* L, int i) {
        T* raw = Traits<T*>::Check(L, i);
        if (!raw) return nullptr;
        // The aliasing constructor shares ownership with the box but points at the cast address,
        // which may be a base part of the object. The host's copy thus keeps the whole object
        // alive after Lua drops the box.
        return std::shared_ptr<T>(Binder::ToBox(L, i)->value, raw);
    }
    static void Push(lua_State* L, const std::shared_ptr<T>& value) {
        // The owner, the raw address and the class record for the static type T go in together.
        // Unlike engine pointers, the object's runtime type is not consulted.
        Binder::Of(L).PushValue(L, value, const_cast<std::remove_const_t<T>*>(value.get()),
                                ClassOf<std::remove_const_t<T>>(L));
    }
};

// An argument a host call cannot do without: ArgumentError "<what> expected"
// for nil or a destroyed object.
template <class P>
auto& Required(const P& object, const char* what) {
    if (!object) throw platform::ArgumentError(std::string(what) + " expected");
    return *object;
}

// The instance a method is called on: never nil, never destroyed.
template <class T>
T& CheckSelf(lua_State* L, int i) {
    // Index 0 marks a static call, which has no instance to read.
    if (i == 0) throw platform::ArgumentError("called without an instance");
    Box* box = Binder::ToBox(L, i);
    if (!box) throw BadArgument(i, Expected(L, i, "instance (call with ':')"));
    // Tested before the cast so that a destroyed object gets its own error rather than one about
    // the wrong class.
    if (!box->alive()) throw platform::StateError("the host object was destroyed");
    T* self = Traits<T*>::FromBox(L, *box);
    if (!self) throw BadArgument(i, "wrong host class " + box->cls->fullName());
    return *self;
}

// Script functions passed where the host expects a callback.
template <class R, class... A>
struct Traits<std::function<R(A...)>> {
    static bool Is(lua_State* L, int i) { return IsCallable(L, i) || lua_isnoneornil(L, i); }
    static std::function<R(A...)> Check(lua_State* L, int i) {
        LuaFunctionRef function = Traits<LuaFunctionRef>::Check(L, i);
        // Nil gives an empty std::function, so the host can test for a missing callback as usual.
        if (!function) return {};
        // The function reference is captured by value, so the callback stays usable after the Lua
        // stack slot is gone.
        return [function](A... args) -> R {
            if constexpr (std::is_void_v<R>) {
                function.Call(args...);
            } else {
                auto results = function.Call(args...);
                lua_State* S = function.ref().state();
                // With the Lua state gone the call has done nothing, so the host gets a default
                // value. R must therefore be default-constructible.
                if (!S) return R{};
                // Exactly one result is kept: a script returning 1, 2, 3 yields 1, and one
                // returning nothing yields a default ScriptValue.
                results.resize(1);
                const int top = lua_gettop(S);
                results.front().Push(S);
                // The result leaves the stack on every path, also when its type is wrong.
                struct Restore {
                    lua_State* L;
                    int top;
                    ~Restore() { lua_settop(L, top); }
                } restore{S, top};
                // The host value is built before Restore resets the stack, so a string is copied
                // while Lua still holds it.
                return Traits<std::decay_t<R>>::Check(S, -1);
            }
        };
    }
};

// Defined here because pushing the arguments needs the conversions above.
template <class... Args>
std::vector<ScriptValue> LuaFunctionRef::Call(Args&&... args) const {
    lua_State* L = ref_.state();
    if (!L) return {};
    // The function goes below its arguments, which the fold pushes from left to right. Call(5,
    // true) leaves function, 5, true and passes a count of 2, which is right only because each
    // Push adds one value.
    ref_.Push(L);
    (binding::Push(L, std::forward<Args>(args)), ...);
    return ProtectedCall(L, static_cast<int>(sizeof...(Args)));
}

}  // namespace quarnel::binding
