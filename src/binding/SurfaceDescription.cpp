#include "binding/SurfaceDescription.h"

namespace quarnel::binding {
namespace {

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

}  // namespace

nlohmann::json DescribeSurface(const Binder& binder) {
    nlohmann::json classes = nlohmann::json::array();
    for (const auto& info : binder.classes()) {
        nlohmann::json entry;
        entry["name"] = info->fullName();
        entry["kind"] = KindName(info->kind);
        if (!info->baseName.empty()) entry["base"] = info->baseName;
        entry["new"] = info->hasConstructor;
        if (!info->note.empty()) entry["note"] = info->note;
        if (!info->operators.empty()) {
            nlohmann::json operators = nlohmann::json::array();
            for (const auto& [name, set] : info->operators) operators.push_back(name);
            entry["operators"] = operators;
        }
        if (info->firstUse) entry["firstUse"] = true;
        nlohmann::json functions = nlohmann::json::array();
        for (const auto& [name, set] : info->functions) {
            if (name == "New") continue;
            functions.push_back({{"name", name}, {"forms", set->overloads.size()}, {"static", !set->method}});
        }
        entry["functions"] = functions;
        nlohmann::json variables = nlohmann::json::array();
        for (const auto& [name, property] : info->properties) {
            variables.push_back({{"name", name}, {"readOnly", !property.setter}, {"static", property.isStatic}});
        }
        entry["variables"] = variables;
        nlohmann::json constants = nlohmann::json::object();
        for (const auto& [name, value] : info->constants) {
            std::visit([&](const auto& v) { constants[name] = v; }, value);
        }
        entry["constants"] = constants;
        if (info->kind == ClassKind::Enumeration) {
            nlohmann::json values = nlohmann::json::object();
            for (const auto& [name, value] : info->enumValues) values[name] = value;
            entry["values"] = values;
        }
        classes.push_back(std::move(entry));
    }
    return {{"classes", classes}};
}

}  // namespace quarnel::binding
