/*
 * Fills the script-visible settings from app.json at startup and derives two folder names from the
 * read-only data path. Settings that the file leaves out keep their defaults.
 */
#include "script/AppConst.h"

#include "platform/core/Error.h"
#include "platform/engine/Application.h"
#include "script/LuaFileUtils.h"

namespace quarnel {
namespace {

// A missing flag leaves the target as it was. Values are not converted, so 1 or "true" raises an
// error instead of counting as true.
void ReadFlag(const nlohmann::json& flags, const char* name, bool& target) {
    auto it = flags.find(name);
    if (it == flags.end()) return;
    if (!it->is_boolean()) throw platform::ConfigError(std::string("app.json: app_const.") + name + " must be true or false");
    target = it->get<bool>();
}

}  // namespace

std::string AppConst::AssetDir() { return platform::Application::readonlyPath().filename().string(); }

std::string AppConst::FrameworkRoot() { return platform::Application::readonlyPath().string() + "/Quarnel"; }

void AppConst::Configure(const platform::AppConfig& config) {
    WebUrl = config.StringOr("web_url", "");
    if (!config.Has("app_const")) return;
    const nlohmann::json& flags = config.document().at("app_const");
    if (!flags.is_object()) throw platform::ConfigError("app.json: app_const must be an object");
    // Flags are stored one at a time, so an error on a later one leaves the earlier ones already
    // changed.
    ReadFlag(flags, "DebugMode", DebugMode);
    ReadFlag(flags, "ExampleMode", ExampleMode);
    ReadFlag(flags, "UpdateMode", UpdateMode);
    ReadFlag(flags, "LuaByteMode", LuaByteMode);
    ReadFlag(flags, "LuaBundleMode", LuaBundleMode);
}

void AppConst::CheckLuaBundleMode() {
    // Only meaningful after Configure has read the flag and any archive reader has been installed.
    if (LuaBundleMode && !LuaFileUtils::HasArchiveOpener()) {
        throw platform::ConfigError("app.json: app_const.LuaBundleMode is on, but this build has no script archive reader");
    }
}

}  // namespace quarnel
