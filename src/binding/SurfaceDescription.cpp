/*
 * Writes the class models from DescribeClasses as one JSON object, in the order they come.
 * ClassJson builds one class and uses FormsJson for constructors and function signatures alike.
 * Base, first-use mark, note and operators are left out when empty or false, while constructors,
 * functions, variables and constants are written even when empty.
 */
#include "binding/SurfaceDescription.h"

#include "binding/SurfaceModel.h"

namespace quarnel::binding {
namespace {

nlohmann::json FormsJson(const std::vector<SurfaceForm>& forms) {
    // Made an array explicitly, because a default json value is null and would stay so with no
    // forms.
    nlohmann::json list = nlohmann::json::array();
    for (const SurfaceForm& form : forms) {
        nlohmann::json parameters = nlohmann::json::array();
        for (const SurfaceParameter& p : form.parameters) parameters.push_back({{"name", p.name}, {"type", p.type}});
        list.push_back({{"parameters", parameters}, {"results", form.results}});
    }
    return list;
}

nlohmann::json ClassJson(const SurfaceClass& info) {
    nlohmann::json entry;
    entry["name"] = info.name;
    entry["kind"] = info.kind;
    if (!info.base.empty()) entry["base"] = info.base;
    entry["subsystem"] = info.subsystem;
    entry["new"] = !info.constructors.empty();
    if (info.firstUse) entry["firstUse"] = true;
    if (!info.note.empty()) entry["note"] = info.note;
    if (!info.operators.empty()) entry["operators"] = info.operators;
    entry["constructors"] = FormsJson(info.constructors);
    nlohmann::json functions = nlohmann::json::array();
    for (const SurfaceFunction& f : info.functions) {
        // "forms" is a count and "signatures" the list it counts, so a function with two overloads
        // has 2 and two entries.
        functions.push_back(
            {{"name", f.name}, {"forms", f.forms.size()}, {"static", f.isStatic}, {"signatures", FormsJson(f.forms)}});
    }
    entry["functions"] = functions;
    nlohmann::json variables = nlohmann::json::array();
    for (const SurfaceVariable& v : info.variables) {
        variables.push_back({{"name", v.name}, {"type", v.type}, {"readOnly", v.readOnly}, {"static", v.isStatic}});
    }
    entry["variables"] = variables;
    nlohmann::json constants = nlohmann::json::object();
    for (const SurfaceConstant& c : info.constants) {
        // The visit stores each constant under its own type, so a number, boolean or string stays
        // one in JSON.
        std::visit([&](const auto& v) { constants[c.name] = v; }, c.value);
    }
    entry["constants"] = constants;
    // Tests the kind and not the list, so an enumeration without values still gets an empty
    // object.
    if (info.kind == KindName(ClassKind::Enumeration)) {
        nlohmann::json values = nlohmann::json::object();
        for (const SurfaceEnumValue& v : info.values) values[v.name] = v.value;
        entry["values"] = values;
    }
    return entry;
}

}  // namespace

nlohmann::json DescribeSurface(const Binder& binder) {
    nlohmann::json classes = nlohmann::json::array();
    for (const SurfaceClass& info : DescribeClasses(binder)) classes.push_back(ClassJson(info));
    return {{"classes", classes}};
}

}  // namespace quarnel::binding
