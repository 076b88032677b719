#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/ScrollRect.h"

namespace quarnel {

// Holds the log scroller of a diagnostic panel (the scrolling view of its
// text lines); it has no behaviour of its own.
class UIState final : public platform::ComponentOf<UIState> {
public:
    static constexpr std::string_view kTypeName = "UIState";

    platform::Ref<platform::ScrollRect> logScroller;

    void RemapReferences(const platform::ReferenceMap& map) override;
};

}  // namespace quarnel
