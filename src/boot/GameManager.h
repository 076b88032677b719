#pragma once

#include "framework/Base.h"

namespace quarnel {

// The framework's game manager: keeps the managers' object across scene
// changes, keeps the display awake and the game at its frame rate; when
// destroyed, unloads the network scripts and closes the script host.
class GameManager final : public platform::ComponentOf<GameManager, Manager> {
public:
    static constexpr std::string_view kTypeName = "GameManager";

    static bool initialize() { return initialize_; }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline bool initialize_ = false;
};

}  // namespace quarnel
