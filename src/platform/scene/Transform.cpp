#include "platform/scene/Transform.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"

namespace quarnel::platform {

Vector3 Transform::position() const {
    Vector3 p = localPosition;
    for (GameObject* a = gameObject() ? gameObject()->parent() : nullptr; a; a = a->parent()) {
        const Transform& t = a->transform();
        p = {p.x * t.localScale.x + t.localPosition.x, p.y * t.localScale.y + t.localPosition.y,
             p.z * t.localScale.z + t.localPosition.z};
    }
    return p;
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
