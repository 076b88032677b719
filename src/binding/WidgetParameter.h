#pragma once

#include "binder/ScriptValue.h"

#include <any>

namespace quarnel::binding {

// A widget's parameter is opaque to the widget; scripts keep a script value in it.
template <class W>
ScriptValue ParameterOf(W& widget) {
    const auto* value = std::any_cast<ScriptValue>(&widget.parameter);
    return value ? *value : ScriptValue{};
}
template <class W>
void SetParameter(W& widget, ScriptValue value) {
    widget.parameter = std::move(value);
}

}  // namespace quarnel::binding
