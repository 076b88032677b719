#pragma once

#include "platform/config/AppConfig.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/scene/Component.h"
#include "resource/AssetRequestInfo.h"
#include "resource/BundleContainer.h"
#include "resource/NeritResourceLoadCallback.h"

#include <any>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quarnel::platform {
class AudioClip;
class GameObject;
class Object;
class Sprite;
class Texture2D;
class Image;
class RawImage;
class Text;
}  // namespace quarnel::platform

namespace quarnel {

class BinaryReader;
class UIEvent;
class UISlider;

// Owns the local store and brings it up to date: update state and dialogs,
// loading screen, version check with every server address and local path,
// and the script update. Nearly all state is process-wide.
class NeritResourceManager final : public platform::ComponentOf<NeritResourceManager> {
public:
    static constexpr std::string_view kTypeName = "NeritResourceManager";

    enum class EState : std::uint8_t {
        Normal = 0,
        Downloading = 5,
        Downloaded = 6,
        LoadCheckError = 7,
        LoadDataError = 8,
        DepressError = 9,
        SaveDataError = 10,
    };

    static constexpr const char* BundleVersion = "2.4";
    static constexpr const char* RESOURCES_PATH_FILENAME = "ResourcePath_ANDROID.dat";
    static constexpr const char* APP_DOWNLOAD_PATH_FILENAME = "APP_DownloadPath.dat";
    static constexpr const char* PLATFORM_TEXT = "Android";

    static const std::string ERRORTEXT_NETWORK;
    static const std::string ERRORTEXT_CONTENT_FTP;
    static const std::string ERRORTEXT_CONTENT_BINARY;
    static const std::string ERRORTEXT_CONTENT_PACK;
    static const std::string ERRORTEXT_CHECK_DATA;
    static const std::string ERRORTEXT_DATA;
    static const std::string ERRORTEXT_DEPRESS_DATA;
    static const std::string ERRORTEXT_SAVE_DATA;
    static const std::string ERRORTEXT_APP_URL;
    static const std::string LUA_UPDATE;

    // Scene elements found under "UI" at set-up.
    platform::Ref<platform::GameObject> uiResource;
    platform::Ref<platform::Text> text_Content;
    platform::Ref<UIEvent> event_Check;
    platform::Ref<platform::GameObject> uiLoading;
    platform::Ref<platform::Image> logoBG;
    platform::Ref<platform::RawImage> logo;
    platform::Ref<UISlider> loadingSlider;
    platform::Ref<platform::Text> loadingText_Loading;
    int dotCount = 1;

    // Process-wide update state and counters.
    static inline bool initialized = false;
    static inline std::string resourceVersion;
    static inline double currentDownloadSize = 0;
    static inline double currentDepressSize = 0;
    static inline std::chrono::system_clock::time_point nextUpdateTime{};
    static inline bool luaInitialized = false;
    static inline float luaScriptsCount = 0;
    static inline float luaScriptsDownloadCount = 0;
    static inline float dataPackedCount = 0;
    static inline float dataPackedDownloadCount = 0;
    static inline bool dataDownloadDone = false;
    static inline bool checkImageDone = false;
    static inline bool checkPackageDone = false;
    static inline bool loading = false;
    static inline bool loaded = false;

    // The file server's base address ("http_path", ends in "/") and the
    // distribution-channel label ("download_platform") from app.json.
    static void Configure(const platform::AppConfig& config);
    static const std::string& HTTP_PATH();
    static const std::string& Project_DownloadPlatform();

    static NeritResourceManager& instance();
    static bool hasInstance();
    static EState state();
    static void setState(EState value);
    static std::string StateName(EState value);
    static EState GetErrorState(const std::string& errorText);
    static void ShowErrorMsg(const std::string& errorMsg);
    static void ShowMessage(const std::string& content, std::function<void()> callback);
    static void ClearMemory(int waitClear, int waitCallBack, std::function<void()> callback);
    static void Initialize();
    static std::string resourcePath() { return resourceVersion + "/"; }
    static float luaScriptsDownLoadProgress();
    static void ShowLoadingText(const std::string& text);
    static void UILoadingSetActive(bool open);
    void UpdateUILoading();
    std::string GeLuaPercent() const;
    std::string GetDotString() const;

    // Version check and download redirect; both block until their requests end.
    static bool CheckVersion();
    static void DownloadApp();

