#include "binding/Surface.h"

#include "script/LuaManager.h"

namespace quarnel::binding {

void RegisterSurface(Binder& binder) {
    RegisterPlatformSurface(binder);
    RegisterWidgetSurface(binder);
    RegisterBootSurface(binder);
    RegisterScriptSurface(binder);
    RegisterNetSurface(binder);
    RegisterSpriteSurface(binder);
    RegisterUISurface(binder);
    RegisterResourceSurface(binder);
    RegisterServicesSurface(binder);
    RegisterTweenSurface(binder);
}

void InstallSurface() { LuaManager::SetSurfaceRegistrar(&RegisterSurface); }

}  // namespace quarnel::binding
