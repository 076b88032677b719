#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace quarnel::platform {

// Position, rotation (Euler degrees) and scale relative to the parent.
class Transform : public ComponentOf<Transform> {
public:
    static constexpr std::string_view kTypeName = "Transform";

    Vector3 localPosition;
    Vector3 localEulerAngles;
    Vector3 localScale{1, 1, 1};

    // World position, composing parents' positions and scales (rotation is
    // left out: the host only moves and scales 2D objects).
    Vector3 position() const;

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;
};

// Layout rectangle of a UI object.
class RectTransform : public ComponentOf<RectTransform, Transform> {
public:
    static constexpr std::string_view kTypeName = "RectTransform";

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition;

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;
};

}  // namespace quarnel::platform
