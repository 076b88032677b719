/*
 * Passes one loaded configuration through the subsystems in turn, then makes it the current one.
 * After that it registers the component types, installs the script binding surface and gives Util
 * the restart handler. The path overload only loads the file and forwards to the other one.
 */
#include "HostSetup.h"

#include "binding/Surface.h"
#include "boot/Main.h"
#include "net/SocketSettings.h"
#include "platform/audio/AudioComponents.h"
#include "platform/config/AppConfig.h"
#include "platform/device/SystemInfo.h"
#include "platform/particles/ParticleComponents.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Font.h"
#include "platform/ui/UIComponents.h"
#include "platform/web/Reachability.h"
#include "platform/web/WebSettings.h"
#include "resource/NeritResourceManager.h"
#include "script/AppConst.h"
#include "script/CryptUtils.h"
#include "script/LuaHelper.h"
#include "script/Util.h"
#include "sprite/SpriteComponents.h"
#include "ui/UIComponents.h"

namespace quarnel::app {

void SetUpHost(const std::filesystem::path& readonlyDir) {
    SetUpHost(platform::AppConfig::Load(readonlyDir / "app.json"), readonlyDir);
}

// Taken by value because the last configuration step moves it into the current one; a caller that
// still needs its own passes a copy.
void SetUpHost(platform::AppConfig config, const std::filesystem::path& readonlyDir) {
    // Read only once the scripts are downloaded or a connection is made, but
    // checked now, so a bad app.json stops the start instead of a running game.
    ScriptCipherKey::FromConfig(config);
    net::SocketSettings::FromConfig(config);
    LuaHelper::DefinesFromConfig(config);
    platform::AppConfig::RequireReadableFile("font", platform::Font::ConfiguredFile(config, readonlyDir));
    platform::WebSettings::SetCurrent(platform::WebSettings::FromConfig(config, readonlyDir));
    platform::Reachability::Configure(config);
    platform::SystemInfo::Configure(config, readonlyDir);
    NeritResourceManager::Configure(config);
    AppConst::Configure(config);
    AppConst::CheckLuaBundleMode();
    // Leaves config moved from, so every call that reads it has to stay above this line.
    platform::AppConfig::SetCurrent(std::move(config));

    RegisterComponentTypes();
    binding::InstallSurface();
    Util::SetRestartHandler(&Main::Restart);
}

void RegisterComponentTypes() {
    platform::RegisterUIComponents();
    platform::RegisterParticleComponents();
    platform::RegisterAudioComponents();
    RegisterHostUIComponents();
    sprite::RegisterSpriteComponents();
    // These two are registered singly, next to the group functions above. A new component type
    // belongs in one of those groups or here.
    platform::ComponentRegistry::Register<Main>();
    platform::ComponentRegistry::Register<NeritResourceManager>();
}

}  // namespace quarnel::app
