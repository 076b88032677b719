/*
 * Maps C++ types to ScriptType descriptions at compile time, so that bound signatures can be
 * written out for script authors. TypeName picks a description by specialization, and containers
 * and callbacks build theirs from the types inside them. ParameterTypes and ResultTypes apply it
 * to a whole signature after decaying each type, so const std::string& is described like
 * std::string. Host classes are recorded by type_index and get their text later, from
 * ScriptTypeText.
 */
#pragma once

#include "binder/Convert.h"
#include "binder/ScriptType.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace quarnel::binding {

// The script type of a host type, beside Traits<T>: TypeName<T>::Get().
// A type with Traits but no name here reads as "any" in the reference.
template <class T, class Enable = void>
struct TypeName {
    static ScriptType Get() { return ScriptType::Named("any"); }
};

template <>
struct TypeName<bool> {
    static ScriptType Get() { return ScriptType::Named("boolean"); }
};

// Integral types read as "integer", char included, and floating-point ones as "number"; bool is
// left to its own specialization.
template <class T>
struct TypeName<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static ScriptType Get() { return ScriptType::Named(std::is_integral_v<T> ? "integer" : "number"); }
};

// Covers scoped and unscoped enums alike; the enum's own name does not appear in the text.
template <class E>
struct TypeName<E, std::enable_if_t<std::is_enum_v<E>>> {
    static ScriptType Get() { return ScriptType::Named("integer"); }
};

template <>
struct TypeName<std::string> {
    static ScriptType Get() { return ScriptType::Named("string"); }
};
template <>
struct TypeName<const char*> : TypeName<std::string> {};
// Byte arrays cross as Lua strings.
template <>
struct TypeName<Bytes> : TypeName<std::string> {};

template <>
struct TypeName<ScriptValue> {
    static ScriptType Get() { return ScriptType::Named("any"); }
};
// A LuaRef can hold a value of any Lua type, so nothing narrower can be promised.
template <>
struct TypeName<LuaRef> : TypeName<ScriptValue> {};

// The signature of a held script function is unknown, so it is just "function"; std::function
// below spells out its parameters and results.
template <>
struct TypeName<LuaFunctionRef> {
    static ScriptType Get() { return ScriptType::Named("function"); }
};

template <>
struct TypeName<std::nullptr_t> {
    static ScriptType Get() { return ScriptType::Named("nil"); }
};

// Vectors, rectangles and colours cross as tables; named when a script type
// of that name is registered.
template <>
struct TypeName<platform::Vector2> {
    // The text is the class registered for this C++ type, else "Vector2" if a script type of that
    // name exists, else "table". The other value types below work the same way.
    static ScriptType Get() { return ScriptType::Host(typeid(platform::Vector2), "table", "Vector2"); }
};
template <>
struct TypeName<platform::Vector3> {
    static ScriptType Get() { return ScriptType::Host(typeid(platform::Vector3), "table", "Vector3"); }
};
template <>
struct TypeName<platform::Vector4> {
    static ScriptType Get() { return ScriptType::Host(typeid(platform::Vector4), "table", "Vector4"); }
};
template <>
struct TypeName<platform::Quaternion> {
    static ScriptType Get() { return ScriptType::Host(typeid(platform::Quaternion), "table", "Quaternion"); }
};
template <>
struct TypeName<platform::Rect> {
    static ScriptType Get() { return ScriptType::Host(typeid(platform::Rect), "table", "Rect"); }
};
template <>
struct TypeName<platform::Color> {
    static ScriptType Get() { return ScriptType::Host(typeid(platform::Color), "table", "Color"); }
};

// Wrappers nest: std::vector<std::optional<int>> becomes "integer?[]".
template <class T>
struct TypeName<std::optional<T>> {
    static ScriptType Get() { return ScriptType::Wrapping(ScriptType::Form::Optional, {TypeName<T>::Get()}); }
};

// Vectors of std::uint8_t are kept out so that byte data does not read as "integer[]".
template <class T>
struct TypeName<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static ScriptType Get() { return ScriptType::Wrapping(ScriptType::Form::Array, {TypeName<T>::Get()}); }
};

// Matches maps with the default comparator and allocator; std::map<std::string, double> reads as
// "table<string, number>". A map with another comparator falls back to "any".
template <class K, class V>
struct TypeName<std::map<K, V>> {
    static ScriptType Get() {
        return ScriptType::Wrapping(ScriptType::Form::Map, {TypeName<K>::Get(), TypeName<V>::Get()});
    }
};

// Host classes are named by the registry when the reference is built.
template <class T>
struct TypeName<T*, std::enable_if_t<std::is_class_v<T>>> {
    // Foo* and const Foo* share one entry. typeid needs a complete type, so the class must be
    // defined, not just declared, where this is instantiated.
    static ScriptType Get() { return ScriptType::Host(typeid(std::remove_const_t<T>), "userdata"); }
};
template <class T>
struct TypeName<std::shared_ptr<T>> : TypeName<T*> {};

// Tells several results from one, both here and in PushResult, so the described result count
// matches the pushed one. It expects an already decayed type.
template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

template <class A>
void AppendParameterType(std::vector<ScriptType>& types) {
    using D = std::decay_t<A>;
    // VarArgs gets an entry although it has no fixed slot, while lua_State* gets none.
    // (lua_State*, int, VarArgs) therefore yields two entries, written as "arg1: integer, ...:
    // any".
    if constexpr (std::is_same_v<D, VarArgs>) {
        types.push_back(ScriptType::Rest());
    } else if constexpr (!std::is_same_v<D, lua_State*>) {
        types.push_back(TypeName<D>::Get());
    }
}

// The script arguments a C++ parameter list takes (the state takes none).
template <class... A>
std::vector<ScriptType> ParameterTypes() {
    std::vector<ScriptType> types;
    (AppendParameterType<A>(types), ...);
    return types;
}

// The pointer is only there to deduce T and is never dereferenced, so ResultTypes can pass null.
template <class... T>
std::vector<ScriptType> TupleTypes(std::tuple<T...>*) {
    return {TypeName<std::decay_t<T>>::Get()...};
}

// A tuple is several results; void none.
template <class R>
std::vector<ScriptType> ResultTypes() {
    using D = std::decay_t<R>;
    if constexpr (std::is_void_v<R>) {
        return {};
    } else if constexpr (IsTuple<D>::value) {
        return TupleTypes(static_cast<D*>(nullptr));
    } else {
        return {TypeName<D>::Get()};
    }
}

// Recurses through the same helpers as a bound function, so std::function<int(std::string)> reads
// as "fun(arg1: string): integer" and callbacks may take callbacks.
template <class R, class... A>
struct TypeName<std::function<R(A...)>> {
    static ScriptType Get() { return ScriptType::Callback(ParameterTypes<A...>(), ResultTypes<R>()); }
};

}  // namespace quarnel::binding
