#pragma once

#include "binder/Function.h"

#include <initializer_list>
#include <string>

namespace quarnel::binding {

// Describes one host class to the scripts:
//
//     Define<Util>(binder, ClassKind::Class, "Quarnel", "Util")
//         .New<>()
//         .Function("Uid", &Util::Uid)
//         .StaticReadOnly("DataPath", [] { return Util::DataPath(); });
//
// Functions are static, methods take the instance first (member pointers or
// lambdas with `T&`); giving a name twice adds an overload.
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}
    const ClassInfo& info() const { return info_; }

    template <class B>
    ClassBuilder& Base(std::string scriptName) {
        info_.baseName = std::move(scriptName);
        info_.upcast = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }
    // A base known to scripts only by name (an engine type, an unregistered framework class).
    ClassBuilder& BaseName(std::string scriptName) {
        info_.baseName = std::move(scriptName);
        return *this;
    }

    ClassBuilder& Note(std::string text) {
        info_.note = std::move(text);
        return *this;
    }
    // The class's values are tables of fields (see ClassInfo::tableValue).
    ClassBuilder& TableValue() {
        info_.tableValue = true;
        return *this;
    }
    // A metamethod of the instances or of a table value, e.g.
    // Operator("__add", [](T& a, T& b) {...}). The forms take every operand as
    // an argument; the instance need not be first.
    template <class F>
    ClassBuilder& Operator(const std::string& metamethod, F f) {
        AddTo(info_.operators, metamethod, false, binding::Function(std::move(f)));
        return *this;
    }
    // A property of a table value, computed from the value (`v.magnitude`).
    template <class G>
    ClassBuilder& ValueReadOnly(const std::string& name, G getter) {
        info_.properties[name].getter = binding::Function(std::move(getter));
        return *this;
    }

    template <class... A>
    ClassBuilder& New() {
        return NewWith([](A... args) { return std::make_shared<T>(std::move(args)...); });
    }
    template <class F>
    ClassBuilder& NewWith(F factory) {
        info_.hasConstructor = true;
        Add("New", false, binding::Function(std::move(factory)));
        return *this;
    }

    template <class F>
    ClassBuilder& Function(const std::string& name, F f) {
        Add(name, false, binding::Function(std::move(f)));
        return *this;
    }
    template <class F>
    ClassBuilder& Method(const std::string& name, F f) {
        if constexpr (std::is_member_function_pointer_v<F>) {
            Add(name, true, binding::Method(Bind<T>(f)));
        } else {
            Add(name, true, binding::Method(std::move(f)));
        }
        return *this;
    }

    template <class G>
    ClassBuilder& ReadOnly(const std::string& name, G getter) {
        PropertyInfo& p = info_.properties[name];
        p.getter = Getter(getter);
        return *this;
    }
    template <class G, class S>
    ClassBuilder& Property(const std::string& name, G getter, S setter) {
        PropertyInfo& p = info_.properties[name];
        p.getter = Getter(getter);
        p.setter = binding::Method(std::move(setter));
        return *this;
    }
    // A public field: read and written directly.
    template <class M>
    ClassBuilder& Field(const std::string& name, M T::*field) {
        return Property(
            name, field, [field](T& self, M value) { self.*field = std::move(value); });
    }
    template <class G>
    ClassBuilder& StaticReadOnly(const std::string& name, G getter) {
        PropertyInfo& p = info_.properties[name];
        p.getter = binding::Function(std::move(getter));
        p.isStatic = true;
        return *this;
    }
    template <class G, class S>
    ClassBuilder& StaticProperty(const std::string& name, G getter, S setter) {
        PropertyInfo& p = info_.properties[name];
        p.getter = binding::Function(std::move(getter));
        p.setter = binding::Function(std::move(setter));
        p.isStatic = true;
        return *this;
    }
    // Host members taking arrays take the class's values too, as the items `items(self)` gives.
    template <class F>
    ClassBuilder& AsArray(F items) {
        info_.pushAsArray = [items](lua_State* L, int index) { binding::Push(L, items(CheckSelf<T>(L, index))); };
        return *this;
    }
    ClassBuilder& Constant(const std::string& name, ConstantValue value) {
        info_.constants.emplace_back(name, std::move(value));
        return *this;
    }

private:
    template <class G>
    static std::unique_ptr<Overload> Getter(G getter) {
        if constexpr (std::is_member_object_pointer_v<G>) {
            return binding::Method([getter](T& self) { return self.*getter; });
        } else if constexpr (std::is_member_function_pointer_v<G>) {
            return binding::Method(Bind<T>(getter));
        } else {
            return binding::Method(std::move(getter));
        }
    }

    void Add(const std::string& name, bool method, std::unique_ptr<Overload> overload) {
        AddTo(info_.functions, name, method, std::move(overload));
    }
    template <class Map>
    void AddTo(Map& sets, const std::string& name, bool method, std::unique_ptr<Overload> overload) {
        auto& set = sets[name];
        if (!set) {
            set = std::make_unique<OverloadSet>();
            set->qualifiedName = info_.fullName() + "." + name;
            set->method = method;
        }
        set->overloads.push_back(std::move(overload));
    }

    ClassInfo& info_;
};

template <class T>
ClassBuilder<T> Define(Binder& binder, ClassKind kind, std::string ns, std::string name) {
    auto info = std::make_unique<ClassInfo>();
    info->ns = std::move(ns);
    info->name = std::move(name);
    info->kind = kind;
    info->type = typeid(T);
    info->engineObject = std::is_base_of_v<platform::Object, T>;
    return ClassBuilder<T>(binder.Add(std::move(info)));
}

void DefineEnum(Binder& binder, std::string ns, std::string name,
                std::initializer_list<std::pair<const char*, std::int64_t>> values);
void DefineEnum(Binder& binder, std::string ns, std::string name,
                std::vector<std::pair<std::string, std::int64_t>> values);
void DefineCallbackType(Binder& binder, std::string ns, std::string name);
// A class scripts can name (and see the base of) with no host type behind it yet.
ClassInfo& DefineClassName(Binder& binder, ClassKind kind, std::string ns, std::string name, std::string baseName);

}  // namespace quarnel::binding
