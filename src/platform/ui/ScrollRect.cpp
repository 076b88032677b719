/*
 * Moves a content rectangle behind a view in response to dragging, the wheel and code, and lets it
 * coast or spring back afterwards. Input handlers set the content's position at once, while
 * LateUpdate does the movement over time, estimates the drag velocity and reports changes. The
 * shared basis is a pair of boxes in the view's local space, viewBounds_ and contentBounds_;
 * CalculateOffset reads them, so UpdateBounds has to run after anything that moves or resizes the
 * content.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RefRemap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quarnel::platform {
namespace {

// Lets the same code handle both axes: 0 is x, anything else y.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Turns an overshoot into a shorter one that grows ever more slowly and stays below the view size.
// An overshoot of 100 in a view of 200 becomes (1 - 1 / 1.275) * 200, about 43.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    float sign = overStretching < 0 ? -1.0f : 1.0f;
    return (1 - (1 / ((std::abs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * sign;
}

// A critically damped spring towards `target`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below valid when the elasticity is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // A step that would pass the target lands on it with velocity 0, so the spring does not swing.
    // The division needs a dt above 0, which LateUpdate checks.
    if ((originalTarget - current > 0) == (output > originalTarget)) {
        output = originalTarget;
        velocity = (output - originalTarget) / dt;
    }
    return output;
}

// Without an engine this is 0, and LateUpdate then skips all timed movement.
float UnscaledDeltaTime() {
    Engine* engine = Engine::Current();
    return engine ? engine->unscaledDeltaTime() : 0;
}

}  // namespace

// Without a viewport the object's own rectangle is the view.
RectTransform& ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return *v;
    return gameObject()->UseRectTransform();
}

// Without this a copied view would go on scrolling the content of the original.
void ScrollRect::RemapReferences(const ReferenceMap& map) {
    RemapRef(map, content);
    RemapRef(map, viewport);
}

// Turns the paths read from JSON into references. An empty path leaves a reference set by code
// alone; a path that finds nothing clears it.
void ScrollRect::Awake() {
    const auto find = [this](const std::string& path) {
        GameObject* part = path.empty() ? nullptr : gameObject()->FindChild(path);
        return part ? &part->UseRectTransform() : nullptr;
    };
    if (!contentPath_.empty()) content = find(contentPath_);
    if (!viewportPath_.empty()) viewport = find(viewportPath_);
}

// Makes the next LateUpdate with content report its position even if nothing moved.
void ScrollRect::OnEnable() { hasPrevData_ = false; }

ScrollRect::Bounds ScrollRect::ContentBoundsInView() const {
    RectTransform* c = content.get();
    if (!c) return {};
    Affine2D toView = viewRect().LocalToWorldMatrix().Inverse();
    auto corners = c->GetWorldCorners();
    // Starting from a real corner keeps the view's origin out of the box. All corners are needed
    // because content may be rotated against the view.
    Vector2 first = toView.Apply(corners[0]);
    Bounds b{first, first};
    for (Vector2 corner : corners) {
        Vector2 p = toView.Apply(corner);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

// Content smaller than the view counts as view-sized, placed by its pivot.
void ScrollRect::UpdateBounds() {
    Rect r = viewRect().rect();
    viewBounds_ = {{r.x, r.y}, {r.xMax(), r.yMax()}};
    contentBounds_ = ContentBoundsInView();
    RectTransform* c = content.get();
    if (!c) return;
    for (int axis = 0; axis < 2; ++axis) {
        float excess = At(viewBounds_.size(), axis) - At(contentBounds_.size(), axis);
        if (excess <= 0) continue;
        float center = (At(contentBounds_.min, axis) + At(contentBounds_.max, axis)) / 2;
        // Shifts the centre so the pivot's edge stays put: content at 30..90 with pivot 1 in a
        // view 100 high has an excess of 40, its centre goes from 60 to 40, and the box becomes
        // -10..90.
        center -= excess * (At(c->pivot, axis) - 0.5f);
        float half = At(viewBounds_.size(), axis) / 2;
        At(contentBounds_.min, axis) = center - half;
        At(contentBounds_.max, axis) = center + half;
    }
}

// Returns the correction to add after the content has moved by delta, so that no gap shows at an
// edge. With a view of 0..100 and content at -50..150, a delta of 70 puts the low edge at 20 and
// the result is -20.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    bool enabledAxis[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabledAxis[axis]) continue;
        float min = At(contentBounds_.min, axis) + At(delta, axis);
        float max = At(contentBounds_.max, axis) + At(delta, axis);
        float maxOffset = At(viewBounds_.max, axis) - max;
        float minOffset = At(viewBounds_.min, axis) - min;
        // The content box is at least as large as the view, so there is a gap on one side at most;
        // the small tolerance ignores rounding noise.
        if (minOffset < -0.001f) {
            At(offset, axis) = minOffset;
        } else if (maxOffset > 0.001f) {
            At(offset, axis) = maxOffset;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    // An axis that may not scroll keeps its place, whatever the caller worked out for it.
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    if (position == c->anchoredPosition) return;
    c->anchoredPosition = position;
    UpdateBounds();
}

// Stops coasting content before a drag has begun.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
    UpdateBounds();
    // Measured in the view's space, which stays still while the content moves under the pointer.
    pointerStartLocalCursor_ = viewRect().WorldToLocal(eventData.position);
    contentStartPosition_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    // Requiring dragging_ ignores moves whose start OnBeginDrag turned down.
    if (!dragging_ || eventData.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
    Vector2 localCursor = viewRect().WorldToLocal(eventData.position);
    UpdateBounds();
    // Worked out from the start of the drag, not from the last move, so corrections at an edge do
    // not add up and the content meets the pointer again on the way back.
    Vector2 position = contentStartPosition_ + (localCursor - pointerStartLocalCursor_);
    // CalculateOffset expects a move relative to where the content is now, not to where the drag
    // began.
    Vector2 offset = CalculateOffset(position - content->anchoredPosition);
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        // The offset has just pulled the content back to the edge; this returns a damped part of
        // the overshoot. Its sign is opposite to the overshoot, hence the subtraction.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

// Does not ask whether the view is enabled, so a drag also ends if the view was disabled
// meanwhile.
void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) dragging_ = false;
}

// Wheel up (positive y) shows what lies above; a single-axis view takes
// the larger wheel component.
void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    // Moving the content down, towards negative y, is what reveals the part above.
    delta.y *= -1;
    if (vertical && !horizontal) {
        // With vertical scrolling alone, a wheel delta of (3, -1) is (3, 1) after the flip and
        // scrolls by 3.
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content->anchoredPosition + delta * scrollSensitivity;
    // Elastic content may overshoot here; LateUpdate brings it back.
    if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - content->anchoredPosition);
    // Gives the spring three times the smoothing time in the next LateUpdate, which then clears
    // the flag.
    scrolling_ = true;
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

// Runs the timed movement first, then the velocity estimate for a drag, then the change event, so
// listeners see the final position of the frame.
void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    float dt = UnscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (dt > 0 && !dragging_ && (offset != Vector2{} || velocity != Vector2{})) {
        Vector2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            // The spring comes before inertia: past an edge the content is pulled back instead of
            // coasting on.
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float speed = At(velocity, axis);
                float smoothTime = scrolling_ ? elasticity * 3 : elasticity;
                At(position, axis) = SmoothDamp(At(c->anchoredPosition, axis), At(c->anchoredPosition, axis) + At(offset, axis),
                                                speed, smoothTime, dt);
                // Cuts off slow remains of movement so the content comes to rest.
                if (std::abs(speed) < 1) speed = 0;
                At(velocity, axis) = speed;
            } else if (inertia) {
                // The rate is the share of velocity left after one second, whatever the frame
                // rate: 0.25 leaves a quarter after a second and half after half a second.
                At(velocity, axis) *= std::pow(decelerationRate, dt);
                if (std::abs(At(velocity, axis)) < 1) At(velocity, axis) = 0;
                At(position, axis) += At(velocity, axis) * dt;
            } else {
                At(velocity, axis) = 0;
            }
        }
        if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - c->anchoredPosition);
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        Vector2 newVelocity = (c->anchoredPosition - prevPosition_) * (1 / dt);
        // Smooths the estimate so one uneven frame does not decide the throw: a frame of 0.02 s
        // moves it a fifth of the way, and from 0.1 s on the new value is taken whole.
        float t = std::min(dt * 10, 1.0f);
        velocity = velocity + (newVelocity - velocity) * t;
    }
    // A changed box counts too, so resizing the view or the content also notifies listeners.
    if (!hasPrevData_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
        c->anchoredPosition != prevPosition_) {
        onValueChanged.Invoke(normalizedPosition());
        // Recorded after the listeners have run, so a position they set through
        // setNormalizedPosition does not by itself fire the event again.
        UpdatePrevData();
    }
    scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content ? content->anchoredPosition : Vector2{};
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrevData_ = true;
}

// 0 shows the left end and 1 the right. Content at -50..250 in a view of 0..100 hides 200, so the
// result is 50 / 200 = 0.25.
float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    float hidden = contentBounds_.size().x - viewBounds_.size().x;
    // With nothing hidden there is no range to divide by, so the answer is one end or the other.
    if (hidden <= 0) return viewBounds_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
    return (viewBounds_.min.x - contentBounds_.min.x) / hidden;
}

// Because y points up, 0 is the bottom and 1 the top.
float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    float hidden = contentBounds_.size().y - viewBounds_.size().y;
    if (hidden <= 0) return viewBounds_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
    return (viewBounds_.min.y - contentBounds_.min.y) / hidden;
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::setNormalizedPosition(Vector2 position) {
    SetNormalizedPosition(position.x, 0);
    SetNormalizedPosition(position.y, 1);
}

// Reverses the two getters above: with that same content, 0.5 wants the low edge at -100 and moves
// it by -50. The value is not clamped, and an axis with scrolling turned off can still be moved.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    float hidden = At(contentBounds_.size(), axis) - At(viewBounds_.size(), axis);
    float wantedMin = At(viewBounds_.min, axis) - value * hidden;
    float move = wantedMin - At(contentBounds_.min, axis);
    if (std::abs(move) > 0.01f) {
        At(c->anchoredPosition, axis) += move;
        // Otherwise leftover coasting would carry the content away from the requested place.
        At(velocity, axis) = 0;
        UpdateBounds();
    }
}

void ScrollRect::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "horizontal", horizontal);
    ReadField(fields, "vertical", vertical);
    int type = static_cast<int>(movementType);
    ReadField(fields, "movementType", type);
    // Brings a number outside the range to the nearest end before the cast, so 7 becomes 2.
    movementType = static_cast<MovementType>(std::clamp(type, 0, 2));
    ReadField(fields, "elasticity", elasticity);
    ReadField(fields, "inertia", inertia);
    ReadField(fields, "decelerationRate", decelerationRate);
    ReadField(fields, "scrollSensitivity", scrollSensitivity);
    // Stored as paths for now; Awake looks up the objects.
    ReadField(fields, "content", contentPath_);
    ReadField(fields, "viewport", viewportPath_);
}

void ScrollRect::WriteFields(nlohmann::json& fields) const {
    fields["horizontal"] = horizontal;
    fields["vertical"] = vertical;
    fields["movementType"] = static_cast<int>(movementType);
    fields["elasticity"] = elasticity;
    fields["inertia"] = inertia;
    fields["decelerationRate"] = decelerationRate;
    fields["scrollSensitivity"] = scrollSensitivity;
    // Paths come from the current references, not from the strings read earlier, so a reference
    // changed by code is what gets saved.
    const auto pathOf = [this](const RectTransform* part) {
        return part ? gameObject()->PathTo(part->gameObject()) : std::nullopt;
    };
    // Without a reference or a path to it the key is left out.
    if (auto path = pathOf(content.get())) fields["content"] = *path;
    if (auto path = pathOf(viewport.get())) fields["viewport"] = *path;
}

}  // namespace quarnel::platform
