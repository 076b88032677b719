#pragma once

#include "platform/core/Log.h"
#include "resource/NeritResourceManager.h"
#include "resource/StoredFile.h"
#include "resource/TextListRecord.h"

#include <exception>
#include <filesystem>
#include <optional>

namespace quarnel {

// Runs one step of an update that touches the store. A failure there (a full
// disk, a folder that cannot be made) is logged and ends the update in
// SaveDataError, with its storage dialog rather than a silent stall; the
// result is then false.
template <class Step>
bool StoreStep(Step&& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        platform::Log::Error(error.what());
        NeritResourceManager::setState(NeritResourceManager::EState::SaveDataError);
        return false;
    }
}

// Whether the stored copy of `record` at `local` is current; when it is not,
// its folder is made for the new copy. None when the store fails (then in
// SaveDataError, as above).
inline std::optional<bool> CheckStoredCopy(const std::filesystem::path& local, const TextListRecord& record) {
    bool current = false;
    if (!StoreStep([&] {
            current = StoredFile::IsCurrent(local, record);
            // A current copy's folder is there already: no look-up for it.
            if (!current) std::filesystem::create_directories(local.parent_path());
        })) {
        return std::nullopt;
    }
    return current;
}

}  // namespace quarnel
