/*
 * Wraps a C++ callable as an Overload that can be tested against the arguments on a Lua stack and
 * then run on them. Function and Method take the parameter list from Callable and build a
 * FunctionOverload or MethodOverload; both leave the argument work to Parameters. Accepts and
 * AcceptsCount only test a call, while Invoke converts the stack values, runs the callable and
 * returns how many results it pushed. A member function pointer has to pass through Bind before
 * Method, because its own parameter list does not contain the instance.
 */
#pragma once

#include "binder/Convert.h"
#include "binder/TypeName.h"

#include <array>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace quarnel::binding {

// Signature of a function pointer or lambda.
template <class F>
struct Callable : Callable<decltype(&F::operator())> {};
template <class R, class... A>
struct Callable<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
// A lambda's operator() is const unless the lambda is declared mutable; the next specialization
// takes the mutable ones. The class C is dropped, so Args holds just the declared parameters.
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// How many script arguments a parameter takes: lua_State* none, VarArgs the rest.
template <class A>
constexpr int Consumes() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, lua_State*> || std::is_same_v<D, VarArgs>) return 0;
    return 1;
}

// Each parameter's distance from the first script argument, as a running sum of Consumes. For
// (int, lua_State*, std::string) the result is {0, 1, 1}: the state takes no stack slot, so the
// string is the second script argument.
template <class... A>
constexpr std::array<int, sizeof...(A)> Offsets() {
    std::array<int, sizeof...(A)> offsets{};
    [[maybe_unused]] int accumulated = 0;
    [[maybe_unused]] std::size_t i = 0;
    ((offsets[i++] = accumulated, accumulated += Consumes<A>()), ...);
    return offsets;
}

template <class A>
std::decay_t<A> ReadArgument(lua_State* L, int index, int last) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, lua_State*>) {
        return L;
    } else if constexpr (std::is_same_v<D, VarArgs>) {
        VarArgs rest;
        // Runs from this parameter's own index to the last argument, so `rest` stays empty when
        // index is greater than last.
        for (int i = index; i <= last; ++i) rest.values.push_back(ScriptValue::FromStack(L, i));
        return rest;
    } else {
        // For an omitted optional, index lies above the top of the stack, and Check is still
        // called with it.
        return Traits<D>::Check(L, index);
    }
}

template <class A>
bool ArgumentFits(lua_State* L, int index, int last) {
    using D = std::decay_t<A>;
    // Must come before the index test: a trailing VarArgs or lua_State* may have an offset past
    // the last argument and still fits.
    if constexpr (Consumes<A>() == 0) {
        return true;
    } else if (index > last) {
        // A missing argument is accepted only for an optional. This also rejects a call such as
        // one argument for (std::optional<int>, int), which the count check alone lets through.
        return IsOptional<D>::value;
    } else {
        return Traits<D>::Is(L, index);
    }
}

template <class R>
int PushResult(lua_State* L, R&& result) {
    using D = std::decay_t<R>;
    if constexpr (IsTuple<D>::value) {
        // The comma fold pushes the elements left to right, so the first tuple element becomes the
        // first script result. A tuple of three returns 3, an empty one 0.
        std::apply([L](auto&&... values) { (binding::Push(L, values), ...); }, result);
        return static_cast<int>(std::tuple_size_v<D>);
    } else {
        binding::Push(L, std::forward<R>(result));
        return 1;
    }
}

template <class... A>
struct Parameters {
    static constexpr bool variadic = (std::is_same_v<std::decay_t<A>, VarArgs> || ...);
    // Script arguments taken by the parameters other than VarArgs, optionals included. For (int,
    // std::optional<int>, VarArgs) fixed is 2 and optional is 1.
    static constexpr int fixed = (0 + ... + Consumes<A>());
    static constexpr int optional = (0 + ... + (IsOptional<std::decay_t<A>>::value ? 1 : 0));
    static constexpr auto offsets = Offsets<A...>();

