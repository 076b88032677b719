/*
 * Publishes the host classes to scripts through a Binder and connects host subsystems to script
 * functions. RegisterSurface runs the registration groups and ends by staging the first-use types;
 * RegisterWholeSurface registers those at once as well. InstallSurface hands RegisterSurface to
 * the script host and sets the hooks, several of which call into scripts through Util::CallMethod.
 */
#include "binding/Surface.h"

#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "framework/SoundManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "resource/MemoryRelease.h"
#include "resource/NeritAtlasManager.h"
#include "resource/TextureManager.h"
#include "script/LuaManager.h"
#include "script/Util.h"
#include "ui/AtlasSprites.h"
#include "ui/UIController.h"
#include "ui/UILuaEvent.h"
#include "ui/UIRawImageEx.h"
#include "ui/UIText.h"

namespace quarnel::binding {

namespace {

void RegisterGlobalClasses(Binder& binder) {
    RegisterFrameworkBaseSurface(binder);
    RegisterSpriteSurface(binder);
    RegisterCharacterSurface(binder);
    RegisterUISurface(binder);
    RegisterListSurface(binder);
    RegisterSmallWidgetSurface(binder);
    RegisterResourceSurface(binder);
    RegisterAssetSurface(binder);
    RegisterServicesSurface(binder);
    RegisterTweenSurface(binder);
    RegisterTextureSurface(binder);
    RegisterTextSurface(binder);
    RegisterPanelSurface(binder);
}

void RegisterEngineTables(Binder& binder) {
    RegisterPlatformSurface(binder);
    RegisterWidgetSurface(binder);
    RegisterEngineWidgetBaseSurface(binder);
    RegisterEventDataSurface(binder);
    RegisterTexture2DSurface(binder);
    RegisterParticleSystemSurface(binder);
    RegisterEngineSurface(binder);
}

void RegisterQuarnelTable(Binder& binder) {
    RegisterScriptSurface(binder);
    RegisterBootSurface(binder);
    RegisterNetSurface(binder);
    RegisterFrameworkLoaderSurface(binder);
}

void RegisterSystemTable(Binder& binder) {
    RegisterLanguageLibrarySurface(binder);
    RegisterEncodingSurface(binder);
}

// Callback types named inside their owner's table.
void RegisterNestedCallbackTables(Binder& binder) {
    {
        // The inner block ends this scope before the next one opens, so each callback type is
        // defined under its own owner's subsystem.
        Binder::SubsystemScope scope(binder, subsystems::kUserInterface);
        DefineCallbackType(binder, "UIScrollContent", "OnInitialize");
        DefineCallbackType(binder, "UIScrollContent", "OnItemChange");
        DefineCallbackType(binder, "UIScrollContent", "OnRootChange");
    }
    Binder::SubsystemScope scope(binder, subsystems::kSpritesAndCharacters);
    DefineCallbackType(binder, "JmpAtlasMaker", "AtlasCallback");
}

}  // namespace

// One pass, group by group, before the first script runs; bases are published
// before the classes deriving from them whatever the group order.
void RegisterSurface(Binder& binder) {
    RegisterGlobalClasses(binder);
    RegisterBindingRuntimeSurface(binder);
    RegisterTweenLibrarySurface(binder);
    RegisterEngineTables(binder);
    RegisterQuarnelTable(binder);
    RegisterSystemTable(binder);
    RegisterUiEffectSurface(binder);
    RegisterTweenPackEnums(binder);
    RegisterNestedCallbackTables(binder);
    // Only the function's address is handed over here, so these types stay out of the pass above.
    binder.StageFirstUse(&RegisterFirstUseEngineTypes);
}

// RegisterSurface has to come first, because it stages the group that RegisterFirstUse is then
// asked to register.
void RegisterWholeSurface(Binder& binder) {
    RegisterSurface(binder);
    binder.RegisterFirstUse();
}

// Takes no Binder, since RegisterSurface is only handed over here and runs when the script host
// calls it.
void InstallSurface() {
    LuaManager::SetSurfaceRegistrar(&RegisterSurface);
    // The subsystems below the script host reach it only through these.
    MemoryRelease::Set(&Util::ClearMemory);
    UILuaEvent::SetClickSoundPlayer(
        [](const std::string& path) { Util::CallMethod("AudioManager", "PlayOnce", path, 0); });
    UIText::SetLinkClickHandler([](const std::string& urlText, platform::Vector2 screenPosition) {
        Util::CallMethod("TextParse", "OnClickUrl", urlText, screenPosition);
    });
    // The first hook runs a panel's initialiser with its root object, the second looks up a text
    // by number.
    UIController::SetScriptHooks(
        [](const std::string& functionName, platform::GameObject& root) {
            // The split is at the last dot, so "Panels.Shop.Init" gives the module "Panels.Shop"
            // and the function "Init".
            const std::size_t dot = functionName.rfind('.');
            Util::CallMethod(functionName.substr(0, dot), functionName.substr(dot + 1), &root);
        },
        [](std::uint32_t number) -> std::optional<std::string> {
            // Every 32-bit number fits a double exactly. No result, or a first result that is not
            // a string, gives nullopt, which the caller can tell from an empty text.
            const auto results = Util::CallMethod("string", "Get", static_cast<double>(number));
            if (results.empty() || !results.front().isString()) return std::nullopt;
            return results.front().string();
        });
    AtlasSprites::Set(&NeritAtlasManager::Find);
    // The host makes no sound manager; a game's scripts add one where they want it.
    platform::ComponentRegistry::Register<SoundManager>();
    // The lambda adapts the argument order: the hook gets the target first, while SetPng takes it
    // last, after the use type and the name.
    UIRawImageEx::SetFrameLoader([](platform::RawImage& target, const std::string& name) {
        TextureManager::SetPng(ETextureUseType::None, name, &target);
    });
}

}  // namespace quarnel::binding
