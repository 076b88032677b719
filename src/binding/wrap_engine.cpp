#include "binding/Surface.h"

namespace quarnel::binding {

void RegisterEngineSurface(Binder& binder) { RegisterEngineValueSurface(binder); }

}  // namespace quarnel::binding
