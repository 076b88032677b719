/*
 * Gives scripts a flat set of static helpers over the host: managers, app defines, colours, byte
 * and text conversion, object searches, file listing and tweens. Most calls hold no state and pass
 * straight through to a platform class. The exception is the set of defines, which is loaded from
 * the configuration on first use and then shared by Defines and CheckDefine. Object searches share
 * one recursive walk, and the 64-bit conversions are a pair that must keep the same byte order.
 */
#include "script/LuaHelper.h"

#include "framework/ManagerName.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/InputField.h"

#include "framework/Facade.h"
#include "platform/config/AppConfig.h"
#include "platform/core/Error.h"
#include "platform/core/Md5.h"
#include "platform/core/Utf8.h"
#include "platform/engine/Application.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/MeshEffect.h"
#include "script/Util.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>

namespace quarnel {
namespace {

// Empty until first needed, which is different from a loaded set that holds no names.
std::optional<std::set<std::string>> defines;

const std::vector<std::string> kShippedDefines = {"HK", "Release", "ShowDebug", "ThirdParty", "ASYNC_MODE",
                                                  "FACEBOOK_SDK"};

// Walks depth first, parent before children, and tests the starting node as well. Matches are
// therefore in hierarchy order, and with firstOnly the list holds at most one.
void Collect(platform::GameObject& node, const std::string& name, bool includeInactive, bool firstOnly,
             std::vector<platform::GameObject*>& found) {
    // An inactive node hides its whole subtree, so testing each node's own flag on the way down is
    // enough.
    if (!includeInactive && !node.activeSelf()) return;
    if (node.name() == name) {
        found.push_back(&node);
        if (firstOnly) return;
    }
    for (const auto& child : node.children()) {
        Collect(*child, name, includeInactive, firstOnly, found);
        // Stops the remaining siblings at every level once a deeper call has found the match.
        if (firstOnly && !found.empty()) return;
    }
}

// Sets every node's own flag, so the earlier mix of active and inactive descendants is lost.
void SetActiveDeep(platform::GameObject& node, bool active) {
    node.SetActive(active);
    for (const auto& child : node.children()) SetActiveDeep(*child, active);
}

}  // namespace

// The manager getters look the object up on each call and keep no pointer here.
platform::Object* LuaHelper::GetPanelManager() { return Facade::GetManagerObject(ManagerName::Panel); }
platform::Object* LuaHelper::GetResManager() { return Facade::GetManagerObject(ManagerName::Resource); }
platform::Object* LuaHelper::GetNetManager() { return Facade::GetManagerObject(ManagerName::Network); }
platform::Object* LuaHelper::GetSoundManager() { return Facade::GetManagerObject(ManagerName::Sound); }
platform::Object* LuaHelper::GetPoolManager() { return Facade::GetManagerObject(ManagerName::ObjectPool); }

void LuaHelper::OnCallLuaFunc(const Bytes& data, const std::function<void(const Bytes&)>& func) {
    // The callback runs before the log line, so one that throws leaves no entry; OnJsonCallFunc
    // logs first.
    if (func) func(data);
    Util::LogWarning("OnCallLuaFunc length:>>" + std::to_string(data.size()));
}

void LuaHelper::OnJsonCallFunc(const std::string& data, const std::function<void(const std::string&)>& func) {
    // Character count in UTF-16 code units, as every text length of the host.
    const std::size_t units = platform::Utf8ToUtf16(data).size();
    Util::LogWarning("OnJsonCallback data:>>" + data + " lenght:>>" + std::to_string(units));
    if (func) func(data);
}

// Returns the shared set itself, so changes by a caller are seen by CheckDefine until
// InitAppDefine loads it again.
std::set<std::string>& LuaHelper::Defines() {
    if (!defines) InitAppDefine();
    return *defines;
}

// A configured list replaces the shipped names and is not merged with them; duplicates collapse in
// the set.
std::set<std::string> LuaHelper::DefinesFromConfig(const platform::AppConfig& config) {
    const auto configured = config.StringList("defines");
    const auto& names = configured ? *configured : kShippedDefines;
    return {names.begin(), names.end()};
}

void LuaHelper::InitAppDefine() { defines = DefinesFromConfig(platform::AppConfig::Current()); }

bool LuaHelper::CheckDefine(const std::string& define) { return Defines().count(define) != 0; }

// Maps components from 0 to 255 onto 0 to 1, alpha included, so 51 becomes 0.2. Values outside
// that range are not clamped.
platform::Color LuaHelper::GetColor(float r, float g, float b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Null or a component of another type matches neither cast and is left alone without an error.
void LuaHelper::SetColor(platform::Object* uiComponent, platform::Color color) {
    if (auto* graphic = dynamic_cast<platform::Graphic*>(uiComponent)) {
        graphic->setColor(color);
    } else if (auto* shadow = dynamic_cast<platform::Shadow*>(uiComponent)) {
        shadow->effectColor = color;
    }
}

void LuaHelper::Quit() { platform::Application::Quit(); }

// Copies the string's bytes as they are; no conversion takes place, so the text must already be
// UTF-8.
LuaHelper::Bytes LuaHelper::ToUTF8Bytes(const std::string& value) { return Bytes(value.begin(), value.end()); }

LuaHelper::Bytes LuaHelper::ToDefultBytes(const std::string& value) { return ToUTF8Bytes(value); }

std::string LuaHelper::StringTrim(const std::string& text) {
    static constexpr const char* kSpace = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kSpace);
    // Text of nothing but white space returns here, so the search for the last character below
    // always finds one.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Reads the first eight bytes, lowest byte first, and ignores the rest: 2, 1 and six zeros give
// "258", and eight bytes of 255 give "-1".
std::string LuaHelper::Int64ToString(const Bytes& bytes) {
    if (bytes.size() < 8) throw platform::ArgumentError("Int64ToString needs 8 bytes");
    std::uint64_t value = 0;
    // Starts at the highest byte so that each shift makes room for the next lower one; the
    // unsigned type keeps the shifts well defined for negative numbers.
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[static_cast<std::size_t>(i)];
    return std::to_string(static_cast<std::int64_t>(value));
}

// The inverse of Int64ToString: always eight bytes, lowest first. Surrounding white space is
// allowed.
LuaHelper::Bytes LuaHelper::StringToInt64(const std::string& s) {
    std::int64_t value = 0;
    const std::string text = StringTrim(s);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text, so "12x" is refused along with empty and overflowing
    // input. A leading plus sign fails too, as from_chars does not take one.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw platform::ArgumentError("'" + s + "' is not a 64-bit integer");
    }
    Bytes bytes(8);
    auto bits = static_cast<std::uint64_t>(value);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(bits & 0xFF);
        bits >>= 8;
    }
    return bytes;
}

