/*
 * Turns the minimum or preferred size measured by LayoutUtility into the rectangle's own size, one
 * axis at a time. The layout pass drives the two setters, and SetDirty starts such a pass at once.
 * The modes are stored as integers.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/LayoutUtility.h"

#include <algorithm>

namespace quarnel::platform {
namespace {

void Fit(RectTransform& rect, ContentSizeFitter::FitMode mode, RectTransform::Axis axis) {
    // An unconstrained axis returns before measuring, so a size set by hand or by another
    // controller survives.
    if (mode == ContentSizeFitter::FitMode::Unconstrained) return;
    float size = mode == ContentSizeFitter::FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                                             : LayoutUtility::GetPreferredSize(rect, axis);
    rect.SetSizeWithCurrentAnchors(axis, size);
}

ContentSizeFitter::FitMode ModeFrom(int value) {
    // Clamping keeps stored numbers within the enum: 7 becomes PreferredSize and -1 becomes
    // Unconstrained. The bounds must follow if a mode is added.
    return static_cast<ContentSizeFitter::FitMode>(std::clamp(value, 0, 2));
}

}  // namespace

void ContentSizeFitter::SetLayoutHorizontal() { Fit(gameObject()->UseRectTransform(), horizontalFit, RectTransform::Axis::Horizontal); }

void ContentSizeFitter::SetLayoutVertical() { Fit(gameObject()->UseRectTransform(), verticalFit, RectTransform::Axis::Vertical); }

void ContentSizeFitter::SetDirty() { LayoutRebuilder::ForceRebuildLayoutImmediate(gameObject()->UseRectTransform()); }

void ContentSizeFitter::ReadFields(const nlohmann::json& fields) {
    // Starts from the current modes, so a value that ReadField leaves untouched converts back to
    // the same mode.
    int h = static_cast<int>(horizontalFit), v = static_cast<int>(verticalFit);
    ReadField(fields, "horizontalFit", h);
    ReadField(fields, "verticalFit", v);
    horizontalFit = ModeFrom(h);
    verticalFit = ModeFrom(v);
}

void ContentSizeFitter::WriteFields(nlohmann::json& fields) const {
    fields["horizontalFit"] = static_cast<int>(horizontalFit);
    fields["verticalFit"] = static_cast<int>(verticalFit);
}

}  // namespace quarnel::platform
