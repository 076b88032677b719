#pragma once

#include "platform/scene/Scene.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace quarnel::platform {

// Scene and prefab files (JSON):
//   scene:     {"objects": [object, ...]}
//   object:    {"name": "UI", "active": true, "dontDestroyOnLoad": false,
//               "components": [component, ...], "children": [object, ...]}
//   component: {"type": "Image", "color": [1, 0, 0, 1], ...}
// A prefab file is one object. A component's "type" is its registered class;
// its fields sit beside it under their own names, so no field may be called
// "type". A transform entry ("Transform" or "RectTransform") fills the
// object's own transform; a missing field keeps its default.
class SceneFile {
public:
    // Throws IoError when unreadable, FormatError when not JSON.
    static nlohmann::json ReadDocument(const std::filesystem::path& file);
    // Adds the document's objects to the scene. Throws FormatError naming the
    // object path of the first bad entry; nothing is added then.
    static void Load(Scene& scene, const nlohmann::json& document);
    static GameObject& BuildObject(Scene& scene, const nlohmann::json& object, GameObject* parent);

    static nlohmann::json Save(const Scene& scene);
    static nlohmann::json ObjectToJson(const GameObject& object);
};

}  // namespace quarnel::platform
