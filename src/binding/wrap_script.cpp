/*
 * Makes the host's utility functions, constants, helper calls, script manager and text encodings
 * callable from Lua by defining them on a Binder. RegisterScriptSurface and
 * RegisterEncodingSurface are the entry points, and each opens a subsystem scope before it defines
 * classes. Host functions are bound directly where their signature already suits scripts; lambdas
 * step in to convert a type, check for null or separate overloads. An Encoding that GetEncoding
 * hands to a script comes back as the first argument of BytesToString and StringToBytes. Requests
 * to open or close the Lua state pass through RunOutsideState, which may postpone them.
 */
#include "binder/ClassBuilder.h"
#include "binding/ScriptMethod.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "framework/Facade.h"
#include "net/TextEncoding.h"
#include "platform/engine/Engine.h"
#include "platform/ui/InputField.h"
#include "script/AppConst.h"
#include "script/LuaHelper.h"
#include "script/LuaManager.h"
#include "script/Util.h"

namespace quarnel::binding {
namespace {

using platform::GameObject;
using platform::Transform;

// A code page as scripts hold it.
struct Encoding {
    // The number the script asked for, kept because the converter is built from the charset name
    // and unit size alone and CodePage has to report it.
    int codePage;
    // GetEncoding fills this in, and the conversions and WebName dereference it without a test of
    // their own, so code that builds an Encoding elsewhere must fill it too.
    std::shared_ptr<net::TextEncoding> text;
};

// Searches a fixed table and builds a new Encoding on each call, so asking twice for 65001 gives
// two separate objects. A number that is not in the table raises an argument error instead of
// falling back to a default charset.
std::shared_ptr<Encoding> GetEncoding(int codePage) {
    struct Known {
        int codePage;
        const char* charset;
        // Size in bytes of one code unit: 2 for the two UTF-16 rows and 1 for the rest. Multi-byte
        // charsets such as GBK count as 1 because their characters are made up of single-byte
        // units.
        std::size_t unit;
    };
    static constexpr Known kKnown[] = {{950, "BIG5", 1},      {936, "GBK", 1},         {65001, "UTF-8", 1},
                                       {1200, "UTF-16LE", 2}, {1201, "UTF-16BE", 2}, {20127, "ASCII", 1},
                                       {932, "SHIFT_JIS", 1}, {949, "CP949", 1}};
    for (const auto& known : kKnown) {
        if (known.codePage == codePage) {
            return std::make_shared<Encoding>(Encoding{codePage, std::make_shared<net::TextEncoding>(known.charset, known.unit)});
        }
    }
    throw platform::ArgumentError("unsupported code page " + std::to_string(codePage));
}

// Random(min, max): whole numbers give [min, max), others [min, max].
double RandomNumber(double min, double max) {
    // The values decide, not the way the script wrote them: Random(1, 5) and Random(1.0, 5.0) both
    // take the integer overload, Random(1, 5.5) the float one. With the half-open integer range,
    // Random(0, 1) can therefore only give 0; a script that wants a fraction needs at least one
    // bound that is not whole.
    if (std::floor(min) == min && std::floor(max) == max) {
        return Util::Random(static_cast<int>(min), static_cast<int>(max));
    }
    return Util::Random(static_cast<float>(min), static_cast<float>(max));
}

// Re-opening or closing the state a script is running in would pull the
// state from under that script: such calls run once it has returned.
void RunOutsideState(lua_State* caller, LuaManager& host, std::function<void(LuaManager&)> action) {
    platform::Engine* engine = platform::Engine::Current();
    // Only a call made from the host's own state is postponed, which is found by comparing the
    // caller's binder with the one of the state the host holds now. If the host has no state, the
    // call comes from another state or there is no current engine, the action runs at once.
    if (host.state() && engine && Binder::Find(caller) == &host.state()->binder()) {
        // The posted action may run after the manager has been destroyed, so it captures a Ref and
        // tests it instead of keeping the plain reference.
        platform::Ref<LuaManager> ref(&host);
        engine->PostToMainThread([ref, action] {
            if (ref) action(*ref);
        });
        // Control returns to the script before the action has run, so the lines after a Close() in
        // the same script still execute in the old state.
        return;
    }
    action(host);
}

// Lets null through, so the Transform overloads give the host function the same null target as the
// GameObject overloads and leave its handling to that function.
GameObject* ObjectOf(Transform* t) { return t ? t->gameObject() : nullptr; }

// Turns a nullable script argument into the reference a host call works on. The throw comes while
// the arguments are being evaluated, so the host function is not entered without a target.
template <class T>
T& Need(T* object) {
    if (!object) throw platform::ArgumentError("the target object is nil or destroyed");
    return *object;
}

// Child, Peer and ClearChild are registered twice under one name, for a GameObject and for a
// Transform, so the parameter types of such pairs must stay distinguishable. Long and GetTime are
// cast to double for Lua, which means whole results beyond 2^53 may be rounded.
void RegisterUtil(Binder& binder) {
    Define<Util>(binder, ClassKind::Class, "Quarnel", "Util")
        .New<>()
        .Function("Int", &Util::Int)
        .Function("Float", &Util::Float)
        .Function("Long", [](const ScriptValue& o) { return static_cast<double>(Util::Long(o)); })
        .Function("Random", &RandomNumber)
        .Function("Uid", &Util::Uid)
        .Function("GetTime", [] { return static_cast<double>(Util::GetTime()); })
        .Function("Child", [](GameObject* go, std::string path) { return Util::Child(go, path); })
        .Function("Child", [](Transform* t, std::string path) { return Util::Child(ObjectOf(t), path); })
        .Function("Peer", [](GameObject* go, std::string path) { return Util::Peer(go, path); })
        .Function("Peer", [](Transform* t, std::string path) { return Util::Peer(ObjectOf(t), path); })
        .Function("md5", &Util::md5)
        .Function("md5file", &Util::md5file)
        .Function("ClearChild", [](GameObject* go) { Util::ClearChild(go); })
        .Function("ClearChild", [](Transform* t) { Util::ClearChild(ObjectOf(t)); })
        .Function("ClearMemory", &Util::ClearMemory)
        .Function("Restart", &Util::Restart)
        .Function("GetRelativePath", &Util::GetRelativePath)
        .Function("GetFileText", &Util::GetFileText)
        .Function("AppContentPath", &Util::AppContentPath)
        .Function("Log", &Util::Log)
        .Function("LogWarning", &Util::LogWarning)
        .Function("LogError", &Util::LogError)
        .Function("TLog", &Util::TLog)
        .Function("TLogWarning", &Util::TLogWarning)
        .Function("TLogError", &Util::TLogError)
        .Function("CallMethod", [](std::string module, std::string func, VarArgs args) {
            // Everything after the two names is collected in args and passed on, and the result of
            // the call goes back to the calling script.
            return CallScriptMethod(module, func, args);
        })
        .StaticReadOnly("LuaPath", &Util::LuaPath)
        .StaticReadOnly("DataPath", &Util::DataPath)
        .StaticReadOnly("NetAvailable", &Util::NetAvailable)
        .StaticReadOnly("IsWifi", &Util::IsWifi);
}

// The lambdas fetch their value at each read, while TimerInterval and GameFrameRate are copied
// once, at registration. A value that can change at run time therefore belongs among the read-only
// properties, not the constants.
void RegisterAppConst(Binder& binder) {
    Define<AppConst>(binder, ClassKind::Class, "Quarnel", "AppConst")
        .New<>()
        .StaticReadOnly("DebugMode", [] { return AppConst::DebugMode; })
        .StaticReadOnly("ExampleMode", [] { return AppConst::ExampleMode; })
        .StaticReadOnly("UpdateMode", [] { return AppConst::UpdateMode; })
        .StaticReadOnly("LuaByteMode", [] { return AppConst::LuaByteMode; })
        .StaticReadOnly("LuaBundleMode", [] { return AppConst::LuaBundleMode; })
        .StaticReadOnly("AppName", [] { return AppConst::AppName; })
        .StaticReadOnly("LuaTempDir", [] { return AppConst::LuaTempDir; })
        .StaticReadOnly("AppPrefix", [] { return AppConst::AppPrefix; })
        .StaticReadOnly("ExtName", [] { return AppConst::ExtName; })
        .StaticReadOnly("AssetDir", &AppConst::AssetDir)
        .StaticReadOnly("WebUrl", [] { return AppConst::WebUrl; })
        .StaticReadOnly("FrameworkRoot", &AppConst::FrameworkRoot)
        .Constant("TimerInterval", static_cast<double>(AppConst::TimerInterval))
        .Constant("GameFrameRate", static_cast<double>(AppConst::GameFrameRate));
}

// Entries given as &H::name take their script signature from the host function, so changing its
// parameters also changes what scripts must pass. Entries written as lambdas fix the script
// signature here.
void RegisterLuaHelper(Binder& binder) {
    using H = LuaHelper;
    Define<LuaHelper>(binder, ClassKind::StaticClass, "Quarnel", "LuaHelper")
        .Function("GetType", [](lua_State* L, std::string name) -> LuaRef {
            const ClassInfo* info = Binder::Of(L).RequireByName(name);
            // An unknown name or a class without a table gives an empty reference, not an error,
            // so a script can use GetType to probe for a class.
            if (!info || info->classTableRef == LUA_NOREF) return {};
            lua_rawgeti(L, LUA_REGISTRYINDEX, info->classTableRef);
            // The reference must be taken while the table is still on the stack; the pop then
            // restores the stack. The script receives the class table itself, not a copy, so its
            // changes to it are seen by other users of the class.
            LuaRef table = LuaRef::FromStack(L, -1);
            lua_pop(L, 1);
            return table;
        })
        .Function("GetPanelManager", &H::GetPanelManager)
        .Function("GetResManager", &H::GetResManager)
        .Function("GetNetManager", &H::GetNetManager)
        .Function("GetSoundManager", &H::GetSoundManager)
        .Function("GetPoolManager", &H::GetPoolManager)
        .Function("OnCallLuaFunc", &H::OnCallLuaFunc)
        .Function("OnJsonCallFunc", &H::OnJsonCallFunc)
        .Function("InitAppDefine", &H::InitAppDefine)
        .Function("CheckDefine", &H::CheckDefine)
        .Function("GetColor", &H::GetColor)
        .Function("SetColor", &H::SetColor)
        .Function("Quit", &H::Quit)
        .Function("GetEncoding", &GetEncoding)
        .Function("ToUTF8Bytes", &H::ToUTF8Bytes)
        .Function("ToDefultBytes", &H::ToDefultBytes)
        .Function("BytesToString", [](std::shared_ptr<Encoding> e, Bytes bytes) {
            if (!e) throw platform::ArgumentError("encoding expected");
            // Decoded text is trimmed before it is returned, so BytesToString does not exactly
            // undo StringToBytes: whatever StringTrim strips is lost.
            return H::StringTrim(e->text->GetString(bytes));
        })
        .Function("StringToBytes", [](std::shared_ptr<Encoding> e, std::string s) {
            if (!e) throw platform::ArgumentError("encoding expected");
            return e->text->GetBytes(s);
        })
        .Function("StringTrim", &H::StringTrim)
        .Function("TweenMove", [](Transform* t, platform::Vector3 to, float time) { H::TweenMove(Need(t), to, time); })
        .Function("TweenLocalMove",
                  [](Transform* t, platform::Vector3 to, float time) { H::TweenLocalMove(Need(t), to, time); })
        .Function("TweenAnchoredPosition", [](platform::RectTransform* t, platform::Vector2 to,
                                              float time) { H::TweenAnchoredPosition(Need(t), to, time); })
        .Function("TweenJumpUI", [](platform::RectTransform* t, platform::Vector3 to, float power, int jumps,
                                    float duration, bool snapping) {
            H::TweenJumpUI(Need(t), to, power, jumps, duration, snapping);
        })
        .Function("TweenScale", [](Transform* t, float to, float duration) { H::TweenScale(Need(t), to, duration); })
        .Function("GetTotalSeconds",
                  [](std::shared_ptr<TimeSpan> span) { return H::GetTotalSeconds(Required(span, "time span")); })
        .Function("AddInputFieldValueChangeEvent",
                  [](platform::InputField* field, std::function<void(const std::string&)> f) {
                      H::AddInputFieldValueChangeEvent(Need(field), std::move(f));
                  })
        .Function("SaveFilePanel", [](VarArgs) { return H::SaveFilePanel(); })
        .Function("OpenFolderPanel", [](VarArgs) { return H::OpenFolderPanel(); })
        .Function("Int64ToString", &H::Int64ToString)
        .Function("StringToInt64", &H::StringToInt64)
        .Function("MD5", &H::MD5)
        .Function("GetVersion", &H::GetVersion)
        .Function("IsSimpleDiskUtilsWork", &H::IsSimpleDiskUtilsWork)
        .Function("GetAvailableSpace", &H::GetAvailableSpace)
        .Function("FindChildRecursively", [](GameObject* go, std::string name, bool inactive) {
            return H::FindChildRecursively(go, name, inactive);
        })
        .Function("FindChildRecursively", [](Transform* t, std::string name, bool inactive) {
            // Searches from the object and converts the match back to a Transform, so a script
            // gets the kind it passed in. A search without a match gives null before transform()
            // is reached.
            GameObject* found = H::FindChildRecursively(ObjectOf(t), name, inactive);
            return found ? &found->transform() : nullptr;
        })
        .Function("FindChildsRecursively", [](GameObject* go, std::string name, bool inactive) {
            return H::FindChildsRecursively(go, name, inactive);
        })
        .Function("GetRectTransformCenter", [](platform::RectTransform* rt) {
            if (!rt) throw platform::ArgumentError("RectTransform expected");
            return H::GetRectTransformCenter(*rt);
        })
        .Function("GetRectTransformSize", [](platform::RectTransform* rt) {
            if (!rt) throw platform::ArgumentError("RectTransform expected");
            return H::GetRectTransformSize(*rt);
        })
        .Function("LogLuaCallstack", [](lua_State* L, std::string message) {
            // Expects PushTraceback to leave one function on the stack; the message and the level
            // 1 are its two arguments.
            Binder::Of(L).PushTraceback(L);
            lua_pushlstring(L, message.data(), message.size());
            lua_pushnumber(L, 1);
            // Three values have been pushed by now, so this is the stack height on entry: with 2
            // values before, the top is 5 and base is 2.
            const int base = lua_gettop(L) - 3;
            // LUA_MULTRET allows any number of results, including none, hence the height test
            // before the top one is logged. If the call fails, its error value is dropped, and the
            // settop below clears the stack in either case.
            if (lua_pcall(L, 2, LUA_MULTRET, 0) == 0 && lua_gettop(L) > base) Util::LogError(lua_tostring(L, -1));
            lua_settop(L, base);
        })
        .Function("SetChildsActive", [](GameObject* go, bool active) { H::SetChildsActive(go, active); })
        .Function("GetDirectoryFiles", &H::GetDirectoryFiles)
        .Function("GetiOSversion", &H::GetiOSversion)
        .Function("InitNotification", &H::InitNotification)
        .Function("SaveNotifications", &H::SaveNotifications)
        .Function("ClearAllNotifications", &H::ClearAllNotifications)
        .Function("AddNotifications", &H::AddNotifications)
        .StaticReadOnly("TextureFormat_RGB24", [] { return H::TextureFormat_RGB24; })
        .StaticReadOnly("TextureFormat_RGBA4444", [] { return H::TextureFormat_RGBA4444; })
        .StaticReadOnly("IsApplePlatform", [] { return H::IsApplePlatform; })
        .StaticReadOnly("IsAndroidPlatform", [] { return H::IsAndroidPlatform; })
        .StaticReadOnly("IsStandalone", [] { return H::IsStandalone; })
        .StaticReadOnly("IsMacOS", [] { return H::IsMacOS; })
        .StaticReadOnly("IsEditor", [] { return H::IsEditor; });
}

// Initialize and Close take the calling lua_State beside the script's own arguments, because
// RunOutsideState needs it to tell whether the manager is being asked to replace the state that is
// making the call.
void RegisterLuaManager(Binder& binder) {
    Define<LuaManager>(binder, ClassKind::ComponentClass, "Quarnel", "LuaManager")
        .BaseName("Manager")
        .Method("Initialize", [](LuaManager& host, lua_State* L) {
            // The action receives the manager as a parameter instead of capturing host, since it
            // may run after this call has ended.
            RunOutsideState(L, host, [](LuaManager& h) { h.Initialize(); });
        })
        .Method("Close", [](LuaManager& host, lua_State* L) {
            RunOutsideState(L, host, [](LuaManager& h) { h.Close(); });
        })
        .Method("DoFile", &LuaManager::DoFile)
        .Method("CallFunction", [](LuaManager& host, std::string name, VarArgs args) {
            // Guards the dereference of host.state() below, and gives the script a clear error
            // once the host is closed.
            if (!host.isOpen()) throw platform::StateError("the script host is closed");
            return CallScript(*host.state(), name, args);
        })
        .Method("GetFunction", [](LuaManager& host, std::string name) { return host.GetFunction(name); })
        .Method("LuaGC", &LuaManager::LuaGC);
}

}  // namespace

// The scope object lives until the function returns, so the classes defined by all four calls fall
// under the same subsystem.
void RegisterScriptSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kBootAndScriptHost);
    RegisterUtil(binder);
    RegisterAppConst(binder);
    RegisterLuaHelper(binder);
    RegisterLuaManager(binder);
}

// Separate from RegisterScriptSurface because the class belongs to another subsystem. It defines
// no constructor, so scripts obtain an Encoding through LuaHelper.GetEncoding, and read-only
// properties keep the number and its converter in step.
void RegisterEncodingSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    Define<Encoding>(binder, ClassKind::Class, "System.Text", "Encoding")
        .ReadOnly("CodePage", [](Encoding& e) { return e.codePage; })
        .ReadOnly("WebName", [](Encoding& e) { return e.text->charset(); });
}

}  // namespace quarnel::binding
