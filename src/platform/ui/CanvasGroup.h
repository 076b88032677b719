#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/ICanvasRaycastFilter.h"

namespace quarnel::platform {

class GameObject;

// Alpha and input switches for a whole subtree. Groups multiply down the
// tree until one that ignores its parents.
class CanvasGroup : public ComponentOf<CanvasGroup>, public ICanvasRaycastFilter {
public:
    static constexpr std::string_view kTypeName = "CanvasGroup";

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    bool IsRaycastLocationValid(Vector2) const override { return blocksRaycasts; }

    // False when an enabled group up the tree is not interactable.
    static bool GroupsAllowInteraction(const GameObject* object);

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;
};

}  // namespace quarnel::platform
