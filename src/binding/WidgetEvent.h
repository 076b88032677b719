#pragma once

#include "binder/ClassBuilder.h"
#include "platform/core/Ref.h"
#include "platform/ui/Signal.h"

#include <memory>
#include <string>

namespace quarnel::binding {

template <auto Member>
struct SignalMember;
template <class O, class S, S O::*Member>
struct SignalMember<Member> {
    using Owner = O;
    using Signal = S;
};

// One notification of one widget (`button.onClick`) as scripts hold it: by
// weak handle, so a value kept past the widget's destruction raises a script
// error instead of reaching freed memory.
template <auto Member>
struct WidgetEvent {
    using Owner = typename SignalMember<Member>::Owner;
    platform::Ref<Owner> owner;

    auto& signal() const {
        Owner* widget = owner.get();
        if (!widget) throw platform::StateError("the widget was destroyed");
        return widget->*Member;
    }
};

template <auto Member, class... A>
void DefineWidgetEventMembers(ClassBuilder<WidgetEvent<Member>>& builder, platform::Signal<A...>*) {
    using E = WidgetEvent<Member>;
    builder
        .Method("AddListener",
                [](E& e, std::function<void(A...)> listener) {
                    if (!listener) throw platform::ArgumentError("listener function expected");
                    e.signal().AddListener(std::move(listener));
                })
        .Method("RemoveAllListeners", [](E& e) { e.signal().RemoveAllListeners(); })
        .Method("Invoke", [](E& e, std::decay_t<A>... args) { e.signal().Invoke(args...); })
        .ReadOnly("listenerCount", [](E& e) { return static_cast<int>(e.signal().listenerCount()); });
}

// Registers the event's script class (named in its widget's table, as
// "Button.ButtonClickedEvent") and the widget's property that hands it out.
template <auto Member, class Widget>
void AddWidgetEvent(Binder& binder, ClassBuilder<Widget>& widget, const std::string& property, std::string eventClass) {
    using E = WidgetEvent<Member>;
    auto event = Define<E>(binder, ClassKind::Class, widget.info().fullName(), std::move(eventClass));
    DefineWidgetEventMembers<Member>(event, static_cast<typename SignalMember<Member>::Signal*>(nullptr));
    widget.ReadOnly(property, [](Widget& w) { return std::make_shared<E>(E{&w}); });
}

}  // namespace quarnel::binding
