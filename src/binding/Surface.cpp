#include "binding/Surface.h"

#include "resource/MemoryRelease.h"
#include "script/LuaManager.h"
#include "script/Util.h"
#include "ui/UILuaEvent.h"

namespace quarnel::binding {

void RegisterSurface(Binder& binder) {
    RegisterPlatformSurface(binder);
    RegisterWidgetSurface(binder);
    RegisterBootSurface(binder);
    RegisterScriptSurface(binder);
    RegisterNetSurface(binder);
    RegisterSpriteSurface(binder);
    RegisterCharacterSurface(binder);
    RegisterUISurface(binder);
    RegisterListSurface(binder);
    RegisterResourceSurface(binder);
    RegisterServicesSurface(binder);
    RegisterTweenSurface(binder);
    RegisterTextureSurface(binder);
}

void InstallSurface() {
    LuaManager::SetSurfaceRegistrar(&RegisterSurface);
    // The subsystems below the script host reach it only through these.
    MemoryRelease::Set(&Util::ClearMemory);
    UILuaEvent::SetClickSoundPlayer(
        [](const std::string& path) { Util::CallMethod("AudioManager", "PlayOnce", path, 0); });
}

}  // namespace quarnel::binding
