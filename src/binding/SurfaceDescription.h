#pragma once

#include "binder/Binder.h"

#include <nlohmann/json.hpp>

namespace quarnel::binding {

// The registered surface as JSON: per class its script name, kind, base,
// functions (with their number of forms), variables (read-only or not,
// static or not), constants, enumeration values and instance operators;
// "firstUse" marks the classes registered on first use.
nlohmann::json DescribeSurface(const Binder& binder);

}  // namespace quarnel::binding