    // The least count is fixed - optional and the most is fixed, unless VarArgs lifts the upper
    // limit. (int, std::optional<int>) takes 1 or 2 arguments; with VarArgs added it takes 1 or
    // more.
    static bool CountFits(int count) {
        if (variadic) return count >= fixed - optional;
        return count <= fixed && count >= fixed - optional;
    }
    static bool Fit(lua_State* L, int first, int last) {
        // With no arguments last is first - 1, which gives a count of 0. The count is tested
        // first, so a wrong count skips the type checks.
        return CountFits(last - first + 1) && Fits(L, first, last, std::index_sequence_for<A...>{});
    }
    template <std::size_t... I>
    static bool Fits([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, [[maybe_unused]] int last,
                     std::index_sequence<I...>) {
        return (ArgumentFits<A>(L, first + offsets[I], last) && ...);
    }
    template <class F, class... Front, std::size_t... I>
    static decltype(auto) Apply(F& f, [[maybe_unused]] lua_State* L, [[maybe_unused]] int first,
                                std::index_sequence<I...>, Front&... front) {
        // The top is read before any conversion and marks the last argument, so the caller must
        // leave nothing above the arguments or VarArgs would collect it.
        [[maybe_unused]] const int last = lua_gettop(L);
        // Braces make the conversions run left to right. The tuple owns the decayed values, so a
        // parameter declared as a const reference refers to storage that lives until the call
        // returns.
        std::tuple<std::decay_t<A>...> args{ReadArgument<A>(L, first + offsets[I], last)...};
        return f(front..., std::get<I>(std::move(args))...);
    }
};

// A static function or constructor.
template <class F, class R, class... A>
class FunctionOverload final : public Overload {
public:
    explicit FunctionOverload(F f) : f_(std::move(f)) {}
    bool Accepts(lua_State* L, int first, int last) const override { return P::Fit(L, first, last); }
    bool AcceptsCount(int count) const override { return P::CountFits(count); }
    Signature Describe() const override { return {ParameterTypes<A...>(), ResultTypes<R>()}; }
    int Invoke(lua_State* L, int, int first) const override {
        if constexpr (std::is_void_v<R>) {
            P::Apply(f_, L, first, std::index_sequence_for<A...>{});
            return 0;
        } else {
            return PushResult(L, P::Apply(f_, L, first, std::index_sequence_for<A...>{}));
        }
    }

private:
    using P = Parameters<A...>;
    // Mutable because Invoke is const, while a callable such as a mutable lambda needs non-const
    // access to run.
    mutable F f_;
};

// A member called on an instance: the callable's first parameter is the instance.
template <class F, class R, class Self, class... A>
class MethodOverload final : public Overload {
public:
    explicit MethodOverload(F f) : f_(std::move(f)) {}
    bool Accepts(lua_State* L, int first, int last) const override { return P::Fit(L, first, last); }
    bool AcceptsCount(int count) const override { return P::CountFits(count); }
    Signature Describe() const override { return {ParameterTypes<A...>(), ResultTypes<R>()}; }
    // The instance at `self` is checked before any argument is converted. A covers just the
    // parameters after the instance, so offsets count from `first` and the instance is not part of
    // the argument count.
    int Invoke(lua_State* L, int self, int first) const override {
        using T = std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<Self>>>;
        T& instance = CheckSelf<T>(L, self);
        if constexpr (std::is_pointer_v<std::remove_cvref_t<Self>>) {
            // Run and Apply take the instance by lvalue reference, so the address needs a named
            // variable to bind to.
            T* pointer = &instance;
            return Run(L, first, pointer);
        } else {
            return Run(L, first, instance);
        }
    }

private:
    using P = Parameters<A...>;
    template <class S>
    int Run(lua_State* L, int first, S& self) const {
        if constexpr (std::is_void_v<R>) {
            P::Apply(f_, L, first, std::index_sequence_for<A...>{}, self);
            return 0;
        } else {
            return PushResult(L, P::Apply(f_, L, first, std::index_sequence_for<A...>{}, self));
        }
    }
    mutable F f_;
};

// The tuple pointer is null and never read; its type alone lets the compiler deduce A.
template <class F, class R, class... A>
std::unique_ptr<Overload> MakeFunction(F f, std::tuple<A...>*) {
    return std::make_unique<FunctionOverload<F, R, A...>>(std::move(f));
}

// Deduction splits the first parameter off as Self, so a callable without parameters does not
// compile here.
template <class F, class R, class Self, class... A>
std::unique_ptr<Overload> MakeMethod(F f, std::tuple<Self, A...>*) {
    return std::make_unique<MethodOverload<F, R, Self, A...>>(std::move(f));
}

template <class F>
std::unique_ptr<Overload> Function(F f) {
    using S = Callable<F>;
    return MakeFunction<F, typename S::Ret>(std::move(f), static_cast<typename S::Args*>(nullptr));
}

template <class F>
std::unique_ptr<Overload> Method(F f) {
    using S = Callable<F>;
    return MakeMethod<F, typename S::Ret>(std::move(f), static_cast<typename S::Args*>(nullptr));
}

// Member function pointers become callables taking the instance first.
template <class T, class R, class C, class... A>
auto Bind(R (C::*member)(A...)) {
    // T is named by the caller and may be a class derived from C, so the instance is checked as T
    // and not as the base that declares the member. The explicit return type keeps a reference
    // result a reference.
    return [member](T& self, A... args) -> R { return (self.*member)(std::forward<A>(args)...); };
}
template <class T, class R, class C, class... A>
auto Bind(R (C::*member)(A...) const) {
    return [member](T& self, A... args) -> R { return (self.*member)(std::forward<A>(args)...); };
}

}  // namespace quarnel::binding
