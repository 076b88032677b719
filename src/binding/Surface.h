#pragma once

#include "binder/Binder.h"

namespace quarnel::binding {

// Registers every host class the scripts see. Install it on the script host
// with LuaManager::SetSurfaceRegistrar(&RegisterSurface) (or call
// InstallSurface(), which also connects the subsystems' script hooks: the
// store's memory release, the click sound, link clicks and the panels'
// initialiser and text lookup) before the host is initialised.
void RegisterSurface(Binder& binder);
void InstallSurface();

// One registration function per wrap file.
void RegisterPlatformSurface(Binder& binder);
void RegisterWidgetSurface(Binder& binder);
void RegisterScriptSurface(Binder& binder);
void RegisterBootSurface(Binder& binder);
void RegisterNetSurface(Binder& binder);
void RegisterSpriteSurface(Binder& binder);
void RegisterCharacterSurface(Binder& binder);
void RegisterUISurface(Binder& binder);
void RegisterListSurface(Binder& binder);
void RegisterSmallWidgetSurface(Binder& binder);
void RegisterResourceSurface(Binder& binder);
void RegisterAssetSurface(Binder& binder);
void RegisterServicesSurface(Binder& binder);
void RegisterTweenSurface(Binder& binder);
void RegisterTextureSurface(Binder& binder);
void RegisterTextSurface(Binder& binder);
void RegisterPanelSurface(Binder& binder);
// The engine's types by kind (values, static tables, scene, widgets).
void RegisterEngineSurface(Binder& binder);
void RegisterEngineValueSurface(Binder& binder);
void RegisterEngineStaticSurface(Binder& binder);
void RegisterEngineSceneSurface(Binder& binder);
void RegisterEngineAsyncSurface(Binder& binder);
void RegisterEngineWidgetSurface(Binder& binder);
// Engine types scripts rarely name (meshes, colliders, rigid bodies, animation
// clips, render textures): registered on first use, not by RegisterSurface.
void RegisterFirstUseEngineTypes(Binder& binder);

}  // namespace quarnel::binding
