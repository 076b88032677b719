#include "binder/ClassBuilder.h"

namespace quarnel::binding {

void DefineEnum(Binder& binder, std::string ns, std::string name,
                std::initializer_list<std::pair<const char*, std::int64_t>> values) {
    auto info = std::make_unique<ClassInfo>();
    info->ns = std::move(ns);
    info->name = std::move(name);
    info->kind = ClassKind::Enumeration;
    for (const auto& [valueName, value] : values) info->enumValues.emplace_back(valueName, value);
    binder.Add(std::move(info));
}

void DefineCallbackType(Binder& binder, std::string ns, std::string name) {
    auto info = std::make_unique<ClassInfo>();
    info->ns = std::move(ns);
    info->name = std::move(name);
    info->kind = ClassKind::CallbackType;
    binder.Add(std::move(info));
}

void DefineClassName(Binder& binder, ClassKind kind, std::string ns, std::string name, std::string baseName) {
    auto info = std::make_unique<ClassInfo>();
    info->ns = std::move(ns);
    info->name = std::move(name);
    info->kind = kind;
    info->baseName = std::move(baseName);
    binder.Add(std::move(info));
}

}  // namespace quarnel::binding
