/*
 * Turns JSON documents into scene objects and back. Load passes each entry of "objects" to
 * BuildObject, which wraps the recursive Build in BeginBuild and EndBuild so that components wake
 * only once their tree is complete. Save walks the roots with ObjectToJson, writing the keys that
 * Build reads. Errors gain the component type and object path on their way up, and objects already
 * built are destroyed before the exception goes on.
 */
#include "platform/scene/SceneFile.h"

#include "platform/core/Error.h"
#include "platform/core/WholeFile.h"
#include "platform/scene/ComponentRegistry.h"

namespace quarnel::platform {
namespace {

void Build(Scene& scene, const nlohmann::json& object, GameObject* parent, const std::string& where,
           GameObject*& created) {
    if (!object.is_object()) throw FormatError(where + ": an object entry must be a JSON object");
    auto name = object.find("name");
    if (name == object.end() || !name->is_string()) throw FormatError(where + ": \"name\" must be a string");
    // The path grows with each level, so a child "Title" under the root "Menu" reports errors as
    // "/Menu/Title: ...".
    std::string path = where + "/" + name->get<std::string>();

    GameObject& o = scene.CreateObject(name->get<std::string>(), parent);
    // Handed out at once, before anything below can throw, so that BuildObject can destroy a
    // half-built tree.
    created = &o;
    try {
        if (auto active = object.find("active"); active != object.end()) {
            if (!active->is_boolean()) throw FormatError("\"active\" must be true or false");
            o.SetActive(active->get<bool>());
        }
        if (auto keep = object.find("dontDestroyOnLoad"); keep != object.end()) {
            if (!keep->is_boolean()) throw FormatError("\"dontDestroyOnLoad\" must be true or false");
            o.setDontDestroyOnLoad(keep->get<bool>());
        }
        if (auto components = object.find("components"); components != object.end()) {
            if (!components->is_array()) throw FormatError("\"components\" must be an array");
            // Each entry names its class under "type" and carries that class's fields.
            for (const auto& entry : *components) {
                // The end iterator stands in for entries that are not objects; the test below
                // checks is_object first, so `type` is dereferenced only when it was found.
                auto type = entry.is_object() ? entry.find("type") : entry.end();
                if (!entry.is_object() || type == entry.end() || !type->is_string()) {
                    throw FormatError("every component needs a \"type\" string");
                }
                std::string typeName = type->get<std::string>();
                // Every object already has a transform, so a "Transform" entry fills the existing
                // one; adding another would throw.
                Component* c = typeName == Transform::kTypeName ? &o.transform() : o.AddComponent(typeName);
                try {
                    c->ReadFields(entry);
                } catch (const FormatError& e) {
                    throw FormatError(typeName + ": " + e.what());
                }
            }
        }
    } catch (const FormatError& e) {
        throw FormatError(path + ": " + e.what());
    }
    // Handled outside the try block because errors from children already carry their full path,
    // and the handler above would prefix this object's path again.
    if (auto children = object.find("children"); children != object.end()) {
        if (!children->is_array()) throw FormatError(path + ": \"children\" must be an array");
        for (const auto& child : *children) {
            // Children belong to the root being built and are destroyed with it, so their pointers
            // are not needed.
            GameObject* ignored = nullptr;
            Build(scene, child, &o, path, ignored);
        }
    }
}

}  // namespace

nlohmann::json SceneFile::ReadDocument(const std::filesystem::path& file) {
    const std::string text = ReadFileText(file);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw FormatError("scene file " + file.string() + " is not valid JSON: " + e.what());
    }
}

GameObject& SceneFile::BuildObject(Scene& scene, const nlohmann::json& object, GameObject* parent) {
    scene.BeginBuild();
    GameObject* created = nullptr;
    try {
        Build(scene, object, parent, "", created);
    } catch (...) {
        // Lowers the build count without activating anything. The partial tree already hangs in
        // the scene, so it has to be destroyed explicitly.
        scene.AbortBuild();
        if (created) scene.DestroyImmediate(*created);
        throw;
    }
    scene.EndBuild(*created);
    return *created;
}

void SceneFile::Load(Scene& scene, const nlohmann::json& document) {
    auto objects = document.is_object() ? document.find("objects") : document.end();
    if (objects == document.end() || !objects->is_array()) {
        throw FormatError("a scene file needs an \"objects\" array");
    }
    std::vector<Ref<GameObject>> built;
    try {
        // Each root is a build of its own, so outside any outer build its components wake before
        // the next entry is read. Refs are kept because such callbacks may destroy roots built
        // earlier.
        for (const auto& object : *objects) built.emplace_back(&BuildObject(scene, object, nullptr));
    } catch (...) {
        for (auto& ref : built) {
            if (GameObject* o = ref.get()) scene.DestroyImmediate(*o);
        }
        throw;
    }
}

nlohmann::json SceneFile::ObjectToJson(const GameObject& object) {
    nlohmann::json out;
    out["name"] = object.name();
    out["active"] = object.activeSelf();
    // Written only when set; on reading, a missing key leaves the default of false.
    if (object.dontDestroyOnLoad()) out["dontDestroyOnLoad"] = true;
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : object.components()) {
        nlohmann::json entry;
        c->WriteFields(entry);
        entry["type"] = std::string(c->TypeName());  // last, so the class always wins
        components.push_back(std::move(entry));
    }
    out["components"] = std::move(components);
    nlohmann::json children = nlohmann::json::array();
    // Recurses in sibling order, which Build restores by appending. The key is left out for an
    // object without children.
    for (const auto& child : object.children()) children.push_back(ObjectToJson(*child));
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

nlohmann::json SceneFile::Save(const Scene& scene) {
    nlohmann::json objects = nlohmann::json::array();
    for (const auto& root : scene.roots()) objects.push_back(ObjectToJson(*root));
    // The inner braces form a key and value pair, so this yields an object with the single key
    // "objects", as Load requires.
    return {{"objects", std::move(objects)}};
}

}  // namespace quarnel::platform
