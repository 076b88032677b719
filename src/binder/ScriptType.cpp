/*
 * Builds ScriptType descriptions and renders them as annotation text. The factories fill only the
 * fields their form uses; ScriptTypeText later walks the tree recursively and asks the Binder for
 * class names at that moment, so the same description can read differently once more classes are
 * registered.
 */
#include "binder/ScriptType.h"

#include "binder/Binder.h"

namespace quarnel::binding {
namespace {

// A suffix ("[]", "?") binds tighter than a function type or a union.
std::string Suffixed(const ScriptType& element, const Binder& binder, const char* suffix) {
    std::string text = ScriptTypeText(element, binder);
    // Without the parentheses, the "?" in "(fun(arg1: string): integer)?" would read as part of
    // the result type.
    if (element.form == ScriptType::Form::Function) text = "(" + text + ")";
    return text + suffix;
}

// Parameters are joined by commas, and the first result follows a colon. A string and a rest
// parameter with two results give "fun(arg1: string, ...: any): integer, string"; with no results
// the text ends at the parenthesis.
std::string FunctionText(const ScriptType& type, const Binder& binder) {
    std::string text = "fun(";
    for (std::size_t i = 0; i < type.parts.size(); ++i) {
        if (i) text += ", ";
        text += ParameterName(type.parts, i) + ": " + ScriptTypeText(type.parts[i], binder);
    }
    text += ")";
    for (std::size_t i = 0; i < type.results.size(); ++i) {
        text += (i ? ", " : ": ") + ScriptTypeText(type.results[i], binder);
    }
    return text;
}

// The C++ type is looked up first, then the registered name, and the fallback is used when both
// fail. The order matters for types that carry both, such as Vector3.
std::string HostText(const ScriptType& type, const Binder& binder) {
    if (const ClassInfo* info = binder.Find(type.host)) return info->fullName();
    if (!type.name.empty() && binder.FindByName(type.name)) return type.name;
    return type.fallback;
}

}  // namespace

ScriptType ScriptType::Named(std::string name) {
    ScriptType type;
    type.name = std::move(name);
    return type;
}

ScriptType ScriptType::Host(std::type_index host, std::string fallback, std::string name) {
    ScriptType type;
    type.form = Form::HostClass;
    type.host = host;
    type.fallback = std::move(fallback);
    type.name = std::move(name);
    return type;
}

// The number of parts must suit the form: Array and Optional read part 0, Map reads 0 and 1.
// ScriptTypeText uses at(), so a missing part throws std::out_of_range.
ScriptType ScriptType::Wrapping(Form form, std::vector<ScriptType> parts) {
    ScriptType type;
    type.form = form;
    type.parts = std::move(parts);
    return type;
}

ScriptType ScriptType::Callback(std::vector<ScriptType> parameters, std::vector<ScriptType> results) {
    // Parameters go into `parts`, the field that FunctionText reads them from.
    ScriptType type = Wrapping(Form::Function, std::move(parameters));
    type.results = std::move(results);
    return type;
}

ScriptType ScriptType::Rest() {
    ScriptType type;
    type.form = Form::Rest;
    return type;
}

std::string ScriptTypeText(const ScriptType& type, const Binder& binder) {
    switch (type.form) {
        case ScriptType::Form::Named: return type.name;
        case ScriptType::Form::HostClass: return HostText(type, binder);
        case ScriptType::Form::Array: return Suffixed(type.parts.at(0), binder, "[]");
        case ScriptType::Form::Optional: return Suffixed(type.parts.at(0), binder, "?");
        case ScriptType::Form::Map:
            return "table<" + ScriptTypeText(type.parts.at(0), binder) + ", " + ScriptTypeText(type.parts.at(1), binder) +
                   ">";
        case ScriptType::Form::Function: return FunctionText(type, binder);
        case ScriptType::Form::Rest: return "any";
    }
    return "any";
}

std::string ParameterName(const std::vector<ScriptType>& parameters, std::size_t index) {
    // Index counts from 0 and names from 1, so index 0 gives "arg1". An index past the end throws
    // from at().
    if (parameters.at(index).form == ScriptType::Form::Rest) return "...";
    return "arg" + std::to_string(index + 1);
}

}  // namespace quarnel::binding
