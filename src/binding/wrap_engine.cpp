#include "binding/Surface.h"

namespace quarnel::binding {

void RegisterEngineSurface(Binder& binder) {
    RegisterEngineValueSurface(binder);
    RegisterEngineStaticSurface(binder);
}

}  // namespace quarnel::binding