    // Server addresses (each ends in "?" and a fresh cache stamp) and local paths.
    static std::string CacheStamp();
    static std::string GetServerUrl();
    static std::string GetResourcePath(const std::string& name);
    static std::string GetBasePackagePath(const std::string& name);
    static std::string GetPatchDataPath(const std::string& name);
    static std::string GetLuaPath(const std::string& name);
    static std::string GetResourcePackedPath(const std::string& name);
    static std::string GetCommonPath(const std::string& name, bool withPlatformText);
    static std::filesystem::path GetResourceLocalPath(const std::string& name);
    static std::filesystem::path GetResourcePackedLocalPath(const std::string& name);
    static std::string GetResourceLocalUrl(const std::string& name);
    static std::filesystem::path GetReadOnlyDataPath(const std::string& name);
    std::string GetAssetUrl(const std::string& name) const;
    static std::string ReadText(const std::string& fileName);
    static void WriteText(const std::string& fileName, const std::string& text);

    // Starts the script update and returns at once; luaInitialized turns true
    // when the local scripts are current.
    static void UpdateLuaScripts();

    // First-run copy of the resources shipped in the read-only directory
    // (once per store, marked by "1_CopyResFinished"), then the version check
    // sets `initialized`. Shipped files are read through local file addresses.
    static platform::Routine StartCopyLocalRes();
    static platform::Routine CopyResourcesList(std::string sourcePath);
    static platform::Routine CopyPacked(std::string dataFile, bool isCompress);
    static platform::Routine CopyFile(std::string fileName, bool isCompressFile);
    // Writes `data` to `file` on a worker thread and returns at once; a failed
    // write is logged.
    static platform::AsyncOperationPtr DoCopyFile(std::filesystem::path file, std::vector<std::uint8_t> data);

    // Data-pack and image-pack updates over the named server lists; both
    // return at once. In size-check mode they only add to currentDownloadSize
    // and currentDepressSize. Done: dataDownloadDone / checkImageDone and the
    // image-pack pump's downloadDone.
    static void UpdateDataPacked(bool checkSize, std::vector<std::string> txtName);
    static void UpdateImagePack(bool checkSize, std::vector<std::string> txtName);

    // Package and asset-archive downloads. The size checks add what must be
    // fetched to currentDownloadSize (done: checkPackageDone); LoadAllAssets
    // brings packs and archives up to date and rebuilds `assets` (done:
    // loaded, or an error state). All three return at once.
    static void CheckPackageSzie();
    static void CheckResourceSzie();
    static void LoadAllAssets();
    // The download pump has fetched every file handed to it.
    static bool downloadDone();
    // The resource list in memory: none until a stored list is read.
    std::optional<BundleContainer> bundleContainer;
    // Asset key (file name without extension) -> the archive holding it.
    std::map<std::string, BundleInfo> assets;

    // The asset request queue. Requests wait per asset name and are served
    // from the frame's Update, never from inside Load; archives stay open
    // while their lock name is held ("" releases them once the queue is idle).
    using ELoadState = AssetRequestInfo::ELoadState;
    std::map<std::string, AssetRequestInfo> assetRequests;
    // Archives opened or being opened, by resource-list entry name.
    std::map<std::string, AssetRequestInfo> bundleRequests;
    // Lock names to release at the next idle Update.
    std::set<std::string> unloadRequests;

    // Each does nothing for an empty asset name.
    static void Load(const std::string& assetName, const std::string& lockName, NeritResourceLoadCallback callback,
                     std::any args);
    static void Load(const std::string& assetName, const std::string& lockName, AssetRequestHandler handler);
    void LoadAsset(const std::string& assetName, const std::string& lockName, AssetRequestHandler handler);
    static void Unload(const std::string& lockName);
    // The built-in resource at `path` (logged), or nullptr.
    static platform::Object* ResourcesLoad(const std::string& path);
    // Calls every handler in order with the asset; nothing at all without
    // one. A handler that throws is logged and the rest still run.
    static void HandlersCallBack(const std::string& assetName, platform::Object* resource,
                                 const std::vector<AssetRequestHandler>& handlers);
    // Opens the archive holding `assetName` (after its dependencies) and
    // loads the asset into its request; with `dependenciesLoad` it only opens
    // the archive and loads all of it.
    platform::Routine DoLoadAsset(std::string assetName, std::string lockName, bool dependenciesLoad);
    void Update() override;

