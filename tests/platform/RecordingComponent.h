/*
 * Turns component lifecycle calls into lines of text that a test can compare with an expected
 * list. A Journal points the static journal at its own lines for as long as it lives, and the
 * callbacks append there through Note. Take hands the lines over and leaves the journal empty for
 * the next stage of a test.
 */
#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace quarnel::platform::testing {

// Writes "<object>.<callback>" to a shared journal for every lifecycle call.
class RecordingComponent : public ComponentOf<RecordingComponent> {
public:
    static constexpr std::string_view kTypeName = "RecordingComponent";
    static inline std::vector<std::string>* journal = nullptr;

    std::string label;
    Ref<GameObject> target;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void ReadFields(const nlohmann::json& fields) override {
        if (fields.contains("label")) label = fields["label"].get<std::string>();
    }
    void WriteFields(nlohmann::json& fields) const override { fields["label"] = label; }
    void RemapReferences(const ReferenceMap& map) override {
        target = static_cast<GameObject*>(map.Remap(target.get()));
    }

private:
    void Note(const char* callback) {
        // Without a label the object's name marks the line: an unlabelled component on Hero writes
        // "Hero.Update".
        if (journal) journal->push_back((label.empty() ? gameObject()->name() : label) + "." + callback);
    }
};

// Installs a journal for one test.
struct Journal {
    std::vector<std::string> lines;
    Journal() { RecordingComponent::journal = &lines; }
    // Resets to null rather than to an earlier journal, so one Journal should live at a time.
    // Callbacks after this point are dropped.
    ~Journal() { RecordingComponent::journal = nullptr; }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

}  // namespace quarnel::platform::testing
