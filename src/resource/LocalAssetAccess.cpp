/*
 * Loads assets straight from local archives, and delivers data, audio and packed files through
 * typed callbacks. The local path looks up which archive lists the asset, opens it after its
 * dependencies and passes the result to the handler; LoadData and LoadAudio go through `Load`
 * instead. Their typed callbacks travel as the request's argument: a fixed adapter takes the
 * callback out, checks the asset's type and then calls it. Archives opened here are kept in
 * `bundleRequests`, where later loads find them.
 */
#include "resource/NeritResourceManager.h"

#include "resource/BinaryReader.h"
#include "platform/assets/AssetArchive.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TextAsset.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using ELoadState = AssetRequestInfo::ELoadState;

// Hands `reader` to `callback`, logging an error it raises as `failure` +
// the message; closes the reader either way.
void ReadWith(const NeritResourceManager::ByteReaderCallback& callback,
              const std::shared_ptr<BinaryReader>& reader, const std::string& failure) {
    try {
        callback(reader);
    } catch (...) {
        platform::Log::Error(failure + platform::CurrentErrorText());
    }
    // Reached after a failure too, since the catch swallows every exception; the caller is not
    // told that reading failed.
    reader->Close();
}

}  // namespace

platform::Sprite* NeritResourceManager::ResourcesLoadSprite(const std::string& path) {
    return platform::Resources::LoadSprite(path);
}

platform::Texture2D* NeritResourceManager::ResourcesLoadTexture2D(const std::string& path) {
    return platform::Resources::Load<platform::Texture2D>(path);
}

void NeritResourceManager::LoadLocalAsset(const std::string& assetName, const std::string& lockName,
                                          NeritResourceLoadCallback callback, std::any args) {
    LoadLocalAsset(assetName, lockName, AssetRequestHandler::Of(std::move(callback), std::move(args)));
}

void NeritResourceManager::LoadLocalAsset(const std::string& assetName, const std::string& lockName,
                                          AssetRequestHandler handler) {
    if (assetName.empty()) return;
    instance().LoadLocalResource(assetName, lockName, handler);
}

// A name that no archive lists is looked up through ResourcesLoad instead. When nothing is found
// there, or the archive file is absent, the handler is not called at all and only the log tells.
void NeritResourceManager::LoadLocalResource(const std::string& assetName, const std::string& lockName,
                                             const AssetRequestHandler& handler) {
    const BundleInfo* listed = FindArchiveOf(assetName);
    if (!listed) {
        platform::Object* asset = ResourcesLoad(assetName);
        if (!asset) {
            platform::Log::Error("LoadLocalResource " + assetName + " not exist !! ");
            return;
        }
        CallHandler(handler, assetName, asset);
        return;
    }
    // Copied, so the values stay good even if the archive listing changes while dependencies load
    // or the handler runs.
    const BundleInfo entry = *listed;
    const fs::path path = GetResourceLocalPath(entry.name + ".bndl");
    std::error_code error;
    if (!fs::exists(path, error)) {
        platform::Log::Error("StreamLoadData Data \"" + assetName + "\" Fail !! Asset Error : " + path.string());
        return;
    }
    platform::Log::Info("Load \"" + path.string() + "\" ");
    for (const std::string& dependency : entry.dependencies) {
        // A dependency that already has an entry in `bundleRequests` is not loaded again. The
        // empty handler fits because nobody waits for the dependency itself; it only has to be
        // open before this archive.
        if (!bundleRequests.contains(dependency)) LoadLocalResource(dependency, lockName, AssetRequestHandler{});
    }
    // try_emplace leaves an existing entry as it is, so a second asset from the same archive
    // reuses the opened archive and replaces `resource`.
    AssetRequestInfo& archive = bundleRequests.try_emplace(entry.name, assetName, lockName).first->second;
    if (!archive.archive) archive.archive = platform::AssetArchive::LoadFromFile(path);
    archive.resource = archive.archive->LoadAsset(assetName);
    archive.state = ELoadState::Loaded;
    CallHandler(handler, assetName, archive.resource.get());
}

void NeritResourceManager::LoadLocalData(const std::string& assetName, const std::string& lockName,
                                         ByteReaderCallback callback) {
    if (assetName.empty()) return;
    instance().LoadLocalResource(assetName, lockName, AssetRequestHandler::Of(LoadDataCallback, std::move(callback)));
}

void NeritResourceManager::LoadData(const std::string& assetName, const std::string& lockName,
                                    ByteReaderCallback callback) {
    if (assetName.empty()) return;
    Load(assetName, lockName, LoadDataCallback, std::move(callback));
}

void NeritResourceManager::LoadDataCallback(const std::string& assetName, platform::Object* asset,
                                            const std::any& args) {
    // The argument must hold exactly a ByteReaderCallback. A lambda stored without conversion
    // would have its own type, and this pointer form of any_cast would yield null, ending the call
    // without a log entry.
    const auto* callback = std::any_cast<ByteReaderCallback>(&args);
    if (!asset || !callback || !*callback) return;
    const auto* text = dynamic_cast<const platform::TextAsset*>(asset);
    if (!text) throw platform::FormatError("\"" + assetName + "\" is not a data asset");
    auto reader = std::make_shared<BinaryReader>(std::make_unique<pack::MemoryByteSource>(text->bytes()));
    platform::Log::Info("Read Data " + assetName + " Start !!");
    ReadWith(*callback, reader, "Read Data " + assetName + " Fail !! ");
}

platform::AudioClip* NeritResourceManager::ResourceLoadAudioClip(const std::string& path) {
    return platform::Resources::Load<platform::AudioClip>(path);
}

void NeritResourceManager::LoadAudio(const std::string& assetName, AudioClipCallback callback) {
    if (assetName.empty()) return;
    Load(assetName, "", LoadAudioCallback, std::move(callback));
}

// An absent asset ends quietly without the callback being called, whereas an asset of another type
// raises FormatError.
void NeritResourceManager::LoadAudioCallback(const std::string& assetName, platform::Object* asset,
                                             const std::any& args) {
    const auto* callback = std::any_cast<AudioClipCallback>(&args);
    if (!asset || !callback || !*callback) return;
    auto* clip = dynamic_cast<platform::AudioClip*>(asset);
    if (!clip) throw platform::FormatError("\"" + assetName + "\" is not an audio clip");
    (*callback)(clip);
}

void NeritResourceManager::LoadResourcePackedData(const std::string& assetName, ByteReaderCallback callback) {
    RequireStoreName(assetName);
    const fs::path path = GetResourcePackedLocalPath(assetName);
    if (!callback) return;
    // An error from opening the file reaches the caller, because this line is outside ReadWith;
    // one raised by the callback is only logged.
    auto reader = std::make_shared<BinaryReader>(std::make_unique<pack::FileByteSource>(path));
    platform::Log::Info("FileStream Read " + path.string() + " !!");
    ReadWith(callback, reader, "FileStream Read " + path.string() + " Fail !! ");
}

}  // namespace quarnel
