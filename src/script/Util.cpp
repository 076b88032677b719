/*
 * Gives scripts and host code small helpers for numbers, hashes, scene objects, paths and logging.
 * Most stand alone and forward to the platform layer. Number conversion is shared: text is trimmed
 * and parsed with from_chars, which ignores the locale, and anything left over is an error. Two
 * things outlive a call, the random generator and the restart handler.
 */
#include "script/Util.h"

#include "framework/ManagerName.h"
#include "platform/config/AppConfig.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Md5.h"
#include "platform/core/WholeFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "script/AppConst.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <random>

namespace quarnel {
namespace {

std::function<void()> restartHandler;

// Seeded once, on first use, and shared by both Random overloads. It has no lock, so the calls
// must not run on several threads at once.
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

template <class T>
T ParseInteger(const std::string& text) {
    const std::string t = Trimmed(text);
    // from_chars takes no leading plus, so one is skipped here; a lone "+" is left in place and
    // fails.
    const char* begin = t.data() + (t.size() > 1 && t[0] == '+' ? 1 : 0);
    T value{};
    auto [end, error] = std::from_chars(begin, t.data() + t.size(), value);
    // The number must reach the end of the trimmed text: " 42 " gives 42, while "4.2" stops at the
    // dot and throws. A value too large for T throws the same error.
    if (t.empty() || error != std::errc() || end != t.data() + t.size()) {
        throw platform::ArgumentError("'" + text + "' is not a whole number");
    }
    return value;
}

// The scripts' md5 helpers answer in lower case.
std::string LowerMd5Hex(std::string_view bytes) {
    return platform::AsciiLower(platform::Md5Hex(bytes));
}

double ParseNumber(const std::string& text) {
    const std::string t = Trimmed(text);
    double value = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || error != std::errc() || end != t.data() + t.size()) {
        throw platform::ArgumentError("'" + text + "' is not a number");
    }
    return value;
}

// Whole-number conversion of a number: to the nearest, ties to even.
template <class T>
T ToInteger(const binding::ScriptValue& o) {
    if (o.isNil()) return 0;
    if (o.isBoolean()) return o.boolean() ? 1 : 0;
    if (o.isString()) return ParseInteger<T>(o.string());
    if (!o.isNumber()) throw platform::ArgumentError("value does not convert to a number");
    // 2.5 becomes 2 and 3.5 becomes 4. Text has already left through ParseInteger, so the string
    // "2.5" throws.
    const double rounded = std::nearbyint(o.number());
    if (!std::isfinite(rounded) || rounded < static_cast<double>(std::numeric_limits<T>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<T>::max())) {
        throw platform::ArgumentError("number out of range");
    }
    return static_cast<T>(rounded);
}

platform::GameObject* FindPath(platform::GameObject* root, const std::string& path) {
    return root ? root->FindChild(path) : nullptr;
}

std::string Tagged(const std::string& tag, const std::string& str) { return "[" + tag + "] " + str; }

}  // namespace

std::int32_t Util::Int(const binding::ScriptValue& o) { return ToInteger<std::int32_t>(o); }

std::int64_t Util::Long(const binding::ScriptValue& o) { return ToInteger<std::int64_t>(o); }

// nil gives 0 and true gives 1. For the rounding, 0.125 becomes 12.5, then 12, and returns 0.12;
// 0.375 becomes 37.5, then 38, and returns 0.38.
float Util::Float(const binding::ScriptValue& o) {
    double value = 0;
    if (o.isString()) {
        value = ParseNumber(o.string());
    } else if (o.isNumber()) {
        value = o.number();
    } else if (o.isBoolean()) {
        value = o.boolean() ? 1 : 0;
    } else if (!o.isNil()) {
        throw platform::ArgumentError("value does not convert to a number");
    }
    // Round at two decimals in the default mode, nearest with ties to even.
    return static_cast<float>(std::nearbyint(value * 100.0) / 100.0);
}

int Util::Random(int min, int max) {
    // An empty or reversed range gives min, which also keeps the distribution's bounds in order.
    // Otherwise 1 and 4 draw 1, 2 or 3.
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}

float Util::Random(float min, float max) {
    if (max <= min) return min;
    // The distribution excludes its upper bound, so the bound moves one float up to let max be
    // drawn; the clamp below catches a result above max.
    const float value = std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1))(Generator());
    return std::min(value, max);
}

std::string Util::Uid(const std::string& uid) {
    // "a_b_42" gives "42"; an id without an underscore comes back whole.
    const auto last = uid.rfind('_');
    return last == std::string::npos ? uid : uid.substr(last + 1);
}

std::int64_t Util::GetTime() {
    using namespace std::chrono;
    // Follows the system clock, which can be set back, so a difference of two readings may be
    // negative.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

platform::GameObject* Util::Child(platform::GameObject* go, const std::string& subnode) { return FindPath(go, subnode); }

platform::GameObject* Util::Peer(platform::GameObject* go, const std::string& subnode) {
    // The path starts at the parent, so it can name a sibling; a null object or parent gives null.
    return go ? FindPath(go->parent(), subnode) : nullptr;
}

std::string Util::md5(const std::string& source) { return LowerMd5Hex(source); }

std::string Util::md5file(const std::string& file) {
    std::string bytes;
    try {
        bytes = platform::ReadFileText(file);
    } catch (const platform::IoError& error) {
        throw platform::IoError(std::string("md5file() fail, error:") + error.what());
    }
    return LowerMd5Hex(bytes);
}

void Util::ClearChild(platform::GameObject* go) {
    if (!go) return;
    platform::Engine* engine = platform::Engine::Current();
    const auto& children = go->children();
    // Goes from the last child to the first; without a current engine nothing is destroyed.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (engine) engine->Destroy(**it);
    }
}

void Util::ClearMemory() {
    if (LuaManager* host = Facade::GetManager<LuaManager>(ManagerName::Lua); host && host->isOpen()) host->LuaGC();
}

void Util::Restart() {
    if (restartHandler) restartHandler();
}

// Replaces the earlier handler; with an empty one Restart does nothing.
void Util::SetRestartHandler(std::function<void()> handler) { restartHandler = std::move(handler); }

std::string Util::DataPath() {
    // The trailing slash lets callers append a file name directly.
    return platform::Application::dataPath().generic_string() + "/" + platform::AsciiLower(AppConst::AppName) + "/";
}

std::string Util::LuaPath() { return DataPath(); }

std::string Util::GetRelativePath() { return "file:///" + DataPath(); }

std::string Util::AppContentPath() { return platform::Application::readonlyPath().generic_string() + "/"; }

std::string Util::GetFileText(const std::string& path) { return platform::ReadFileText(path); }

// Answers from the configuration without probing the network: only "offline" gives false, and a
// missing setting counts as "auto".
bool Util::NetAvailable() { return platform::AppConfig::Current().StringOr("reachability", "auto") != "offline"; }

bool Util::IsWifi() { return NetAvailable(); }

void Util::Log(const std::string& str) { platform::Log::Info(str); }
void Util::LogWarning(const std::string& str) { platform::Log::Warning(str); }
void Util::LogError(const std::string& str) { platform::Log::Error(str); }
// The tagged variants put the tag in front: "net" and "up" log "[net] up".
void Util::TLog(const std::string& tag, const std::string& str) { Log(Tagged(tag, str)); }
void Util::TLogWarning(const std::string& tag, const std::string& str) { LogWarning(Tagged(tag, str)); }
void Util::TLogError(const std::string& tag, const std::string& str) { LogError(Tagged(tag, str)); }

}  // namespace quarnel
