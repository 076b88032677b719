/*
 * Keeps the resource update's one manager component, with its state, its dialogs and its loading
 * screen. Awake records the component as the instance and looks up the elements under "UI"; the
 * static dialog and text helpers reach them through that instance and show nothing without it.
 * setState turns an error state into a dialog whose confirmation quits the application.
 * UpdateUILoading, which the script update calls after each script it handles, redraws the bar and
 * text from the two script counters.
 */
#include "resource/NeritResourceManager.h"

#include "platform/core/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "resource/DownloadPumpProgress.h"
#include "resource/MemoryRelease.h"
#include "runtime/Coroutines.h"
#include "ui/UIEvent.h"
#include "ui/UISlider.h"

#include <cmath>

namespace quarnel {

using platform::GameObject;

// Joined to the literals at compile time, so each error text ends with the version line. It is
// undefined again before LUA_UPDATE, which must stay one line because the percentage and the dots
// are appended to it.
#define QUARNEL_VERSION_LINE "\n遊戲版本：2.4"
const std::string NeritResourceManager::ERRORTEXT_NETWORK = "無法連線至網路，請檢察網路功能是否正常" QUARNEL_VERSION_LINE;
const std::string NeritResourceManager::ERRORTEXT_CONTENT_FTP = "FTP連接失敗，請確認網路狀況後，重新啟動遊戲！" QUARNEL_VERSION_LINE;
const std::string NeritResourceManager::ERRORTEXT_CONTENT_BINARY = "遊戲版本不符，請重新下載！" QUARNEL_VERSION_LINE;
const std::string NeritResourceManager::ERRORTEXT_CONTENT_PACK = "找不到更新資源，請洽客服人員！" QUARNEL_VERSION_LINE;
const std::string NeritResourceManager::ERRORTEXT_CHECK_DATA = "遊戲資源已更新，請重新啟動遊戲" QUARNEL_VERSION_LINE;
const std::string NeritResourceManager::ERRORTEXT_DATA = "載入資料錯誤，請確定網路連線品質並重新啟動遊戲" QUARNEL_VERSION_LINE;
const std::string NeritResourceManager::ERRORTEXT_DEPRESS_DATA = "解壓縮失敗，請重新啟動遊戲" QUARNEL_VERSION_LINE;
const std::string NeritResourceManager::ERRORTEXT_SAVE_DATA = "儲存資料錯誤，請檢查記憶體空間" QUARNEL_VERSION_LINE;
const std::string NeritResourceManager::ERRORTEXT_APP_URL = "版本更新位置異常，請直接至相關網站或商店更新版本！" QUARNEL_VERSION_LINE;
#undef QUARNEL_VERSION_LINE
const std::string NeritResourceManager::LUA_UPDATE = "載入遊戲";

namespace {

constexpr float kLogoSeconds = 3.0f;

// Gives null when nothing lies at the path, so a scene may lack an element. The pointers set from
// here must therefore be tested before each use.
template <class T>
T* ComponentAt(GameObject& root, std::string_view path) {
    GameObject* object = root.FindChild(path);
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace

NeritResourceManager& NeritResourceManager::instance() {
    // Nothing is assigned here: Awake sets m_Instance, so it has to run within AddComponent for
    // the dereference below to be valid. A current engine is needed as well.
    if (!m_Instance) {
        platform::Engine::Current()->scene().CreateObject("NeritResourceManager").AddComponent<NeritResourceManager>();
    }
    return *m_Instance;
}

// Lets a caller ask without creating the manager, which instance() would do.
bool NeritResourceManager::hasInstance() { return m_Instance != nullptr; }

void NeritResourceManager::Awake() {
    m_Instance = this;
    FindSceneElements();
}

void NeritResourceManager::OnDestroy() {
    // A later component's Awake takes the pointer over, so destroying the earlier one must not
    // clear it.
    if (m_Instance == this) m_Instance = nullptr;
}

// Looks only at the direct children of "UI"; without that object the pointers stay as they are.
// Finding "UILoading" also has effects: it switches the loading screen and the logo on and starts
// the timer that hides the logo.
void NeritResourceManager::FindSceneElements() {
    GameObject* ui = platform::Engine::Current()->scene().Find("UI");
    if (!ui) return;
    for (const auto& child : ui->children()) {
        if (child->name() == "UIResource") {
            uiResource = child.get();
            text_Content = ComponentAt<platform::Text>(*child, "Image_BG/Text_Message");
            event_Check = ComponentAt<UIEvent>(*child, "Image_BG/Image_ChooseDone");
        } else if (child->name() == "UILoading") {
            uiLoading = child.get();
            loadingText_Loading = ComponentAt<platform::Text>(*child, "Text_Loading");
            loadingSlider = ComponentAt<UISlider>(*child, "Slider_Loading");
            logoBG = ComponentAt<platform::Image>(*child, "Image_LogoBG");
            logo = ComponentAt<platform::RawImage>(*child, "Image_LogoBG/RawImage_Logo");
            child->SetActive(true);
            if (logoBG) logoBG->gameObject()->SetActive(true);
            Coroutines::Start(LogoTask(this));
        }
    }
}

platform::Routine NeritResourceManager::LogoTask(platform::Ref<NeritResourceManager> manager) {
    co_yield platform::WaitForSeconds{kLogoSeconds};
    // The manager can be destroyed during the wait, so the reference is tested before its members
    // are touched.
    if (!manager) co_return;
    if (manager->logoBG) manager->logoBG->gameObject()->SetActive(false);
    if (manager->logo) manager->logo->setTexture(nullptr);
}

NeritResourceManager::EState NeritResourceManager::state() { return m_State; }

std::string NeritResourceManager::StateName(EState value) {
    switch (value) {
    case EState::Normal: return "Normal";
    case EState::Downloading: return "Downloading";
    case EState::Downloaded: return "Downloaded";
    case EState::LoadCheckError: return "LoadCheckError";
    case EState::LoadDataError: return "LoadDataError";
    case EState::DepressError: return "DepressError";
    case EState::SaveDataError: return "SaveDataError";
    }
    // The switch has no default; a value outside the named states ends up here and is given as its
    // number.
    return std::to_string(static_cast<int>(value));
}

// The state is stored before any dialog opens and logged last, so in the log the dialog text comes
// before the state that caused it. Normal, Downloading and Downloaded show nothing.
void NeritResourceManager::setState(EState value) {
    m_State = value;
    switch (value) {
    case EState::LoadCheckError: ShowErrorMsg(ERRORTEXT_CHECK_DATA); break;
    case EState::LoadDataError: ShowErrorMsg(ERRORTEXT_DATA); break;
    case EState::DepressError: ShowErrorMsg(ERRORTEXT_DEPRESS_DATA); break;
    case EState::SaveDataError: ShowErrorMsg(ERRORTEXT_SAVE_DATA); break;
    default: break;
    }
    platform::Log::Info("Resource State : " + StateName(value));
}

// Decides by searching the error text, so the wording matters: the pump's unpack failure and a
// "Sharing violation" both give SaveDataError, wherever they stand in the text. Any other text, an
// empty one included, gives LoadDataError.
NeritResourceManager::EState NeritResourceManager::GetErrorState(const std::string& errorText) {
    if (errorText.find(DownloadPumpProgress::kUnpackFailure) != std::string::npos) return EState::SaveDataError;
    if (errorText.find("Sharing violation") != std::string::npos) return EState::SaveDataError;
    return EState::LoadDataError;
}

void NeritResourceManager::ShowDialog(const std::string& text, platform::LogLevel level,
                                      std::function<void()> onConfirm) {
    // What the player is told is in the log too, so a report names the failure.
    platform::Log::Write(level, "Dialog : " + text);
    // Without a manager the text has reached only the log, and onConfirm does not run. The same
    // holds below when the button was not found.
    if (!m_Instance) return;
    NeritResourceManager& self = *m_Instance;
    if (self.uiResource) self.uiResource->SetActive(true);
    if (self.text_Content) self.text_Content->setText(text);
    if (!self.event_Check) return;
    // The button is shared by all dialogs, so the confirmation of the previous one is dropped
    // first.
    self.event_Check->ClearListener();
    // Copied into the listener because the click comes long after this call has returned. It is
    // called untested, so callers must pass a function that is not empty.
    self.event_Check->SetListener(TriggerType::PointerClick, [onConfirm](UILuaEvent&) { onConfirm(); });
}

void NeritResourceManager::ShowErrorMsg(const std::string& errorMsg) {
    ShowDialog(errorMsg, platform::LogLevel::Error, [] {
        if (m_Instance && m_Instance->uiResource) m_Instance->uiResource->SetActive(false);
        platform::Application::Quit();
    });
}

void NeritResourceManager::ShowMessage(const std::string& content, std::function<void()> callback) {
    ShowDialog(content, platform::LogLevel::Info, [callback] {
        // Hidden before the callback runs, so a callback that opens the next dialog does not have
        // it closed again.
        if (m_Instance && m_Instance->uiResource) m_Instance->uiResource->SetActive(false);
        if (callback) callback();
    });
}

void NeritResourceManager::ClearMemory(int waitClear, int waitCallBack, std::function<void()> callback) {
    Coroutines::Start(ClearMemoryTask(waitClear, waitCallBack, std::move(callback)));
}

// The waits are in seconds and follow each other: with 1 and 2, memory is released after 1 second
// and the callback runs after 3. The callback is taken by value since the task outlives the call
// that started it.
platform::Routine NeritResourceManager::ClearMemoryTask(int waitClear, int waitCallBack,
                                                         std::function<void()> callback) {
    co_yield platform::WaitForSeconds{static_cast<float>(waitClear)};
    MemoryRelease::Run();
    co_yield platform::WaitForSeconds{static_cast<float>(waitCallBack)};
    if (callback) callback();
}

// Clears what an earlier run left behind before CheckVersion starts the new one; its result
// decides whether the manager counts as initialized.
void NeritResourceManager::Initialize() {
    setState(EState::Normal);
    resourceVersion.clear();
    currentDownloadSize = 0;
    currentDepressSize = 0;
    initialized = CheckVersion();
}

float NeritResourceManager::luaScriptsDownLoadProgress() {
    // The total is 0 until the script list has arrived, and the test avoids dividing by it. With 5
    // of 20 lines handled the result is 0.25.
    return luaScriptsDownloadCount == 0 ? 0.0f : luaScriptsCount / luaScriptsDownloadCount;
}

void NeritResourceManager::ShowLoadingText(const std::string& text) {
    if (m_Instance && m_Instance->loadingText_Loading) m_Instance->loadingText_Loading->setText(text);
}

void NeritResourceManager::UILoadingSetActive(bool open) {
    if (m_Instance && m_Instance->uiLoading) m_Instance->uiLoading->SetActive(open);
}

void NeritResourceManager::UpdateUILoading() {
    auto now = std::chrono::system_clock::now();
    // Redraws at most once a second, however often it is called. UpdateLuaScripts sets the time
    // one second ahead, so a run's first redraw waits that long too.
    if (nextUpdateTime - now > std::chrono::system_clock::duration::zero()) return;
    nextUpdateTime = now + std::chrono::seconds(1);
    if (loadingSlider) loadingSlider->setValue(luaScriptsDownLoadProgress());
    ShowLoadingText(LUA_UPDATE + GeLuaPercent() + GetDotString());
    // Runs from 1 to 6 and back to 1. It advances after the text is set, so a count of 6 shows six
    // dots and the next redraw shows one.
    dotCount = dotCount + 1 > 6 ? 1 : dotCount + 1;
}

std::string NeritResourceManager::GeLuaPercent() const {
    // With 1 of 8 lines handled, 12.5 is shown as 12%; with 3 of 8, 37.5 is shown as 38%.
    float percent = luaScriptsDownLoadProgress() * 100.0f;
    // Halves go to the even neighbour (the default rounding mode).
    return " (" + std::to_string(static_cast<long>(std::nearbyint(percent))) + "%)";
}

std::string NeritResourceManager::GetDotString() const {
    // A count outside 1 to 6 gives no dots, which also keeps a negative one from becoming a huge
    // length.
    return dotCount >= 1 && dotCount <= 6 ? std::string(static_cast<std::size_t>(dotCount), '.') : std::string();
}

}  // namespace quarnel