    // Shortcuts over the queue and the store. Each does nothing for an empty
    // asset name.
    using ByteReaderCallback = std::function<void(const std::shared_ptr<BinaryReader>& reader)>;
    // Built-in resources of one kind, or nullptr; not logged.
    static platform::Sprite* ResourcesLoadSprite(const std::string& path);
    static platform::Texture2D* ResourcesLoadTexture2D(const std::string& path);
    static void LoadLocalAsset(const std::string& assetName, const std::string& lockName,
                               NeritResourceLoadCallback callback, std::any args);
    static void LoadLocalAsset(const std::string& assetName, const std::string& lockName, AssetRequestHandler handler);
    // Loads from the archive in the store now, opening it (and its
    // dependencies) if needed, and calls the handler before returning, with
    // nullptr when the archive lacks the asset. Throws IoError or FormatError
    // when the stored archive cannot be opened.
    void LoadLocalResource(const std::string& assetName, const std::string& lockName,
                           const AssetRequestHandler& handler);
    // The asset's bytes to `callback` as a byte reader: now, or through the queue.
    static void LoadLocalData(const std::string& assetName, const std::string& lockName, ByteReaderCallback callback);
    static void LoadData(const std::string& assetName, const std::string& lockName, ByteReaderCallback callback);
    // The adapter both use: `args` holds the ByteReaderCallback. Throws
    // FormatError when the asset is not a text asset.
    static void LoadDataCallback(const std::string& assetName, platform::Object* asset, const std::any& args);
    // Audio clips: a built-in one (nullptr when there is none, not logged),
    // or one from the archives through the queue, its archive released once
    // the queue is idle. The adapter's `args` holds the AudioClipCallback; it
    // throws FormatError for an asset that is no audio clip.
    using AudioClipCallback = std::function<void(platform::AudioClip* clip)>;
    static platform::AudioClip* ResourceLoadAudioClip(const std::string& path);
    static void LoadAudio(const std::string& assetName, AudioClipCallback callback);
    static void LoadAudioCallback(const std::string& assetName, platform::Object* asset, const std::any& args);
    // A raw file of the data packs in the store to `callback` as a byte
    // reader. Throws IoError when the file cannot be read, ArgumentError for a
    // name that would leave the store.
    static void LoadResourcePackedData(const std::string& assetName, ByteReaderCallback callback);

    // Web helpers for scripts. The blocking ones hold the calling thread
    // until the request ends, at most the web settings' request time-out;
    // each gives nothing ("" for SendSite) on a network or HTTP error.
    static std::shared_ptr<platform::Texture2D> DownloadTexture(const std::string& fileName, bool withPlatformText);
    static std::optional<std::string> DownloadText(const std::string& fileName, bool withPlatformText);
    static std::optional<std::vector<std::uint8_t>> DownloadFile(const std::string& fileName, bool withPlatformText);
    // Only web addresses (https://, http://) are fetched; anything else gives "".
    static std::string SendSite(const std::string& site);
    using TextureCallback = std::function<void(const std::shared_ptr<platform::Texture2D>& texture)>;
    using TextureIndexCallback = std::function<void(const std::shared_ptr<platform::Texture2D>& texture, int index)>;
    using IndexCallback = std::function<void(int index)>;
    // Start a task that fetches the picture over frames and return at once:
    // `callback` on success only; `onTexture` on success, `onError` on a
    // network or HTTP error, each with `index`.
    static void LoadTexture(const std::string& fileName, TextureCallback callback);
    static void LoadTextureByTask(const std::string& fileName, int index, TextureIndexCallback onTexture,
                                  IndexCallback onError);

    // Local files of the store; names are trimmed of white space first. A
    // read of a missing file gives nothing. Writes and deletes take only a
    // name that stays inside the store (ArgumentError otherwise); a write
    // replaces the file whole and throws IoError when it cannot.
    static std::optional<std::vector<std::uint8_t>> ReadByte(const std::string& fileName);
    static void WriteByte(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
    static void WriteByteAtPackedLocal(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
    static void RemoveFile(const std::string& fileName);
    // Throws ArgumentError unless `name` stays inside the store when joined to it.
    static void RequireStoreName(std::string_view name);

    void Awake() override;
    void OnDestroy() override;

private:
    void FindSceneElements();
    // Shows the dialog with `text`, logged at `level`, and `onConfirm` as the
    // only action of its confirm control.
    static void ShowDialog(const std::string& text, platform::LogLevel level, std::function<void()> onConfirm);
    static platform::Routine LogoTask(platform::Ref<NeritResourceManager> manager);
    static platform::Routine ClearMemoryTask(int waitClear, int waitCallBack, std::function<void()> callback);
    static platform::Routine UpdateLuaScriptsTask();

    static void CallHandler(const AssetRequestHandler& handler, const std::string& assetName,
                            platform::Object* resource);
    const BundleInfo* FindArchiveOf(const std::string& assetName) const;
    void SetAssetState(const std::string& assetName, ELoadState state);
    void DeliverAssets();
    void ReleaseIdleArchives();
    static platform::Routine LoadAssetTask(platform::Ref<NeritResourceManager> self, std::string assetName,
                                           std::string lockName, bool dependenciesLoad);
    static platform::Routine OpenArchiveTask(platform::Ref<NeritResourceManager> self, std::string archiveName,
                                             std::string assetName, std::string lockName, bool dependenciesLoad);

    static inline EState m_State = EState::Normal;
    static inline NeritResourceManager* m_Instance = nullptr;
};

}  // namespace quarnel
