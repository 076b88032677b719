/*
 * Settles what size an object asks for when several of its components have a say. The public
 * getters pick the member function for the axis and hand it to GetProperty, which holds the
 * selection rule; IgnoresLayout is a separate question that LayoutGroup asks while collecting
 * children.
 */
#include "platform/ui/LayoutUtility.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/ILayoutElement.h"

#include <algorithm>

namespace quarnel::platform {

// Sizes 50 and 80 at priority 1 give 80, but a further element with 30 at priority 2 gives 30. The
// fallback is returned when no element has a say.
float LayoutUtility::GetProperty(const RectTransform& rect, float (ILayoutElement::*property)() const, float fallback) {
    float best = fallback;
    int bestPriority = -1000000;
    for (const auto& component : rect.gameObject()->components()) {
        auto* element = dynamic_cast<const ILayoutElement*>(component.get());
        if (!element || !component->enabled()) continue;
        float value = (element->*property)();
        // Negative means unset and is skipped before the priority is compared, so an unset element
        // cannot block a lower one. Zero is a real answer.
        if (value < 0) continue;
        int priority = element->layoutPriority();
        if (priority > bestPriority) {
            best = value;
            bestPriority = priority;
        } else if (priority == bestPriority && value > best) {
            best = value;
        }
    }
    return best;
}

float LayoutUtility::GetMinSize(const RectTransform& rect, Axis axis) {
    return axis == Axis::Horizontal ? GetProperty(rect, &ILayoutElement::minWidth, 0)
                                    : GetProperty(rect, &ILayoutElement::minHeight, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, Axis axis) {
    float preferred = axis == Axis::Horizontal ? GetProperty(rect, &ILayoutElement::preferredWidth, 0)
                                               : GetProperty(rect, &ILayoutElement::preferredHeight, 0);
    // Minimum and preferred size may come from different components, so the preferred one can turn
    // out smaller: preferred 40 with minimum 60 gives 60.
    return std::max(preferred, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, Axis axis) {
    return axis == Axis::Horizontal ? GetProperty(rect, &ILayoutElement::flexibleWidth, 0)
                                    : GetProperty(rect, &ILayoutElement::flexibleHeight, 0);
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    for (const auto& component : rect.gameObject()->components()) {
        auto* ignorer = dynamic_cast<const ILayoutIgnorer*>(component.get());
        // One ignoring component is enough. Its enabled state is not looked at here, so the
        // implementer has to take it into account.
        if (ignorer && ignorer->ignoreLayout()) return true;
    }
    return false;
}

}  // namespace quarnel::platform
