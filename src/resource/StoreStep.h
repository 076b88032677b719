#pragma once

#include "resource/NeritResourceManager.h"
#include "script/Util.h"

#include <exception>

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
        Util::LogError(error.what());
        NeritResourceManager::setState(NeritResourceManager::EState::SaveDataError);
        return false;
    }
}

}  // namespace quarnel
