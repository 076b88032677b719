/*
 * Converts local placement to world or canvas placement and back, using two separate models. Plain
 * transforms climb the parent chain and compose scales and positions axis by axis, while
 * rectangles resolve their anchors against the parent rectangle and compose 2D matrices that
 * include the turn about z. Results are not cached, so a query walks up the chain again and sees
 * the current fields. The models meet in localPosition, which a rectangle brings in line with its
 * anchors through SetLocalPosition or SyncLocalPosition.
 */
#include "platform/scene/Transform.h"

#include "platform/core/VectorMath.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"

namespace quarnel::platform {

// Climbs from the nearest parent to the root, scaling before adding at each level. A local x of 3
// under a parent at x 10 with scale 2 gives 3 * 2 + 10 = 16. Without a game object it counts as a
// root.
Vector3 Transform::position() const {
    Vector3 p = localPosition;
    for (GameObject* a = gameObject() ? gameObject()->parent() : nullptr; a; a = a->parent()) {
        const Transform& t = a->transform();
        p = {p.x * t.localScale.x + t.localPosition.x, p.y * t.localScale.y + t.localPosition.y,
             p.z * t.localScale.z + t.localPosition.z};
    }
    return p;
}

Vector3 Transform::lossyScale() const {
    Vector3 scale = localScale;
    for (GameObject* a = gameObject() ? gameObject()->parent() : nullptr; a; a = a->parent()) {
        scale = Scale(scale, a->transform().localScale);
    }
    return scale;
}

namespace {

// A zero scale has no inverse: the point stays where it is on that axis.
float Unscale(float value, float scale) { return scale == 0 ? value : value / scale; }

Vector3 Unscale(Vector3 v, Vector3 scale) {
    return {Unscale(v.x, scale.x), Unscale(v.y, scale.y), Unscale(v.z, scale.z)};
}

}  // namespace

// Reverses position(): for world x 16 under a parent at 10 with scale 2, it stores (16 - 10) / 2 =
// 3. The parent's lossyScale is used, since the transform's own scale does not affect where it
// sits.
void Transform::SetPosition(Vector3 world) {
    GameObject* parent = gameObject() ? gameObject()->parent() : nullptr;
    if (!parent) {
        localPosition = world;
        return;
    }
    const Transform& above = parent->transform();
    localPosition = Unscale(world - above.position(), above.lossyScale());
}

Vector3 Transform::TransformPoint(Vector3 local) const { return Scale(local, lossyScale()) + position(); }

Vector3 Transform::InverseTransformPoint(Vector3 world) const { return Unscale(world - position(), lossyScale()); }

void Transform::Translate(Vector3 translation, bool inWorld) {
    if (inWorld) {
        SetPosition(position() + translation);
    } else {
        // The step is turned into the parent's axes but not scaled, because localPosition is
        // measured there.
        localPosition = localPosition + localRotation() * translation;
    }
}

// The new turn is the right-hand factor, which makes it act about the already rotated axes;
// swapping the factors would turn about the parent's axes.
void Transform::Rotate(Vector3 eulerDegrees) { SetLocalRotation(localRotation() * Quaternion::Euler(eulerDegrees)); }

void Transform::LookAt(Vector3 worldPoint) {
    const Vector3 direction = worldPoint - position();
    // A point at the transform's own position gives no direction, so the rotation is kept.
    if (SqrMagnitude(direction) == 0) return;
    SetLocalRotation(Quaternion::LookRotation(direction));
}

void Transform::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "localPosition", localPosition);
    ReadField(fields, "localEulerAngles", localEulerAngles);
    ReadField(fields, "localScale", localScale);
}

void Transform::WriteFields(nlohmann::json& fields) const {
    fields["localPosition"] = ToJson(localPosition);
    fields["localEulerAngles"] = ToJson(localEulerAngles);
    fields["localScale"] = ToJson(localScale);
}

