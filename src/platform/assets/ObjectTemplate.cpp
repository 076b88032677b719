/*
 * Checks a prefab description once, on construction, and leaves building the scene objects to
 * SceneFile.
 */
#include "platform/assets/ObjectTemplate.h"

#include "platform/core/Error.h"
#include "platform/scene/SceneFile.h"

namespace quarnel::platform {

ObjectTemplate::ObjectTemplate(std::string name, nlohmann::json object)
    : Object(std::move(name)), object_(std::move(object)) {
    // The check reads the member, because the parameter has already been moved from. A value that
    // is not an object falls into the missing-name case.
    auto objectName = object_.is_object() ? object_.find("name") : object_.end();
    if (objectName == object_.end() || !objectName->is_string()) {
        throw FormatError("a prefab must be one object with a \"name\" string");
    }
}

GameObject& ObjectTemplate::Instantiate(Scene& scene, GameObject* parent) const {
    return SceneFile::BuildObject(scene, object_, parent);
}

}  // namespace quarnel::platform
