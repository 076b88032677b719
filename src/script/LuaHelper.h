#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Application.h"
#include "platform/render/TextureFormat.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "script/TimeSpan.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace quarnel::platform {
class AppConfig;
class InputField;
}

namespace quarnel {

enum class EVersion { Debug = 0, QA = 1, Release = 2, ReleaseTest = 3, StayHome = 4 };

// Script helpers: manager lookups, callbacks, build defines, colours, text
// and 64-bit conversions, hashing, storage queries and scene searches.
class LuaHelper {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr int TextureFormat_RGB24 = static_cast<int>(platform::TextureFormat::RGB24);
    static constexpr int TextureFormat_RGBA4444 = static_cast<int>(platform::TextureFormat::RGBA4444);
    static constexpr bool IsApplePlatform = platform::Application::isApplePlatform;
    static constexpr bool IsAndroidPlatform = true;
    static constexpr bool IsStandalone = false;
    static constexpr bool IsMacOS = false;
    static constexpr bool IsEditor = false;
    static constexpr EVersion Version = EVersion::Release;

    static platform::Object* GetPanelManager();
    static platform::Object* GetResManager();
    static platform::Object* GetNetManager();
    static platform::Object* GetSoundManager();
    static platform::Object* GetPoolManager();

    static void OnCallLuaFunc(const Bytes& data, const std::function<void(const Bytes&)>& func);
    static void OnJsonCallFunc(const std::string& data, const std::function<void(const std::string&)>& func);

    // The defines come from app.json "defines" (default: the shipped list).
    // Throws ConfigError when it is not a list of strings.
    static std::set<std::string> DefinesFromConfig(const platform::AppConfig& config);
    static void InitAppDefine();
    static bool CheckDefine(const std::string& define);

    static platform::Color GetColor(float r, float g, float b, float a);

    // Tweens from the current value to the target over the given seconds.
    static void TweenMove(platform::Transform& trans, platform::Vector3 targetPos, float time);
    static void TweenLocalMove(platform::Transform& trans, platform::Vector3 targetPos, float time);
    static void TweenAnchoredPosition(platform::RectTransform& trans, platform::Vector2 targetPos, float time);
    static void TweenJumpUI(platform::RectTransform& transRect, platform::Vector3 endValue, float jumpPower,
                            int numJumps, float duration, bool snapping);
    static void TweenScale(platform::Transform& transRect, float endValue, float duration);
    // Listeners accumulate; each is called with the new text.
    static void AddInputFieldValueChangeEvent(platform::InputField& inputField,
                                              std::function<void(const std::string&)> luaFunction);
    // Graphic widgets get the colour, shadow and outline effects their effect colour; others nothing.
    static void SetColor(platform::Object* uiComponent, platform::Color color);
    static void Quit();
    static double GetTotalSeconds(const TimeSpan& timeSpan) { return timeSpan.TotalSeconds(); }

    static Bytes ToUTF8Bytes(const std::string& value);
    static Bytes ToDefultBytes(const std::string& value);
    static std::string StringTrim(const std::string& text);
    // Little-endian signed 64-bit integer of the first 8 bytes. Throws ArgumentError.
    static std::string Int64ToString(const Bytes& bytes);
    static Bytes StringToInt64(const std::string& s);
    static std::string MD5(const std::string& value);
    static std::string GetVersion();

    static bool IsSimpleDiskUtilsWork();
    // Free space of the storage holding the local store, in megabytes.
    static int GetAvailableSpace();

    static platform::GameObject* FindChildRecursively(platform::GameObject* transform, const std::string& name,
                                                      bool includeInactive);
    static std::vector<platform::GameObject*> FindChildsRecursively(platform::GameObject* transform,
                                                                    const std::string& name, bool includeInactive);
    static platform::Vector2 GetRectTransformCenter(const platform::RectTransform& rt);
    static platform::Vector2 GetRectTransformSize(const platform::RectTransform& rt);
    static void SetChildsActive(platform::GameObject* obj, bool active);
    // Full paths of the files directly in `path` whose names match the
    // wildcard pattern ('*' and '?'); the pattern never leaves the folder.
    static std::vector<std::string> GetDirectoryFiles(const std::string& path, const std::string& searchPattern);

    static std::string SaveFilePanel() { return ""; }
    static std::string OpenFolderPanel() { return ""; }
    static std::string GetiOSversion() { return ""; }
    static void InitNotification() {}
    static void SaveNotifications(const std::string&) {}
    static void ClearAllNotifications(const std::string&) {}
    static void AddNotifications(int, const std::string&, const std::string&, const std::string&) {}

    static bool WildcardMatch(const std::string& pattern, const std::string& name);

private:
    static std::set<std::string>& Defines();
};

}  // namespace quarnel
