#pragma once

#include "platform/config/AppConfig.h"

#include <string>

namespace quarnel {

// Build configuration visible to scripts. Defaults are the shipped values;
// app.json may set the flags (object "app_const") and the web address ("web_url").
struct AppConst {
    static inline bool DebugMode = true;
    static inline bool ExampleMode = true;
    static inline bool UpdateMode = false;
    static inline bool LuaByteMode = false;
    static inline bool LuaBundleMode = false;
    static constexpr int TimerInterval = 1;
    static constexpr int GameFrameRate = 30;
    static inline std::string AppName = "Quarnel";
    static inline std::string LuaTempDir = "Lua/";
    static inline std::string AppPrefix = "Quarnel_";
    static inline std::string ExtName = ".bndl";
    static inline std::string WebUrl;

    // The name of the read-only data folder.
    static std::string AssetDir();
    // The installation's data path followed by "/Quarnel".
    static std::string FrameworkRoot();

    // Throws ConfigError for a value of the wrong type.
    static void Configure(const platform::AppConfig& config);
    // Throws ConfigError when LuaBundleMode is on but no script archive
    // reader is installed: every script read would find nothing.
    static void CheckLuaBundleMode();
};

}  // namespace quarnel
