#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"

#include <string>

namespace quarnel::platform {

// A value between minValue and maxValue shown by a fill rectangle (its
// anchors span the filled part of its parent) and a handle (anchored at the
// value). Pressing or dragging inside the fill's or the handle's parent sets
// the value.
class Slider : public ComponentOf<Slider, Selectable>, public IDragHandler, public IInitializePotentialDragHandler {
public:
    static constexpr std::string_view kTypeName = "Slider";
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    Signal<float> onValueChanged;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void setMinValue(float v);
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool v);
    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); notifies when it changed.
    void setValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void setNormalizedValue(float v);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void Awake() override;
    void OnEnable() override;
    void RemapReferences(const ReferenceMap& map) override;
    // Scene files: minValue, maxValue, wholeNumbers, value, direction, and the
    // fill and handle as paths below the slider ("fillRect": "Fill Area/Fill"),
    // found on waking.
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

    void UpdateVisuals();

private:
    void Set(float v, bool sendCallback);
    float ClampValue(float v) const;
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reverseValue() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    RectTransform* ClickRect() const;
    void UpdateDrag(const PointerEventData& eventData);

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    Vector2 offset_;
    std::string fillPath_;
    std::string handlePath_;
};

}  // namespace quarnel::platform
