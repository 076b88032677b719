/*
 * Registers the engine's script classes group by group, value types first and widgets last, all
 * inside one subsystem scope.
 */
#include "binding/Subsystems.h"
#include "binding/Surface.h"

namespace quarnel::binding {

void RegisterEngineSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    RegisterEngineValueSurface(binder);
    RegisterEngineStaticSurface(binder);
    RegisterEngineSceneSurface(binder);
    RegisterEngineAsyncSurface(binder);
    RegisterEngineWidgetSurface(binder);
}

}  // namespace quarnel::binding