// A null result marks a root and is what ends the recursion in size() and the climb in
// LocalToWorldMatrix.
RectTransform* RectTransform::parentRect() const {
    if (screenRoot_) return nullptr;
    GameObject* parent = gameObject() ? gameObject()->parent() : nullptr;
    return parent ? dynamic_cast<RectTransform*>(&parent->transform()) : nullptr;
}

// Resolves the parent's size first, recursively up to a root. With a parent 200 wide, anchors at
// 0.25 and 0.75 and a sizeDelta of 10, the width is 200 * 0.5 + 10 = 110.
Vector2 RectTransform::size() const {
    const RectTransform* parent = parentRect();
    if (!parent) return sizeDelta;
    Vector2 parentSize = parent->size();
    return {parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// The reference point lies between the anchors at the pivot's fraction. A parent 200 wide with a
// centred pivot starts at -100, so anchors 0 and 1 with pivot 0.25 give -100 + 200 * 0.25 = -50,
// before anchoredPosition is added.
Vector2 RectTransform::LocalPivotPosition() const {
    const RectTransform* parent = parentRect();
    if (!parent) return anchoredPosition;
    Rect p = parent->rect();
    Vector2 reference{p.x + p.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
                      p.y + p.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
    return reference + anchoredPosition;
}

Vector3 RectTransform::LocalPosition() const {
    Vector2 p = LocalPivotPosition();
    return {p.x, p.y, localPosition.z};
}

void RectTransform::SetLocalPosition(Vector3 position) {
    Vector2 current = LocalPivotPosition();
    // Adding only the difference leaves the anchors' reference point alone and makes
    // LocalPivotPosition() return the requested point. The z value has no anchored counterpart and
    // lives in localPosition alone.
    anchoredPosition = anchoredPosition + (Vector2{position.x, position.y} - current);
    localPosition = position;
}

void RectTransform::SyncLocalPosition() { localPosition = LocalPosition(); }

// Scale applies first, then rotation, then translation, so both act about the pivot, the local
// origin.
Affine2D RectTransform::LocalToParentMatrix() const {
    return Affine2D::Translation(LocalPivotPosition()) * Affine2D::Rotation(localEulerAngles.z) *
           Affine2D::Scale({localScale.x, localScale.y});
}

Affine2D RectTransform::LocalToWorldMatrix() const {
    Affine2D m = LocalToParentMatrix();
    // Each parent's matrix goes on the left, so the innermost transform applies first.
    for (const RectTransform* p = parentRect(); p; p = p->parentRect()) m = p->LocalToParentMatrix() * m;
    return m;
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    Affine2D m = LocalToWorldMatrix();
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMax(), r.y})};
}

// Solves size() for sizeDelta: a width of 110 over an anchored span of 100 stores 10. A root has
// no span and stores the value itself.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
    const RectTransform* parent = parentRect();
    Vector2 parentSize = parent ? parent->size() : Vector2{};
    if (axis == Axis::Horizontal) {
        sizeDelta.x = value - (parent ? parentSize.x * (anchorMax.x - anchorMin.x) : 0);
    } else {
        sizeDelta.y = value - (parent ? parentSize.y * (anchorMax.y - anchorMin.y) : 0);
    }
}

void RectTransform::ReadFields(const nlohmann::json& fields) {
    Transform::ReadFields(fields);
    ReadField(fields, "anchorMin", anchorMin);
    ReadField(fields, "anchorMax", anchorMax);
    ReadField(fields, "pivot", pivot);
    ReadField(fields, "sizeDelta", sizeDelta);
    ReadField(fields, "anchoredPosition", anchoredPosition);
}

void RectTransform::WriteFields(nlohmann::json& fields) const {
    Transform::WriteFields(fields);
    fields["anchorMin"] = ToJson(anchorMin);
    fields["anchorMax"] = ToJson(anchorMax);
    fields["pivot"] = ToJson(pivot);
    fields["sizeDelta"] = ToJson(sizeDelta);
    fields["anchoredPosition"] = ToJson(anchoredPosition);
}

}  // namespace quarnel::platform
