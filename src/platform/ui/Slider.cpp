/*
 * Keeps a value inside a range and shows it by moving the anchors of the fill and the handle.
 * Pointer input becomes a fraction along the slider's axis, then a value through
 * setNormalizedValue, and ends in Set, the common path that clamps, redraws and notifies. Loading
 * is split in two: ReadFields stores the paths of the parts and Awake resolves them, after which
 * OnEnable draws the value without notifying.
 */
#include "platform/ui/Slider.h"

#include "platform/core/Error.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RefRemap.h"

#include <algorithm>
#include <cmath>

namespace quarnel::platform {
namespace {

// Returns a reference, so callers can write the chosen component as well as read it.
float& AxisOf(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

RectTransform* ParentRect(RectTransform* rect) { return rect ? rect->parentRect() : nullptr; }

// Gives null both when nothing lies at the path and when the object there has no RectTransform.
RectTransform* RectBelow(GameObject& owner, const std::string& path) {
    GameObject* part = owner.FindChild(path);
    return part ? part->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

void Slider::setMinValue(float v) {
    minValue_ = v;
    // Clamps the current value to the new range and redraws even if it stays the same, since its
    // fraction of the range may have changed. Lowering the maximum from 1 to 0.5 with the value at
    // 0.8 sets 0.5 and notifies listeners.
    Set(value_, true);
}

void Slider::setMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
}

void Slider::setWholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
}

float Slider::ClampValue(float v) const {
    // The ends are sorted because std::clamp needs the low bound first, and minValue_ may be the
    // larger one.
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    // Rounded first, so the value never leaves a range with no whole number in it.
    return std::clamp(wholeNumbers_ ? std::nearbyint(v) : v, lo, hi);
}

// Also works for a range that runs downwards: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
// Equal ends would divide by zero, so they give 0.
float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0;
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float v) { setValue(minValue_ + (maxValue_ - minValue_) * v); }

// The value and the visuals are updated before the listeners run, so a listener that reads the
// slider sees the new state.
void Slider::Set(float v, bool sendCallback) {
    float clamped = ClampValue(v);
    bool changed = clamped != value_;
    value_ = clamped;
    UpdateVisuals();
    if (changed && sendCallback) onValueChanged.Invoke(value_);
}

void Slider::RemapReferences(const ReferenceMap& map) {
    Selectable::RemapReferences(map);
    RemapRef(map, fillRect);
    RemapRef(map, handleRect);
}

void Slider::Awake() {
    // Without a stored path, a reference set from code is kept. A path that leads nowhere replaces
    // the reference with null.
    if (!fillPath_.empty()) fillRect = RectBelow(*gameObject(), fillPath_);
    if (!handlePath_.empty()) handleRect = RectBelow(*gameObject(), handlePath_);
}

void Slider::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "minValue", minValue_);
    ReadField(fields, "maxValue", maxValue_);
    ReadField(fields, "wholeNumbers", wholeNumbers_);
    int way = static_cast<int>(direction);
    ReadField(fields, "direction", way);
    // Checked before the cast, so an out-of-range number throws and direction keeps its old value.
    if (way < 0 || way > static_cast<int>(Direction::TopToBottom)) {
        throw FormatError("\"direction\" must be 0 (left to right) to 3 (top to bottom)");
    }
    direction = static_cast<Direction>(way);
    float start = value_;
    ReadField(fields, "value", start);
    // Clamped only after the range and wholeNumbers have been read, as the result depends on them.
    // Assigned directly, so loading neither notifies listeners nor touches the visuals.
    value_ = ClampValue(start);
    ReadField(fields, "fillRect", fillPath_);
    ReadField(fields, "handleRect", handlePath_);
}

void Slider::WriteFields(nlohmann::json& fields) const {
    fields["minValue"] = minValue_;
    fields["maxValue"] = maxValue_;
    fields["wholeNumbers"] = wholeNumbers_;
    fields["direction"] = static_cast<int>(direction);
    fields["value"] = value_;
    const auto pathOf = [this](const RectTransform* part) {
        return part ? gameObject()->PathTo(part->gameObject()) : std::nullopt;
    };
    // The key is left out when there is no part or no path to it.
    if (auto path = pathOf(fillRect.get())) fields["fillRect"] = *path;
    if (auto path = pathOf(handleRect.get())) fields["handleRect"] = *path;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value_, false);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    if (RectTransform* fill = fillRect.get()) {
        Vector2 anchorMin{0, 0}, anchorMax{1, 1};
        // Only the end that moves is changed. At 0.3 a left-to-right fill spans 0 to 0.3 of its
        // parent, and a right-to-left one spans 0.7 to 1.
        if (reverseValue()) {
            AxisOf(anchorMin, a) = 1 - n;
        } else {
            AxisOf(anchorMax, a) = n;
        }
        fill->anchorMin = anchorMin;
        fill->anchorMax = anchorMax;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 anchorMin{0, 0}, anchorMax{1, 1};
        // Both anchors meet at one point along the axis, while across it they still span the whole
        // parent.
        AxisOf(anchorMin, a) = AxisOf(anchorMax, a) = reverseValue() ? 1 - n : n;
        handle->anchorMin = anchorMin;
        handle->anchorMax = anchorMax;
    }
}

// The handle's parent comes first because the handle is anchored within it, so pointer and handle
// are measured against the same rectangle.
RectTransform* Slider::ClickRect() const {
    if (RectTransform* r = ParentRect(handleRect.get())) return r;
    return ParentRect(fillRect.get());
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* clickRect = ClickRect();
    if (!clickRect) return;
    Rect r = clickRect->rect();
    // Measures from the rectangle's minimum corner, less the grab offset. With r.x = -100, a width
    // of 200 and a local x of 50, the distance is 150 and the fraction 0.75; an offset of 10 makes
    // it 0.7.
    Vector2 local = clickRect->WorldToLocal(eventData.position) - Vector2{r.x, r.y} - offset_;
    float size = axis() == 0 ? r.width : r.height;
    // An empty rectangle has no fraction to compute, so the value stays as it is.
    if (size <= 0) return;
    float v = std::clamp(AxisOf(local, axis()) / size, 0.0f, 1.0f);
    setNormalizedValue(reverseValue() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable() || eventData.button != InputButton::Left) return;
    Selectable::OnPointerDown(eventData);
    // Drops the offset of an earlier drag, so a press outside the handle moves the value straight
    // to the pointer.
    offset_ = {};
    RectTransform* handle = handleRect.get();
    if (handle) {
        Vector2 inHandle = handle->WorldToLocal(eventData.position);
        if (handle->rect().Contains(inHandle)) {
            // Remembers where the handle was grabbed and leaves the value alone, so the handle
            // does not jump under the pointer; OnDrag subtracts this offset later.
            offset_ = inHandle;
            return;
        }
    }
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable() || eventData.button != InputButton::Left) return;
    UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

}  // namespace quarnel::platform
