/*
 * Fills ClassInfo records for script types that need no C++ type parameter and passes each to the
 * binder, giving up ownership through the unique_ptr. The enumeration and callback forms end
 * there. The class-name form returns the reference from Add, so its caller can go on filling the
 * record.
 */
#include "binder/ClassBuilder.h"

namespace quarnel::binding {

void DefineEnum(Binder& binder, std::string ns, std::string name,
                std::initializer_list<std::pair<const char*, std::int64_t>> values) {
    // The names are copied into owned strings, and the resulting vector selects the other
    // overload, which does the registering.
    std::vector<std::pair<std::string, std::int64_t>> named;
    for (const auto& [valueName, value] : values) named.emplace_back(valueName, value);
    DefineEnum(binder, std::move(ns), std::move(name), std::move(named));
}

void DefineEnum(Binder& binder, std::string ns, std::string name,
                std::vector<std::pair<std::string, std::int64_t>> values) {
    auto info = std::make_unique<ClassInfo>();
    info->ns = std::move(ns);
    info->name = std::move(name);
    info->kind = ClassKind::Enumeration;
    info->enumValues = std::move(values);
    binder.Add(std::move(info));
}

void DefineCallbackType(Binder& binder, std::string ns, std::string name) {
    auto info = std::make_unique<ClassInfo>();
    info->ns = std::move(ns);
    info->name = std::move(name);
    info->kind = ClassKind::CallbackType;
    binder.Add(std::move(info));
}

ClassInfo& DefineClassName(Binder& binder, ClassKind kind, std::string ns, std::string name, std::string baseName) {
    auto info = std::make_unique<ClassInfo>();
    info->ns = std::move(ns);
    info->name = std::move(name);
    info->kind = kind;
    info->baseName = std::move(baseName);
    return binder.Add(std::move(info));
}

}  // namespace quarnel::binding
