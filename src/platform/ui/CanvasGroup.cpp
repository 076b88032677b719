/*
 * Decides whether the groups from an object up to the top of its tree allow input, and loads and
 * saves the group's fields.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"

namespace quarnel::platform {

bool CanvasGroup::GroupsAllowInteraction(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent()) {
        for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            // Tested before ignoreParentGroups, so a group that ignores its parents can still
            // block its own subtree. Once it passes, that flag ends the walk and groups further up
            // no longer count.
            if (!group->interactable) return false;
            if (group->ignoreParentGroups) return true;
        }
    }
    return true;
}

void CanvasGroup::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "alpha", alpha);
    ReadField(fields, "interactable", interactable);
    ReadField(fields, "blocksRaycasts", blocksRaycasts);
    ReadField(fields, "ignoreParentGroups", ignoreParentGroups);
}

void CanvasGroup::WriteFields(nlohmann::json& fields) const {
    fields["alpha"] = alpha;
    fields["interactable"] = interactable;
    fields["blocksRaycasts"] = blocksRaycasts;
    fields["ignoreParentGroups"] = ignoreParentGroups;
}

}  // namespace quarnel::platform
