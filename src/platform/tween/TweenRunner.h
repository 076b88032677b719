#pragma once

#include "platform/scene/Component.h"

namespace quarnel::platform {

// Advances the tween timeline once per frame (on its own hidden object).
class TweenRunner : public ComponentOf<TweenRunner> {
public:
    static constexpr std::string_view kTypeName = "TweenRunner";
    void Update() override;
};

}  // namespace quarnel::platform
