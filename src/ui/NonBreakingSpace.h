#pragma once

#include "platform/scene/Component.h"

#include <string_view>

namespace quarnel {

// Keeps the text on its own object from wrapping at spaces: whenever its
// vertices go stale, every space becomes a no-break space.
class NonBreakingSpace final : public platform::ComponentOf<NonBreakingSpace> {
public:
    static constexpr std::string_view kTypeName = "NonBreakingSpace";
    static constexpr std::string_view no_breaking_space = "\xC2\xA0";

    void Awake() override;

private:
    void Replace();
};

}  // namespace quarnel
