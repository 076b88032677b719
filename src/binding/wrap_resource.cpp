/*
 * Opens the resource manager to Lua: its update state and progress, asset and data loading,
 * downloads, file helpers and the byte reader that data callbacks receive. One builder is passed
 * through helper functions, so a single script class gathers members from several places. Requests
 * follow one pattern: a Lua function is wrapped in a C++ callback, handed to the manager, and
 * called with the result. A nil function becomes an empty callback. Textures take an extra step,
 * because the engine must own them before a script gets the pointer.
 */
#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "resource/BinaryReader.h"
#include "resource/NeritResourceManager.h"
#include "resource/RMSPackedLoad.h"
#include "resource/RMSWebLoad.h"
#include "runtime/Coroutines.h"
#include "ui/UIEvent.h"
#include "ui/UISlider.h"

namespace quarnel::binding {
namespace {

using platform::GameObject;
using R = NeritResourceManager;

// A process-wide value as a static variable scripts read.
template <class T>
auto Read(const T& value) {
    // The lambda holds a reference, so each read gives the value of that moment and not the one at
    // registration. It must be used only on variables that outlive the binder, such as the
    // manager's statics.
    return [&value] { return value; };
}

// A process-wide value scripts may also assign.
template <class T>
auto Write(T& value) {
    // Takes the new value by copy and moves it into the same variable that Read refers to, so the
    // next read shows it.
    return [&value](T v) { value = std::move(v); };
}

void RegisterState(Binder& binder) {
    // The values are written out because they are not consecutive: 0 is followed by 5 up to 10. A
    // new entry needs its own number.
    DefineEnum(binder, "NeritResourceManager", "EState",
               {{"Normal", 0}, {"Downloading", 5}, {"Downloaded", 6}, {"LoadCheckError", 7}, {"LoadDataError", 8},
                {"DepressError", 9}, {"SaveDataError", 10}});
}

// A script callback of an asset request: called with (name, asset, args),
// `args` being the script's own value handed back unchanged. A nil function
// gives a handler that is never called.
AssetRequestHandler ScriptAssetHandler(LuaFunctionRef function, ScriptValue args) {
    // The script's extra value is moved into the handler before the function is tested, so even a
    // request with a nil function carries its kind and arguments.
    AssetRequestHandler handler{AssetRequestHandler::EKind::ScriptFunction, nullptr, std::move(args)};
    if (!function) return handler;
    // The lambda keeps its own copy of the function reference, since the request may finish after
    // the script call that made it has returned.
    handler.handler = [function](const std::string& assetName, platform::Object* asset, const std::any& given) {
        // The handler gets its arguments back as std::any. If they are not a ScriptValue, the
        // script still receives three arguments, the last being a default value.
        const auto* value = std::any_cast<ScriptValue>(&given);
        function.Call(assetName, asset, value ? *value : ScriptValue{});
    };
    return handler;
}

// A script function that reads a data asset or file through a byte reader.
R::ByteReaderCallback ScriptByteReader(LuaFunctionRef function) {
    // A nil function gives an empty callback instead of a wrapper around nothing, so the manager
    // can test for it.
    if (!function) return {};
    return [function](const std::shared_ptr<BinaryReader>& reader) { function.Call(reader); };
}

using OptionalName = std::optional<std::string>;

void AddAssetRequests(ClassBuilder<R>& manager) {
    manager
        .Function("Load", [](OptionalName assetName, OptionalName lockName, LuaFunctionRef callback, ScriptValue args) {
            // Missing names become empty strings here, so the manager never sees the difference
            // between nil and an empty string from a script. The other requests that take
            // OptionalName do the same.
            R::Load(assetName.value_or(""), lockName.value_or(""),
                    ScriptAssetHandler(std::move(callback), std::move(args)));
        })
        .Function("Unload", [](OptionalName lockName) { R::Unload(lockName.value_or("")); })
        .Function("ResourcesLoad", &R::ResourcesLoad)
        .Function("ResourcesLoadSprite", &R::ResourcesLoadSprite)
        .Function("ResourcesLoadTexture2D", &R::ResourcesLoadTexture2D)
        .Function("LoadLocalAsset",
                  [](OptionalName assetName, OptionalName lockName, LuaFunctionRef callback, ScriptValue args) {
                      R::LoadLocalAsset(assetName.value_or(""), lockName.value_or(""),
                                        ScriptAssetHandler(std::move(callback), std::move(args)));
                  })
        .Method("LoadLocalResource",
                [](R& m, std::string assetName, OptionalName lockName, LuaFunctionRef callback, ScriptValue args) {
                    // This one is called on a manager instance and its asset name is required;
                    // only the lock name may be nil.
                    m.LoadLocalResource(assetName, lockName.value_or(""),
                                        ScriptAssetHandler(std::move(callback), std::move(args)));
                })
        .Function("LoadLocalData", [](OptionalName assetName, OptionalName lockName, LuaFunctionRef callback) {
            R::LoadLocalData(assetName.value_or(""), lockName.value_or(""), ScriptByteReader(std::move(callback)));
        })
        .Function("LoadData", [](OptionalName assetName, OptionalName lockName, LuaFunctionRef callback) {
            R::LoadData(assetName.value_or(""), lockName.value_or(""), ScriptByteReader(std::move(callback)));
        })
        .Function("ResourceLoadAudioClip", &R::ResourceLoadAudioClip)
        .Function("LoadAudio", [](OptionalName assetName, LuaFunctionRef callback) {
            // Stays empty when the script gives no function. Otherwise the clip is passed as a
            // plain pointer, with no step like EngineKept for textures.
            R::AudioClipCallback clip;
            if (callback) clip = [callback](platform::AudioClip* c) { callback.Call(c); };
            R::LoadAudio(assetName.value_or(""), std::move(clip));
        })
        .Function("LoadResourcePackedData", [](std::string assetName, LuaFunctionRef callback) {
            R::LoadResourcePackedData(assetName, ScriptByteReader(std::move(callback)));
        });
}

// Scripts hold engine objects by weak handle, so a downloaded texture is
// kept by the engine (as a loaded asset) for as long as it runs.
platform::Texture2D* EngineKept(const platform::Texture2DPtr& texture) {
    // The texture must be kept before the raw pointer is returned, because the caller's shared
    // pointer may be the last one. A null texture is not registered and is returned as null, so a
    // script can see a failed load as nil.
    if (texture) platform::LoadedAssets::Current().Keep(texture);
    return texture.get();
}

// Texture callbacks of the step-wise picture loads.
R::TextureCallback ScriptTextureCallback(LuaFunctionRef function) {
    if (!function) return {};
    // Keeping happens when the texture is delivered, not when the load is requested, so a nil
    // function means nothing is registered here.
    return [function](const platform::Texture2DPtr& texture) { function.Call(EngineKept(texture)); };
}

void AddWebAndFileHelpers(ClassBuilder<R>& manager) {
    manager
        .Function("DownloadTexture",
                  [](std::string fileName, bool withPlatformText) {
                      // The shared pointer returned by the download is a temporary that dies at
                      // the end of this statement. Without EngineKept, the raw pointer could be
                      // left with no owner.
                      return EngineKept(R::DownloadTexture(fileName, withPlatformText));
                  })
        .Function("DownloadText", &R::DownloadText)
        .Function("DownloadFile", &R::DownloadFile)
        .Function("SendSite", &R::SendSite)
        .Function("LoadTexture", [](std::string fileName, LuaFunctionRef callback) {
            R::LoadTexture(fileName, ScriptTextureCallback(std::move(callback)));
        })
        .Function("LoadTextureByTask",
                  [](std::string fileName, int index, LuaFunctionRef onTexture, LuaFunctionRef onError) {
                      // The two callbacks are wrapped separately, so a script may give either one
                      // alone. Both receive an index, which lets one Lua function serve several
                      // loads and tell their results apart.
                      R::TextureIndexCallback texture;
                      if (onTexture) {
                          texture = [onTexture](const platform::Texture2DPtr& t, int i) { onTexture.Call(EngineKept(t), i); };
                      }
                      R::IndexCallback error;
                      if (onError) error = [onError](int i) { onError.Call(i); };
                      R::LoadTextureByTask(fileName, index, std::move(texture), std::move(error));
                  })
        .Function("ReadByte", &R::ReadByte)
        .Function("WriteByte", &R::WriteByte)
        .Function("WriteByteAtPackedLocal", &R::WriteByteAtPackedLocal)
        .Function("RemoveFile", &R::RemoveFile);
}

// The byte reader of data callbacks. 64-bit values come as decimal text:
// script numbers cannot hold them exactly.
void RegisterByteReader(Binder& binder) {
    // A 64-bit value such as 9007199254740993 would become 9007199254740992 as a double, so it is
    // given as text and scripts must not expect to do arithmetic on it directly. ReadBytes takes
    // its count as a double and cuts off the fraction: 4.9 asks for 4 bytes. Remaining goes the
    // other way, from an integer to a double.
    Define<BinaryReader>(binder, ClassKind::Class, "", "BinaryReader")
        .Method("ReadBoolean", &BinaryReader::ReadBoolean)
        .Method("ReadByte", &BinaryReader::ReadByte)
        .Method("ReadSByte", &BinaryReader::ReadSByte)
        .Method("ReadInt16", &BinaryReader::ReadInt16)
        .Method("ReadUInt16", &BinaryReader::ReadUInt16)
        .Method("ReadInt32", &BinaryReader::ReadInt32)
        .Method("ReadUInt32", &BinaryReader::ReadUInt32)
        .Method("ReadInt64", [](BinaryReader& r) { return std::to_string(r.ReadInt64()); })
        .Method("ReadUInt64", [](BinaryReader& r) { return std::to_string(r.ReadUInt64()); })
        .Method("ReadSingle", &BinaryReader::ReadSingle)
        .Method("ReadDouble", &BinaryReader::ReadDouble)
        .Method("ReadBytes",
                [](BinaryReader& r, double count) { return Bytes(r.ReadBytes(static_cast<std::int64_t>(count))); })
        .Method("Close", &BinaryReader::Close)
        .ReadOnly("remaining", [](BinaryReader& r) { return static_cast<double>(r.remaining()); });
}

void RegisterManager(Binder& binder) {
    // The instance reads as nil until a manager exists, so scripts can test for it without
    // creating one. Widget properties are read through get(), as the members are handles and not
    // plain pointers. Progress comes in two sets: names starting with "image" read RMSPackedLoad,
    // while downloadedSize and its neighbours read RMSWebLoad. Only the variables paired with
    // Write can be assigned; the other counters and flags are for reading. File system paths are
    // turned into strings before they reach a script.
    ClassBuilder<R> manager = Define<R>(binder, ClassKind::ComponentClass, "", "NeritResourceManager")
        .BaseName("Component")
        .StaticReadOnly("instance", []() -> R* { return R::hasInstance() ? &R::instance() : nullptr; })
        .StaticProperty("state", &R::state, &R::setState)
        .Function("GetErrorState", &R::GetErrorState)
        .Function("ShowMessage", [](std::string content, std::function<void()> callback) {
            R::ShowMessage(content, std::move(callback));
        })
        .Function("ClearMemory", [](int waitClear, int waitCallBack, std::function<void()> callback) {
            R::ClearMemory(waitClear, waitCallBack, std::move(callback));
        })
        .Function("Initialize", &R::Initialize)
        .Function("CheckVersion", &R::CheckVersion)
        .Function("DownloadApp", &R::DownloadApp)
        .Function("UpdateLuaScripts", &R::UpdateLuaScripts)
        // Starts the first-run copy as a task and returns at once.
        .Function("StartCopyLocalRes", [] { Coroutines::Start(R::StartCopyLocalRes()); })
        .Function("UpdateDataPacked", &R::UpdateDataPacked)
        .Function("UpdateImagePack", &R::UpdateImagePack)
        .Function("CheckPackageSzie", &R::CheckPackageSzie)
        .Function("CheckResourceSzie", &R::CheckResourceSzie)
        .Function("LoadAllAssets", &R::LoadAllAssets)
        .Function("ReadText", &R::ReadText)
        .Function("WriteText", &R::WriteText)
        .Function("GetResourcePath", &R::GetResourcePath)
        .Function("GetBasePackagePath", &R::GetBasePackagePath)
        .Function("GetPatchDataPath", &R::GetPatchDataPath)
        .Function("GetResourcePackedPath", &R::GetResourcePackedPath)
        .Function("GetResourceLocalPath", [](std::string name) { return R::GetResourceLocalPath(name).string(); })
        .Function("GetResourcePackedLocalPath",
                  [](std::string name) { return R::GetResourcePackedLocalPath(name).string(); })
        .Function("GetReadOnlyDataPath", [](std::string name) { return R::GetReadOnlyDataPath(name).string(); })
        .Property("uiResource", [](R& m) { return m.uiResource.get(); },
                  [](R& m, GameObject* g) { m.uiResource = g; })
        .Property("text_Content", [](R& m) { return m.text_Content.get(); },
                  [](R& m, platform::Text* t) { m.text_Content = t; })
        .Property("uiLoading", [](R& m) { return m.uiLoading.get(); }, [](R& m, GameObject* g) { m.uiLoading = g; })
        .Property("logoBG", [](R& m) { return m.logoBG.get(); }, [](R& m, platform::Image* i) { m.logoBG = i; })
        .Property("logo", [](R& m) { return m.logo.get(); }, [](R& m, platform::RawImage* r) { m.logo = r; })
        .Property("event_Check", [](R& m) { return m.event_Check.get(); },
                  [](R& m, UIEvent* e) { m.event_Check = e; })
        .Property("loadingSlider", [](R& m) { return m.loadingSlider.get(); },
                  [](R& m, UISlider* s) { m.loadingSlider = s; })
        .Property("loadingText_Loading", [](R& m) { return m.loadingText_Loading.get(); },
                  [](R& m, platform::Text* t) { m.loadingText_Loading = t; })
        .StaticProperty("currentDownloadSize", Read(R::currentDownloadSize), Write(R::currentDownloadSize))
        .StaticProperty("currentDepressSize", Read(R::currentDepressSize), Write(R::currentDepressSize))
        .StaticProperty("loaded", Read(R::loaded), Write(R::loaded))
        .StaticReadOnly("initialized", Read(R::initialized))
        .StaticReadOnly("resourceVersion", Read(R::resourceVersion))
        .StaticReadOnly("luaInitialized", Read(R::luaInitialized))
        .StaticReadOnly("dataPackedCount", Read(R::dataPackedCount))
        .StaticReadOnly("dataPackedDownloadCount", Read(R::dataPackedDownloadCount))
        .StaticReadOnly("dataDownloadDone", Read(R::dataDownloadDone))
        .StaticReadOnly("checkImageDone", Read(R::checkImageDone))
        .StaticReadOnly("imageDownloadSize", &RMSPackedLoad::downloadedSize)
        .StaticReadOnly("imageTotalDownloadSize", &RMSPackedLoad::totalDownloadSize)
        .StaticReadOnly("imageDecompressedCount", &RMSPackedLoad::decompressedCount)
        .StaticReadOnly("imageTotalDecompressCount", &RMSPackedLoad::totalDecompressCount)
        .StaticReadOnly("imageDownloadDone", &RMSPackedLoad::downloadDone)
        .StaticReadOnly("checkPackageDone", Read(R::checkPackageDone))
        .StaticReadOnly("downloadedSize", &RMSWebLoad::downloadedSize)
        .StaticReadOnly("totalDownloadSize", &RMSWebLoad::totalDownloadSize)
        .StaticReadOnly("decompressedCount", &RMSWebLoad::decompressedCount)
        .StaticReadOnly("totalDecompressCount", &RMSWebLoad::totalDecompressCount)
        .StaticReadOnly("downloadDone", &R::downloadDone);
    // Both helpers extend the class defined above through the same builder, so their functions
    // appear beside its own.
    AddAssetRequests(manager);
    AddWebAndFileHelpers(manager);
    // Only a name is registered; the callbacks themselves are built from plain Lua functions by
    // ScriptAssetHandler.
    DefineCallbackType(binder, "", "NeritResourceLoadCallback");
}

}  // namespace

void RegisterResourceSurface(Binder& binder) {
    // The scope object has to stay alive across the three calls below, because its lifetime is
    // what ties them to the resource subsystem.
    Binder::SubsystemScope scope(binder, subsystems::kResourceUpdate);
    RegisterState(binder);
    RegisterManager(binder);
    RegisterByteReader(binder);
}

}  // namespace quarnel::binding
