#pragma once

#include "platform/scene/Transform.h"

namespace quarnel::platform {

// Runs the layout of a subtree now: horizontal inputs (children first), then
// widths (parents first; self controllers before groups), then the same for
// the vertical axis, so heights may depend on widths (wrapped text).
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& root);
};

}  // namespace quarnel::platform
