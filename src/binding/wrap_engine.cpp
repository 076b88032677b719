#include "binding/Surface.h"

namespace quarnel::binding {

void RegisterEngineSurface(Binder& binder) {
    RegisterEngineValueSurface(binder);
    RegisterEngineStaticSurface(binder);
    RegisterEngineSceneSurface(binder);
    RegisterEngineAsyncSurface(binder);
    RegisterEngineWidgetSurface(binder);
}

}  // namespace quarnel::binding
