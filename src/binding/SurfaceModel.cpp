/*
 * Flattens the Binder's registered classes into plain SurfaceClass values and supplies the texts
 * their writers share. DescribeClasses runs ClassOf on each class, which reads the overloads'
 * signatures through FormsOf and FormOf. Classes and constants are sorted by name, so their order
 * does not depend on how the binder holds them.
 */
#include "binding/SurfaceModel.h"

#include <algorithm>
#include <cstdio>

namespace quarnel::binding {
namespace {

SurfaceForm FormOf(const Overload& overload, const Binder& binder) {
    const Signature signature = overload.Describe();
    SurfaceForm form;
    for (std::size_t i = 0; i < signature.parameters.size(); ++i) {
        form.parameters.push_back({ParameterName(signature.parameters, i), ScriptTypeText(signature.parameters[i], binder)});
    }
    for (const ScriptType& result : signature.results) form.results.push_back(ScriptTypeText(result, binder));
    return form;
}

std::vector<SurfaceForm> FormsOf(const OverloadSet& set, const Binder& binder) {
    std::vector<SurfaceForm> forms;
    for (const auto& overload : set.overloads) forms.push_back(FormOf(*overload, binder));
    return forms;
}

SurfaceClass ClassOf(const ClassInfo& info, const Binder& binder) {
    SurfaceClass entry;
    entry.name = info.fullName();
    entry.kind = KindName(info.kind);
    entry.base = info.baseName;
    // False both for a class without a base and for one whose base the binder does not know; the
    // Markdown pages link a base only when this is true.
    entry.baseRegistered = !info.baseName.empty() && binder.FindByName(info.baseName);
    entry.subsystem = info.subsystem;
    entry.note = info.note;
    entry.firstUse = info.firstUse;
    for (const auto& [name, set] : info.operators) entry.operators.push_back(name);
    for (const auto& [name, set] : info.functions) {
        // "New" becomes the constructors and is kept out of the functions, so a class without it
        // has an empty constructor list.
        if (name == "New") {
            entry.constructors = FormsOf(*set, binder);
        } else {
            entry.functions.push_back({name, !set->method, FormsOf(*set, binder)});
        }
    }
    for (const auto& [name, property] : info.properties) {
        // A variable's type is the first result of its getter, or "nil" when there is no getter or
        // it gives no result. Having no setter makes it read-only.
        const std::vector<std::string> results =
            property.getter ? FormOf(*property.getter, binder).results : std::vector<std::string>{};
        entry.variables.push_back({name, results.empty() ? "nil" : results.front(), !property.setter, property.isStatic});
    }
    for (const auto& [name, value] : info.constants) entry.constants.push_back({name, value});
    std::sort(entry.constants.begin(), entry.constants.end(),
              [](const SurfaceConstant& a, const SurfaceConstant& b) { return a.name < b.name; });
    for (const auto& [name, value] : info.enumValues) entry.values.push_back({name, value});
    return entry;
}

}  // namespace

// Whatever is neither double nor bool counts as a string here, and ConstantLiteral reads it with
// std::get<std::string>, so another alternative in ConstantValue needs a case in both.
const char* ConstantType(const ConstantValue& value) {
    if (std::holds_alternative<double>(value)) return "number";
    if (std::holds_alternative<bool>(value)) return "boolean";
    return "string";
}

std::string ConstantLiteral(const ConstantValue& value) {
    if (const double* number = std::get_if<double>(&value)) {
        char text[32];
        // Up to 14 significant digits without trailing zeros: 3.0 gives 3 and 0.5 gives 0.5. The
        // longest results, such as -1.2345678901234e-308, take 21 characters and fit the buffer.
        std::snprintf(text, sizeof text, "%.14g", *number);
        return text;
    }
    if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    return '"' + std::get<std::string>(value) + '"';
}

// These names are compared as well as shown: ClassJson and the Markdown notes test a class's kind
// against them, so a changed text must come from here.
const char* KindName(ClassKind kind) {
    switch (kind) {
        case ClassKind::Class: return "class";
        case ClassKind::ComponentClass: return "component class";
        case ClassKind::StaticClass: return "static class";
        case ClassKind::Enumeration: return "enumeration";
        case ClassKind::CallbackType: return "callback type";
    }
    return "class";
}

std::string FormText(const std::string& callee, const SurfaceForm& form) {
    std::string text = callee + "(";
    for (std::size_t i = 0; i < form.parameters.size(); ++i) {
        if (i) text += ", ";
        text += form.parameters[i].name + ": " + form.parameters[i].type;
    }
    text += ")";
    // The first result follows a colon and the others a comma: callee "A:Get" with parameter arg1
    // of type number and results string and boolean gives "A:Get(arg1: number): string, boolean".
    for (std::size_t i = 0; i < form.results.size(); ++i) text += (i ? ", " : ": ") + form.results[i];
    return text;
}

std::vector<SurfaceClass> DescribeClasses(const Binder& binder) {
    std::vector<SurfaceClass> classes;
    for (const auto& info : binder.classes()) classes.push_back(ClassOf(*info, binder));
    std::sort(classes.begin(), classes.end(), [](const SurfaceClass& a, const SurfaceClass& b) { return a.name < b.name; });
    return classes;
}

}  // namespace quarnel::binding
