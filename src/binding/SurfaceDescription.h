#pragma once

#include "binder/Binder.h"

#include <nlohmann/json.hpp>

namespace quarnel::binding {

// The registered surface as JSON, classes sorted by script name: per class
// its script name, kind, base, subsystem, constructor forms, functions (the
// number of forms and each form's parameter and result types), variables
// (type, read-only or not, static or not), constants and enumeration values.
nlohmann::json DescribeSurface(const Binder& binder);

}  // namespace quarnel::binding
