#include "binding/Surface.h"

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
    RegisterSmallWidgetSurface(binder);
    RegisterResourceSurface(binder);
    RegisterAssetSurface(binder);
    RegisterServicesSurface(binder);
    RegisterTweenSurface(binder);
    RegisterTextureSurface(binder);
    RegisterTextSurface(binder);
    RegisterPanelSurface(binder);
    RegisterEngineSurface(binder);
}

void InstallSurface() {
    LuaManager::SetSurfaceRegistrar(&RegisterSurface);
    // The subsystems below the script host reach it only through these.
    MemoryRelease::Set(&Util::ClearMemory);
    UILuaEvent::SetClickSoundPlayer(
        [](const std::string& path) { Util::CallMethod("AudioManager", "PlayOnce", path, 0); });
    UIText::SetLinkClickHandler([](const std::string& urlText, platform::Vector2 screenPosition) {
        Util::CallMethod("TextParse", "OnClickUrl", urlText, screenPosition);
    });
    UIController::SetScriptHooks(
        [](const std::string& functionName, platform::GameObject& root) {
            const std::size_t dot = functionName.rfind('.');
            Util::CallMethod(functionName.substr(0, dot), functionName.substr(dot + 1), &root);
        },
        [](std::uint32_t number) -> std::optional<std::string> {
            const auto results = Util::CallMethod("string", "Get", static_cast<double>(number));
            if (results.empty() || !results.front().isString()) return std::nullopt;
            return results.front().string();
        });
    AtlasSprites::Set(&NeritAtlasManager::Find);
    // The host makes no sound manager; a game's scripts add one where they want it.
    platform::ComponentRegistry::Register<SoundManager>();
    UIRawImageEx::SetFrameLoader([](platform::RawImage& target, const std::string& name) {
        TextureManager::SetPng(ETextureUseType::None, name, &target);
    });
}

}  // namespace quarnel::binding
