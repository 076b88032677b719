#pragma once

#include "binder/ScriptValue.h"
#include "framework/ManagerName.h"
#include "platform/scene/GameObject.h"
#include "script/LuaManager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quarnel {

// Small services for scripts and the host's common logging and
// script-calling path.
class Util {
public:
    // Numeric conversion of a script value; text is parsed. Throws ArgumentError.
    static std::int32_t Int(const binding::ScriptValue& o);
    static std::int64_t Long(const binding::ScriptValue& o);
    // Converted, then rounded to 2 decimal places, ties to even.
    static float Float(const binding::ScriptValue& o);
    // [min, max) for whole numbers; [min, max] otherwise.
    static int Random(int min, int max);
    static float Random(float min, float max);
    static std::string Uid(const std::string& uid);
    // Milliseconds since 1970-01-01 00:00 UTC.
    static std::int64_t GetTime();

    static platform::GameObject* Child(platform::GameObject* go, const std::string& subnode);
    static platform::GameObject* Peer(platform::GameObject* go, const std::string& subnode);

    static std::string md5(const std::string& source);
    // Throws IoError "md5file() fail, error:<reason>".
    static std::string md5file(const std::string& file);

    static void ClearChild(platform::GameObject* go);
    static void ClearMemory();
    static void Restart();
    // Set by the boot machine.
    static void SetRestartHandler(std::function<void()> handler);

    static std::string DataPath();
    static std::string LuaPath();
    static std::string GetRelativePath();
    static std::string AppContentPath();
    static std::string GetFileText(const std::string& path);
    static bool NetAvailable();
    static bool IsWifi();

    static void Log(const std::string& str);
    static void LogWarning(const std::string& str);
    static void LogError(const std::string& str);
    static void TLog(const std::string& tag, const std::string& str);
    static void TLogWarning(const std::string& tag, const std::string& str);
    static void TLogError(const std::string& tag, const std::string& str);

    // The single route into scripts: module.func(args...) through the
    // registered script host; nothing when there is no host or no function.
    template <class... Args>
    static std::vector<binding::ScriptValue> CallMethod(const std::string& module, const std::string& func,
                                                        Args&&... args) {
        LuaManager* host = Facade::GetManager<LuaManager>(ManagerName::Lua);
        if (!host || !host->isOpen()) return {};
        return host->CallFunction(module + "." + func, std::forward<Args>(args)...);
    }
};

}  // namespace quarnel
