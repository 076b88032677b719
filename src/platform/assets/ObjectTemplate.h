#pragma once

#include "platform/core/Object.h"

#include <nlohmann/json.hpp>

#include <string>

namespace quarnel::platform {

class GameObject;
class Scene;

// A prefab: one object tree in the scene-file object form (SceneFile), kept
// as its description and made into scene objects on demand. It belongs to
// no scene, so it can be loaded on any thread.
class ObjectTemplate final : public Object {
public:
    // Throws FormatError unless `object` is a JSON object with a "name" string.
    ObjectTemplate(std::string name, nlohmann::json object);

    const nlohmann::json& object() const { return object_; }

    // A new tree in `scene` under `parent` (or at the root). Throws
    // FormatError naming the first bad entry; nothing is added then.
    GameObject& Instantiate(Scene& scene, GameObject* parent = nullptr) const;

private:
    nlohmann::json object_;
};

}  // namespace quarnel::platform