std::string LuaHelper::MD5(const std::string& value) { return platform::Md5Hex(value); }

std::string LuaHelper::GetVersion() { return "2.4_Release"; }

// Probes by asking for the free space once; a failure is logged and reported as false instead of
// reaching the script.
bool LuaHelper::IsSimpleDiskUtilsWork() {
    try {
        GetAvailableSpace();
        return true;
    } catch (const std::exception& error) {
        Util::LogError(error.what());
        return false;
    }
}

int LuaHelper::GetAvailableSpace() {
    // Throws when the path cannot be queried, which is what IsSimpleDiskUtilsWork relies on.
    const auto info = std::filesystem::space(platform::Application::dataPath());
    // Whole mebibytes, rounded down: 3 GiB available gives 3072.
    return static_cast<int>(info.available / (1024 * 1024));
}

// The given object itself can be the result. A null start gives null, the same as no match.
platform::GameObject* LuaHelper::FindChildRecursively(platform::GameObject* transform, const std::string& name,
                                                      bool includeInactive) {
    std::vector<platform::GameObject*> found;
    if (transform) Collect(*transform, name, includeInactive, true, found);
    return found.empty() ? nullptr : found.front();
}

std::vector<platform::GameObject*> LuaHelper::FindChildsRecursively(platform::GameObject* transform,
                                                                    const std::string& name, bool includeInactive) {
    std::vector<platform::GameObject*> found;
    if (transform) Collect(*transform, name, includeInactive, false, found);
    return found;
}

platform::Vector2 LuaHelper::GetRectTransformCenter(const platform::RectTransform& rt) {
    const auto corners = rt.GetWorldCorners();
    // Corners 0 and 2 are taken as opposite ones, so their average is the middle; the depth is
    // dropped.
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

platform::Vector2 LuaHelper::GetRectTransformSize(const platform::RectTransform& rt) {
    const platform::Rect r = rt.rect();
    return {std::abs(r.width), std::abs(r.height)};
}

void LuaHelper::SetChildsActive(platform::GameObject* obj, bool active) {
    if (obj) SetActiveDeep(*obj, active);
}

// Matches the whole name, case-sensitively, with "?" for one byte and "*" for any run, even an
// empty one. It needs no recursion, because only the latest star ever has to be retried.
bool LuaHelper::WildcardMatch(const std::string& pattern, const std::string& name) {
    std::size_t p = 0, n = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the star and first lets it cover nothing.
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            // On a mismatch the latest star takes one more character and matching resumes after
            // it. For "*.lua" and "a.b.lua", the try at the first point fails on "b", and the star
            // grows to "a.b" before the rest fits.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Lists one folder without its subfolders, each result carrying the given path in front. A folder
// that cannot be opened throws.
std::vector<std::string> LuaHelper::GetDirectoryFiles(const std::string& path, const std::string& searchPattern) {
    // The pattern matches names only: separators would reach other folders.
    if (searchPattern.find_first_of("/\\") != std::string::npos) {
        throw platform::ArgumentError("search pattern must not contain a path: " + searchPattern);
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (!entry.is_regular_file()) continue;
        if (WildcardMatch(searchPattern, entry.path().filename().string())) files.push_back(entry.path().string());
    }
    // The directory iterator promises no order, so sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// The tween helpers take their target by reference and check nothing, so the caller must hold an
// existing object, unlike the searches above, which accept null.
void LuaHelper::TweenMove(platform::Transform& trans, platform::Vector3 targetPos, float time) {
    platform::Tweens::DOMove(trans, targetPos, time);
}

void LuaHelper::TweenLocalMove(platform::Transform& trans, platform::Vector3 targetPos, float time) {
    platform::Tweens::DOLocalMove(trans, targetPos, time);
}

void LuaHelper::TweenAnchoredPosition(platform::RectTransform& trans, platform::Vector2 targetPos, float time) {
    platform::Tweens::DOAnchorPos(trans, targetPos, time);
}

void LuaHelper::TweenJumpUI(platform::RectTransform& transRect, platform::Vector3 endValue, float jumpPower,
                            int numJumps, float duration, bool snapping) {
    platform::Tweens::DOJump(transRect, endValue, jumpPower, numJumps, duration, snapping);
}

void LuaHelper::TweenScale(platform::Transform& transRect, float endValue, float duration) {
    platform::Tweens::DOScale(transRect, endValue, duration);
}

// Returns nothing by which the script could identify or remove the callback later.
void LuaHelper::AddInputFieldValueChangeEvent(platform::InputField& inputField,
                                              std::function<void(const std::string&)> luaFunction) {
    inputField.onValueChanged.AddListener(std::move(luaFunction));
}

}  // namespace quarnel
