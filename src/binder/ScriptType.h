#pragma once

#include <string>
#include <typeindex>
#include <vector>

namespace quarnel::binding {

class Binder;

// How a parameter, result or variable reads to a script author. Host
// classes are kept by C++ type and named only when the reference is built,
// since a class may register after the classes that use it.
struct ScriptType {
    enum class Form { Named, HostClass, Array, Optional, Map, Function, Rest };

    Form form = Form::Named;
    // Named: the script type ("number", "string", ...). HostClass: the name
    // the type is registered under when it has no C++ type of its own.
    std::string name;
    std::type_index host = typeid(void);
    // HostClass: what the value is when the class is not registered at all.
    std::string fallback;
    // Array, Optional: the element. Map: key and value. Function: its parameters.
    std::vector<ScriptType> parts;
    // Function: its results.
    std::vector<ScriptType> results;

    static ScriptType Named(std::string name);
    static ScriptType Host(std::type_index type, std::string fallback, std::string name = {});
    static ScriptType Wrapping(Form form, std::vector<ScriptType> parts);
    static ScriptType Callback(std::vector<ScriptType> parameters, std::vector<ScriptType> results);
    static ScriptType Rest();
};

// One callable form: what it takes and what it gives back.
struct Signature {
    std::vector<ScriptType> parameters;
    std::vector<ScriptType> results;
};

// The type as script annotations write it: "number", "GameObject?",
// "string[]", "table<string, number>", "fun(arg1: UILuaEvent)"; the rest
// of the arguments (named "...") is "any".
std::string ScriptTypeText(const ScriptType& type, const Binder& binder);

// Parameter names are not known from C++: arg1, arg2, ...; "..." for the rest.
std::string ParameterName(const std::vector<ScriptType>& parameters, std::size_t index);

}  // namespace quarnel::binding
