/*
 * Gives scripts the engine's static tables: time, screen, application, input, device facts and
 * settings. Time and Input go through the running engine, fetched at each access, and throw a
 * StateError when there is none; the other tables call static functions of the platform or return
 * constants. Scripts work with the engine's plain numbers for keys, orientations and sleep
 * settings, and the helpers here translate these to and from the platform's own types. Key polls
 * take the longest path: a code is tried as a mouse button, then looked up in the key table, and
 * otherwise counts as not pressed.
 */
#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "platform/device/SystemInfo.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "platform/web/Reachability.h"
#include "script/LuaHelper.h"

#include <array>
#include <optional>

namespace quarnel::binding {

using platform::Application;
using platform::Engine;
using platform::Input;
using platform::InputButton;
using platform::InputKey;
using platform::Screen;

namespace {

// The engine's key numbering; keys the window passes map to its keys.
struct KeyCodeEntry {
    // The name scripts see as a member of the KeyCode enum.
    const char* name;
    int code;
    // Empty for keys the window does not pass on. The mouse entries are empty too, because PollKey
    // sends their codes to the buttons before it looks here.
    std::optional<InputKey> key;
};
// The size is written out: one entry too many fails to compile, but one too few would leave an
// entry with a null name, from which KeyCodeValues cannot build a string. Return and KeypadEnter
// share one window key, so polling either gives the same answer.
constexpr std::array<KeyCodeEntry, 29> kNamedKeys = {{
    {"None", 0, {}},
    {"Backspace", 8, InputKey::Backspace},
    {"Tab", 9, {}},
    {"Return", 13, InputKey::Return},
    {"Escape", 27, InputKey::Escape},
    {"Space", 32, {}},
    {"Delete", 127, InputKey::Delete},
    {"KeypadEnter", 271, InputKey::Return},
    {"UpArrow", 273, InputKey::Up},
    {"DownArrow", 274, InputKey::Down},
    {"RightArrow", 275, InputKey::Right},
    {"LeftArrow", 276, InputKey::Left},
    {"Insert", 277, {}},
    {"Home", 278, InputKey::Home},
    {"End", 279, InputKey::End},
    {"PageUp", 280, {}},
    {"PageDown", 281, {}},
    {"RightShift", 303, {}},
    {"LeftShift", 304, {}},
    {"RightControl", 305, {}},
    {"LeftControl", 306, {}},
    {"RightAlt", 307, {}},
    {"LeftAlt", 308, {}},
    {"Mouse0", 323, {}},
    {"Mouse1", 324, {}},
    {"Mouse2", 325, {}},
    {"Mouse3", 326, {}},
    {"Mouse4", 327, {}},
    {"Menu", 319, {}},
}};
// Equals the code of Mouse0 in the table; PollKey subtracts it to get a button index.
constexpr int kMouse0 = 323;
// The digit and letter codes are the ASCII codes of '0' and of the lower-case 'a', although the
// enum names use capital letters.
constexpr int kAlpha0 = 48;
constexpr int kLetterA = 97;
// F1 to F12 run on from here without a gap, ending at 293.
constexpr int kF1 = 282;

// Builds the KeyCode enum from the table plus three regular runs, which are computed instead of
// listed: 29 + 10 + 26 + 12 = 77 values. The runs are absent from the table, so digits, letters
// and function keys have a code but poll as not pressed.
std::vector<std::pair<std::string, std::int64_t>> KeyCodeValues() {
    std::vector<std::pair<std::string, std::int64_t>> values;
    for (const auto& entry : kNamedKeys) values.emplace_back(entry.name, entry.code);
    // Alpha7, for example, gets 48 + 7 = 55.
    for (int digit = 0; digit <= 9; ++digit) values.emplace_back("Alpha" + std::to_string(digit), kAlpha0 + digit);
    // The name is counted from 'A' and the code from 97, so C gets 97 + 2 = 99.
    for (int letter = 0; letter < 26; ++letter) values.emplace_back(std::string(1, static_cast<char>('A' + letter)), kLetterA + letter);
    // Names start at 1 but the offset at 0: F12 is f = 11, thus 282 + 11 = 293.
    for (int f = 0; f < 12; ++f) values.emplace_back("F" + std::to_string(f + 1), kF1 + f);
    return values;
}

// Tag types of the tables that have no host class of their own.
struct TimeTable {};
// Define takes a C++ type, and these empty structs supply one; no objects of them are made here.
struct SleepTimeoutTable {};
struct QualitySettings {};
struct RenderSettings {};

// Every read or write of Time and Input comes through here, so a script that runs without an
// engine gets an error it can read.
Engine& CurrentEngine() {
    Engine* engine = Engine::Current();
    if (!engine) throw platform::StateError("no engine is running");
    return *engine;
}

// The service is fetched per call and the reference is not kept, so it need not outlive the
// engine.
Input& CurrentInput() { return CurrentEngine().Service<Input>(); }

// Finds the window key behind a script key code. A listed key without a window key gives the same
// empty result as an unlisted code: 32 (Space) and 97 (A) both come out empty.
std::optional<InputKey> WindowKey(int code) {
    for (const auto& entry : kNamedKeys) {
        if (entry.code == code) return entry.key;
    }
    return std::nullopt;
}

// Checks a script's button number before it becomes an InputButton. The range ends at Middle, so
// further buttons give an empty result instead of an enum value with no name.
std::optional<InputButton> MouseButton(int index) {
    if (index < 0 || index > static_cast<int>(InputButton::Middle)) return std::nullopt;
    // The cast relies on InputButton counting its buttons from 0 in the order scripts use.
    return static_cast<InputButton>(index);
}

// One poll of a key: mouse codes ask the buttons, keys the window never
// passes are never down.
bool PollKey(int code, bool (Input::*key)(InputKey) const, bool (Input::*button)(InputButton) const) {
    // Code 324 gives 324 - 323 = 1 and asks button 1. Code 13 (Return) gives -310, which is no
    // button, and goes on to the key table. The two member pointers must ask the same question,
    // such as GetKeyDown with GetMouseButtonDown.
    if (auto mouse = MouseButton(code - kMouse0)) return (CurrentInput().*button)(*mouse);
    // Input is fetched only once the code is known, so polling an unknown code returns false even
    // when no engine is running.
    if (auto known = WindowKey(code)) return (CurrentInput().*key)(*known);
    return false;
}

// Serves the three mouse button functions, which differ only in the Input method they pass. An
// index out of range is simply not pressed and raises no error.
bool PollButton(int index, bool (Input::*button)(InputButton) const) {
    auto mouse = MouseButton(index);
    return mouse && (CurrentInput().*button)(*mouse);
}

// All values are read live from the engine. Only timeScale and fixedDeltaTime can be written, and
// both check the new value before they fetch the engine, so a bad number is reported as such even
// when none is running.
void RegisterTime(Binder& binder) {
    Define<TimeTable>(binder, ClassKind::StaticClass, "", "Time")
        .StaticReadOnly("time", [] { return CurrentEngine().time(); })
        .StaticReadOnly("unscaledTime", [] { return CurrentEngine().unscaledTime(); })
        .StaticReadOnly("deltaTime", [] { return CurrentEngine().deltaTime(); })
        .StaticReadOnly("unscaledDeltaTime", [] { return CurrentEngine().unscaledDeltaTime(); })
        .StaticReadOnly("frameCount", [] { return static_cast<double>(CurrentEngine().frameCount()); })
        .StaticReadOnly("realtimeSinceStartup", [] { return CurrentEngine().realtimeSinceStartup(); })
        .StaticProperty("timeScale", [] { return CurrentEngine().timeScale(); }, [](float scale) {
            // Zero is allowed, so a script may set the scale to 0.
            if (scale < 0) throw platform::ArgumentError("time scale must not be negative");
            CurrentEngine().setTimeScale(scale);
        })
        .StaticProperty("fixedDeltaTime", [] { return CurrentEngine().fixedDeltaTime(); }, [](float step) {
            // Written as a negated test so that NaN is refused along with zero and negative steps;
            // step <= 0 would let NaN through.
            if (!(step > 0)) throw platform::ArgumentError("the fixed step must be positive");
            CurrentEngine().setFixedDeltaTime(step);
        });
}

// The engine's numbering of orientations and sleep settings.
constexpr int kPortrait = 1;
// Used both in the ScreenOrientation enum and by the orientation getter, so what the getter
// returns equals the enum value.
constexpr int kLandscapeLeft = 3;
constexpr int kNeverSleep = -1;
constexpr int kSystemSetting = -2;

// Registers the screen with its two enum-like tables. Size, dpi and orientation are read-only;
// scripts can set only the sleep behaviour and the four autorotation flags.
void RegisterScreen(Binder& binder) {
    DefineEnum(binder, "", "ScreenOrientation",
               {{"Portrait", kPortrait}, {"PortraitUpsideDown", 2}, {"LandscapeLeft", kLandscapeLeft}, {"LandscapeRight", 4},
                {"AutoRotation", 5}});
    Define<SleepTimeoutTable>(binder, ClassKind::StaticClass, "", "SleepTimeout")
        .Constant("NeverSleep", static_cast<double>(kNeverSleep))
        .Constant("SystemSetting", static_cast<double>(kSystemSetting));
    using Allowed = bool Screen::Orientations::*;
    // Makes the getter and setter for one orientation flag, so the four properties share their
    // code. The member pointer is captured by value because the two functions live on after this
    // one returns.
    auto rotation = [](Allowed allowed) {
        return std::pair{[allowed] { return Screen::autorotation().*allowed; }, [allowed](bool value) {
                             // The platform takes all flags at once. Reading the current set,
                             // changing one flag and writing the set back leaves the other three
                             // as they were.
                             Screen::Orientations orientations = Screen::autorotation();
                             orientations.*allowed = value;
                             Screen::SetAutorotation(orientations);
                         }};
    };
    auto left = rotation(&Screen::Orientations::landscapeLeft);
    auto right = rotation(&Screen::Orientations::landscapeRight);
    auto portrait = rotation(&Screen::Orientations::portrait);
    auto upsideDown = rotation(&Screen::Orientations::portraitUpsideDown);
    // Orientation is derived from the size and is only ever LandscapeLeft or Portrait. A square
    // surface counts as landscape: 1080 by 1080 gives 3.
    Define<Screen>(binder, ClassKind::StaticClass, "", "Screen")
        .Note("The drawing surface: its size is the window's or the screenshot's; the orientation follows from its shape.")
        .StaticReadOnly("width", [] { return Screen::width(); })
        .StaticReadOnly("height", [] { return Screen::height(); })
        .StaticReadOnly("dpi", [] { return Screen::dpi(); })
        .StaticReadOnly("orientation", [] { return Screen::width() >= Screen::height() ? kLandscapeLeft : kPortrait; })
        .StaticProperty("sleepTimeout",
                        [] { return Screen::sleepTimeout() == Screen::SleepTimeout::NeverSleep ? kNeverSleep : kSystemSetting; },
                        [](int timeout) {
                            // Every value except -1 means the system setting. A script that writes
                            // 30 therefore reads back -2.
                            Screen::SetSleepTimeout(timeout == kNeverSleep ? Screen::SleepTimeout::NeverSleep
                                                                           : Screen::SleepTimeout::SystemSetting);
                        })
        .StaticProperty("autorotateToLandscapeLeft", left.first, left.second)
        .StaticProperty("autorotateToLandscapeRight", right.first, right.second)
        .StaticProperty("autorotateToPortrait", portrait.first, portrait.second)
        .StaticProperty("autorotateToPortraitUpsideDown", upsideDown.first, upsideDown.second);
}

// The platform numbers of the engine's RuntimePlatform.
constexpr int kAndroid = 11;

// Platform, isMobilePlatform, isEditor and isPlaying are constants, whatever machine the host runs
// on. The two paths are given with forward slashes on every system, so scripts can append "/name"
// to them.
void RegisterApplication(Binder& binder) {
    DefineEnum(binder, "", "RuntimePlatform",
               {{"OSXEditor", 0}, {"OSXPlayer", 1}, {"WindowsPlayer", 2}, {"WindowsEditor", 7}, {"IPhonePlayer", 8},
                {"Android", kAndroid}, {"LinuxPlayer", 13}, {"LinuxEditor", 16}, {"WebGLPlayer", 17}});
    DefineEnum(binder, "", "NetworkReachability",
               {{"NotReachable", 0}, {"ReachableViaCarrierDataNetwork", 1}, {"ReachableViaLocalAreaNetwork", 2}});
    // The platform getter and the enum's Android entry use the same constant, so a script's
    // comparison of the two holds.
    Define<Application>(binder, ClassKind::StaticClass, "", "Application")
        .Note("The game is told it runs on Android (as LuaHelper's platform flags say); isPlaying is always true.")
        .StaticReadOnly("platform", [] { return kAndroid; })
        .StaticReadOnly("isMobilePlatform", [] { return true; })
        .StaticReadOnly("isEditor", [] { return false; })
        .StaticReadOnly("isPlaying", [] { return true; })
        .StaticReadOnly("version", [] { return LuaHelper::GetVersion(); })
        .StaticReadOnly("persistentDataPath", [] { return Application::dataPath().generic_string(); })
        .StaticReadOnly("streamingAssetsPath", [] { return Application::readonlyPath().generic_string(); })
        .StaticReadOnly("internetReachability", [] { return platform::Reachability::Current(); })
        .StaticProperty("targetFrameRate", [] { return Application::targetFrameRate(); },
                        [](int rate) { Application::SetTargetFrameRate(rate); })
        .Function("OpenURL", [](std::string url) { Application::OpenURL(url); })
        .Function("Quit", [] { Application::Quit(); });
}

// Each of the three key functions passes PollKey a matching pair of Input methods, one for keys
// and one for buttons. That way a mouse code such as Mouse0 also works with GetKey.
void RegisterInput(Binder& binder) {
    DefineEnum(binder, "", "KeyCode", KeyCodeValues());
    DefineEnum(binder, "", "TouchPhase", {{"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}});
    using Touch = Input::Touch;
    Define<Touch>(binder, ClassKind::Class, "", "Touch")
        .ReadOnly("fingerId", [](Touch& t) { return t.fingerId; })
        .ReadOnly("position", [](Touch& t) { return t.position; })
        .ReadOnly("deltaPosition", [](Touch& t) { return t.deltaPosition; })
        .ReadOnly("phase", [](Touch& t) { return t.phase; });
    Define<Input>(binder, ClassKind::StaticClass, "", "Input")
        .Note("Keys are those the window passes (editing keys, arrows, Return, Escape); other key codes are never down. "
              "A pointer-up releases every mouse button.")
        .Function("GetKey", [](int code) { return PollKey(code, &Input::GetKey, &Input::GetMouseButton); })
        .Function("GetKeyDown", [](int code) { return PollKey(code, &Input::GetKeyDown, &Input::GetMouseButtonDown); })
        .Function("GetKeyUp", [](int code) { return PollKey(code, &Input::GetKeyUp, &Input::GetMouseButtonUp); })
        .Function("GetMouseButton", [](int index) { return PollButton(index, &Input::GetMouseButton); })
        .Function("GetMouseButtonDown", [](int index) { return PollButton(index, &Input::GetMouseButtonDown); })
        .Function("GetMouseButtonUp", [](int index) { return PollButton(index, &Input::GetMouseButtonUp); })
        .Function("GetTouch", [](int index) {
            // One local copy serves both the range check and the access, so the two cannot
            // disagree about how many touches there are.
            const auto touches = CurrentInput().touches();
            // With two touches only 0 and 1 are valid. Negative numbers are caught first, since
            // the conversion to size_t below would make them huge.
            if (index < 0 || index >= static_cast<int>(touches.size())) {
                throw platform::ArgumentError("no touch " + std::to_string(index));
            }
            // The script gets its own copy of the touch, which stays valid after the local list is
            // gone but does not follow the finger any further.
            return std::make_shared<Touch>(touches[static_cast<std::size_t>(index)]);
        })
        .StaticReadOnly("touchCount", [] { return static_cast<int>(CurrentInput().touches().size()); })
        .StaticReadOnly("mousePosition", [] {
            // The platform's pointer is two-dimensional while scripts expect three coordinates, so
            // z is filled with 0.
            const platform::Vector2 p = CurrentInput().mousePosition();
            return platform::Vector3{p.x, p.y, 0};
        })
        .StaticReadOnly("anyKey", [] { return CurrentInput().anyKey(); });
}

// Publishes each device fact under the name it has in DeviceFacts.
void RegisterSystemInfo(Binder& binder) {
    DefineEnum(binder, "", "DeviceType", {{"Unknown", 0}, {"Handheld", 1}, {"Console", 2}, {"Desktop", 3}});
    DefineEnum(binder, "", "NPOTSupport", {{"None", 0}, {"Restricted", 1}, {"Full", 2}});
    using platform::DeviceFacts;
    // Kept in a variable because the helper below adds its properties to the same builder one at a
    // time.
    auto info = Define<platform::SystemInfo>(binder, ClassKind::StaticClass, "", "SystemInfo");
    info.Note("The device facts: from the device profile named in app.json, else from the machine.");
    // The field parameter is generic, so one helper serves members of different types. The builder
    // is captured by reference for use during registration only; the getter keeps just the member
    // pointer and asks for the current facts at each read.
    auto fact = [&info](const char* name, auto DeviceFacts::*field) {
        info.StaticReadOnly(name, [field] { return platform::SystemInfo::Current().*field; });
    };
    fact("deviceModel", &DeviceFacts::deviceModel);
    fact("deviceName", &DeviceFacts::deviceName);
    fact("deviceType", &DeviceFacts::deviceType);
    fact("deviceUniqueIdentifier", &DeviceFacts::deviceUniqueIdentifier);
    fact("graphicsDeviceID", &DeviceFacts::graphicsDeviceID);
    fact("graphicsDeviceName", &DeviceFacts::graphicsDeviceName);
    fact("graphicsDeviceVendor", &DeviceFacts::graphicsDeviceVendor);
    fact("graphicsDeviceVendorID", &DeviceFacts::graphicsDeviceVendorID);
    fact("graphicsDeviceVersion", &DeviceFacts::graphicsDeviceVersion);
    fact("graphicsMemorySize", &DeviceFacts::graphicsMemorySize);
    fact("graphicsShaderLevel", &DeviceFacts::graphicsShaderLevel);
    fact("maxTextureSize", &DeviceFacts::maxTextureSize);
    fact("npotSupport", &DeviceFacts::npotSupport);
    fact("operatingSystem", &DeviceFacts::operatingSystem);
    fact("processorCount", &DeviceFacts::processorCount);
    fact("processorType", &DeviceFacts::processorType);
    fact("supportedRenderTargetCount", &DeviceFacts::supportedRenderTargetCount);
    fact("supports3DTextures", &DeviceFacts::supports3DTextures);
    fact("supportsAccelerometer", &DeviceFacts::supportsAccelerometer);
    fact("supportsComputeShaders", &DeviceFacts::supportsComputeShaders);
    fact("supportsImageEffects", &DeviceFacts::supportsImageEffects);
    fact("supportsInstancing", &DeviceFacts::supportsInstancing);
    fact("supportsLocationService", &DeviceFacts::supportsLocationService);
    fact("supportsRenderToCubemap", &DeviceFacts::supportsRenderToCubemap);
    fact("supportsShadows", &DeviceFacts::supportsShadows);
    fact("supportsSparseTextures", &DeviceFacts::supportsSparseTextures);
    fact("systemMemorySize", &DeviceFacts::systemMemorySize);
}


// The quality level is fixed: GetQualityLevel returns 0, the index of the single entry in names,
// so the two have to change together. vSyncCount is kept by Application, like targetFrameRate.
void RegisterSettings(Binder& binder) {
    Define<QualitySettings>(binder, ClassKind::StaticClass, "", "QualitySettings")
        .Note("One quality level (0, \"Default\"); vSyncCount paces the frame loop.")
        .StaticProperty("vSyncCount", [] { return Application::vSyncCount(); },
                        [](int count) { Application::SetVSyncCount(count); })
        .Function("GetQualityLevel", [] { return 0; })
        .StaticReadOnly("names", [] { return std::vector<std::string>{"Default"}; });
    // Has no members, but registering it means scripts that mention the name find a class.
    Define<RenderSettings>(binder, ClassKind::StaticClass, "", "RenderSettings")
        .Note("No scene lighting, fog or skybox: the presenter draws canvases only, so there are no settings to change.");
}

}  // namespace

// Entry point for all the tables above. It opens the same subsystem scope as the caller that
// registers the whole engine surface, so the classes are filed alike when it is called alone.
void RegisterEngineStaticSurface(Binder& binder) {
    // A named local, so the scope lasts until the function ends; an unnamed temporary would close
    // it before the first registration.
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    RegisterTime(binder);
    RegisterScreen(binder);
    RegisterApplication(binder);
    RegisterInput(binder);
    RegisterSystemInfo(binder);
    RegisterSettings(binder);
}

}  // namespace quarnel::binding
