#pragma once

#include "binder/Binder.h"

namespace quarnel::binding {

// Registers every host class the scripts see, in one pass, group by group
// (see Surface.cpp), and holds back the on-first-use group. Install it on the
// script host with LuaManager::SetSurfaceRegistrar(&RegisterSurface) (or call
// InstallSurface(), which also connects the subsystems' script hooks: the
// store's memory release, the click sound, link clicks and the panels'
// initialiser and text lookup) before the host is initialised.
void RegisterSurface(Binder& binder);
void InstallSurface();
// The surface with the on-first-use group registered too: what the tools
// and the script reference describe.
void RegisterWholeSurface(Binder& binder);

// The registration functions of the wrap files, by the group that calls them.
// Global classes.
void RegisterFrameworkBaseSurface(Binder& binder);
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
// The binding runtime's own tables.
void RegisterBindingRuntimeSurface(Binder& binder);
// The tween library.
void RegisterTweenLibrarySurface(Binder& binder);
// Engine tables.
void RegisterPlatformSurface(Binder& binder);
void RegisterEngineSurface(Binder& binder);
void RegisterEngineValueSurface(Binder& binder);
void RegisterEngineStaticSurface(Binder& binder);
void RegisterEngineSceneSurface(Binder& binder);
void RegisterEngineAsyncSurface(Binder& binder);
void RegisterEngineWidgetSurface(Binder& binder);
void RegisterWidgetSurface(Binder& binder);
void RegisterEngineWidgetBaseSurface(Binder& binder);
void RegisterEventDataSurface(Binder& binder);
void RegisterTexture2DSurface(Binder& binder);
void RegisterParticleSystemSurface(Binder& binder);
// The Quarnel table.
void RegisterScriptSurface(Binder& binder);
void RegisterBootSurface(Binder& binder);
void RegisterNetSurface(Binder& binder);
void RegisterFrameworkLoaderSurface(Binder& binder);
// The language library's table.
void RegisterLanguageLibrarySurface(Binder& binder);
void RegisterEncodingSurface(Binder& binder);
void RegisterCollectionSurface(Binder& binder);
// UiEffect and TweenPack's enumerations.
void RegisterUiEffectSurface(Binder& binder);
void RegisterTweenPackEnums(Binder& binder);
// Engine types registered on first use, not up front.
void RegisterFirstUseEngineTypes(Binder& binder);

}  // namespace quarnel::binding
