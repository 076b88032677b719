// Every component type the client registers is saved to a scene file and
// read back with all its fields, each first moved off its default value.
#include "client/HostSetup.h"

#include "platform/core/Error.h"
#include "platform/engine/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace quarnel::app {
namespace {

using platform::Component;
using platform::GameObject;
using platform::Transform;

// A value of the same shape that differs from `value`: flipped, one off,
// halved (exact in binary) or extended; arrays element by element.
nlohmann::json MovedOffDefault(const nlohmann::json& value) {
    // The integer test comes before the one for fractions and is true for unsigned values too.
    // Examples: 0 becomes 1, 5 becomes 4, 0.0 becomes 0.5, 1.0 becomes 0.5. Counting down keeps a
    // positive default from turning negative.
    if (value.is_boolean()) return !value.get<bool>();
    if (value.is_number_integer()) return value.get<long long>() == 0 ? 1 : value.get<long long>() - 1;
    if (value.is_number_float()) return value.get<double>() == 0 ? 0.5 : value.get<double>() * 0.5;
    if (value.is_string()) return value.get<std::string>() + "moved";
    if (value.is_array()) {
        nlohmann::json moved = nlohmann::json::array();
        for (const auto& element : value) moved.push_back(MovedOffDefault(element));
        return moved;
    }
    // Null and nested objects end up here. The test fails but goes on with the value unchanged, so
    // the other fields are still checked.
    ADD_FAILURE() << "no way to move a field like " << value.dump();
    return value;
}

nlohmann::json WrittenFields(const Component& component) {
    // Starts as an empty object and not as null, so a component that writes no fields still gives
    // something the callers can search.
    nlohmann::json fields = nlohmann::json::object();
    component.WriteFields(fields);
    return fields;
}

// The first pass finds missing and changed fields, the second those that should not be there.
// Comparing field by field puts the name into the failure message.
void ExpectSameFields(const nlohmann::json& expected, const nlohmann::json& actual, const std::string& what) {
    for (const auto& [key, value] : expected.items()) {
        // Reading an absent key of a constant JSON object is not allowed, so presence is checked
        // first.
        if (!actual.contains(key)) {
            ADD_FAILURE() << what << ": field \"" << key << "\" is missing";
        } else {
            EXPECT_EQ(actual[key], value) << what << ": field \"" << key << "\"";
        }
    }
    for (const auto& [key, value] : actual.items()) {
        EXPECT_TRUE(expected.contains(key)) << what << ": unexpected field \"" << key << "\" = " << value.dump();
    }
}

// The holder of `typeName`: its transform for the transform types, else a
// component added on a UI object.
Component& AddOfType(GameObject& holder, const std::string& typeName) {
    // An object already has its transform, so there is nothing to add. Returning before
    // UseRectTransform leaves the plain transform as it is.
    if (typeName == Transform::kTypeName) return holder.transform();
    holder.UseRectTransform();
    return *holder.AddComponent(typeName);
}

// The counterpart of AddOfType for the loaded object; null means the component was lost on the
// way.
Component* FindOfType(const GameObject& holder, const std::string& typeName) {
    return typeName == Transform::kTypeName ? &holder.transform() : holder.GetComponent(typeName);
}

TEST(SceneRoundTripTest, EveryRegisteredTypeKeepsItsFieldsThroughSaveAndLoad) {
    RegisterComponentTypes();
    const std::vector<std::string> names = platform::ComponentRegistry::Names();
    // A few names that must be present, so a registry that is empty or half filled cannot pass by
    // giving the loop below little to do.
    for (const char* expected : {"Image", "Text", "Canvas", "UIEvent", "Main", "NeritResourceManager"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected << " is not registered";
    }
    for (const std::string& typeName : names) {
        SCOPED_TRACE(typeName);
        // A new engine for each type, so Holder is the first object in the saved scene, as the
        // last check expects.
        platform::Engine engine;
        GameObject& holder = engine.scene().CreateObject("Holder");
        Component& original = AddOfType(holder, typeName);

        const nlohmann::json defaults = WrittenFields(original);
        // The scene file uses this key for the component's class, so a field of that name would
        // collide with it.
        EXPECT_FALSE(defaults.contains("type")) << typeName << " has a field named like the component's class key";
        nlohmann::json moved = nlohmann::json::object();
        for (const auto& [key, value] : defaults.items()) moved[key] = MovedOffDefault(value);
        original.ReadFields(moved);
        // Checked before saving, which separates a field the component itself does not read or
        // write from one lost in the scene file.
        ExpectSameFields(moved, WrittenFields(original), typeName + " given new values");

        const nlohmann::json saved = platform::SceneFile::Save(engine.scene());
        // Removed at once, so the search by name below can find only the loaded object.
        engine.scene().DestroyImmediate(holder);
        try {
            platform::SceneFile::Load(engine.scene(), saved);
        } catch (const platform::FormatError& e) {
            ADD_FAILURE() << typeName << ": its saved scene does not load: " << e.what() << "\n" << saved.dump();
            // Ends the work on this type alone; the remaining ones are still tried.
            continue;
        }
        GameObject* loaded = engine.scene().Find("Holder");
        ASSERT_NE(loaded, nullptr) << typeName;
        Component* copy = FindOfType(*loaded, typeName);
        ASSERT_NE(copy, nullptr) << typeName << " is not on the loaded object";
        EXPECT_EQ(copy->TypeName(), typeName);
        ExpectSameFields(moved, WrittenFields(*copy), typeName + " after save and load");
        // Writing the loaded object out again must give the same JSON, which also covers its name,
        // transform and whatever else was saved with it.
        EXPECT_EQ(platform::SceneFile::ObjectToJson(*loaded), saved["objects"][0]);
    }
}

}  // namespace
}  // namespace quarnel::app
