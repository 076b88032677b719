#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Signal.h"

#include <string>

namespace quarnel::platform {

// A scroll view: dragging or the wheel moves `content` inside the viewport
// (the view's own rectangle when none is set). Elastic movement lets the
// content go past its edges and springs back; Clamped stops it at the edges;
// Unrestricted does neither. After a drag the content keeps moving with the
// drag's velocity, slowing by decelerationRate per second. onValueChanged
// gets the normalized position whenever the content or the bounds moved.
class ScrollRect : public ComponentOf<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    static constexpr std::string_view kTypeName = "ScrollRect";
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    Vector2 velocity;
    Signal<Vector2> onValueChanged;

    RectTransform& viewRect() const;
    Vector2 normalizedPosition();
    void setNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition();
    float verticalNormalizedPosition();
    void setHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void setVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    void StopMovement() { velocity = {}; }
    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    // Springs back, glides on and reports position changes.
    void LateUpdate() override;
    void Awake() override;
    void OnEnable() override;
    void RemapReferences(const ReferenceMap& map) override;

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };

    void UpdateBounds();
    Bounds ContentBoundsInView() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPosition(float value, int axis);
    void UpdatePrevData();

    // Scene files name the content and the viewport by their paths below the view.
    std::string contentPath_;
    std::string viewportPath_;
    Vector2 pointerStartLocalCursor_;
    Vector2 contentStartPosition_;
    bool dragging_ = false;
    bool scrolling_ = false;
    Bounds viewBounds_;
    Bounds contentBounds_;
    Bounds prevViewBounds_;
    Bounds prevContentBounds_;
    Vector2 prevPosition_;
    bool hasPrevData_ = false;
};

}  // namespace quarnel::platform
