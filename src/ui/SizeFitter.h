#pragma once

#include "platform/ui/ContentSizeFitter.h"

namespace quarnel {

// The platform's content-size fitter as scripts see it: SetDirty forces a
// re-fit after a script changed the content.
class SizeFitter final : public platform::ComponentOf<SizeFitter, platform::ContentSizeFitter> {
public:
    static constexpr std::string_view kTypeName = "SizeFitter";
};

}  // namespace quarnel
