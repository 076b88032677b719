#pragma once

#include "platform/core/Math.h"
#include "platform/core/Quaternion.h"
#include "platform/scene/Component.h"

#include <array>

namespace quarnel::platform {

// Position, rotation (Euler degrees) and scale relative to the parent.
class Transform : public ComponentOf<Transform> {
public:
    static constexpr std::string_view kTypeName = "Transform";

    Vector3 localPosition;
    Vector3 localEulerAngles;
    Vector3 localScale{1, 1, 1};

    // World position, composing parents' positions and scales (rotation is
    // left out: the host only moves and scales 2D objects). The world-space
    // calls below follow the same model.
    Vector3 position() const;
    void SetPosition(Vector3 world);
    // The product of the scales from the root down to this transform.
    Vector3 lossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Quaternion localRotation() const { return Quaternion::Euler(localEulerAngles); }
    void SetLocalRotation(Quaternion rotation) { localEulerAngles = rotation.eulerAngles(); }
    // Moves along the transform's own axes (`inWorld` false) or the world's.
    void Translate(Vector3 translation, bool inWorld = false);
    // Turns by Euler degrees about the transform's own axes.
    void Rotate(Vector3 eulerDegrees);
    // Turns the forward axis towards a world point (up kept near world up).
    void LookAt(Vector3 worldPoint);

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;
};

// Layout rectangle of a UI object. The anchors are fractions of the parent
// rectangle; the size is the anchored span plus sizeDelta; anchoredPosition
// moves the pivot from the anchors' reference point. A rectangle whose parent
// has no RectTransform, or that is marked as a screen root (a root canvas),
// is a root: its size is sizeDelta and its pivot sits at anchoredPosition.
class RectTransform : public ComponentOf<RectTransform, Transform> {
public:
    static constexpr std::string_view kTypeName = "RectTransform";
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition;

    // The rectangle in local space; the origin is the pivot.
    Rect rect() const;
    Vector2 size() const;
    RectTransform* parentRect() const;
    // Where the pivot sits in the parent's local space.
    Vector2 LocalPivotPosition() const;
    // Local position (pivot in the parent's space, plus z) kept in step with
    // the anchors: setting it moves anchoredPosition.
    Vector3 LocalPosition() const;
    void SetLocalPosition(Vector3 position);
    // Copies LocalPosition() into the Transform's localPosition field.
    void SyncLocalPosition();

    Affine2D LocalToParentMatrix() const;
    // Up to the root rectangle (canvas space).
    Affine2D LocalToWorldMatrix() const;
    Vector2 WorldToLocal(Vector2 world) const { return LocalToWorldMatrix().Inverse().Apply(world); }
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> GetWorldCorners() const;

    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float value);

    // A root canvas's rectangle covers the screen whatever lies above it.
    bool isScreenRoot() const { return screenRoot_; }
    void setScreenRoot(bool root) { screenRoot_ = root; }

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    bool screenRoot_ = false;
};

}  // namespace quarnel::platform
