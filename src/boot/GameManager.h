#pragma once

#include "framework/Base.h"
#include "platform/engine/RoutineHandle.h"

namespace quarnel {

// The framework's game manager: keeps the managers' object across scene
// changes, keeps the display awake and the game at its frame rate; when
// destroyed, unloads the network scripts and closes the script host.
class GameManager final : public platform::ComponentOf<GameManager, Manager> {
public:
    static constexpr std::string_view kTypeName = "GameManager";

    static bool initialize() { return initialize_; }

    // Copies the loose files of the read-only data into the data directory
    // on a first run and, in update mode, downloads the changed ones from
    // AppConst.WebUrl (see LegacyResourceUpdate); registers the thread
    // manager it needs. Progress goes to the facade as "UpdateMessage"; a
    // second call while one runs does nothing.
    void CheckExtractResource();
    // The end of that path: calls the script function "Game.OnResourceInited"
    // when the script host is open.
    void OnResourceInited();

    void Awake() override;
    void OnDestroy() override;

private:
    platform::RoutineHandlePtr extraction_;
    static inline bool initialize_ = false;
};

}  // namespace quarnel
