/*
 * Cycles the text widget through a list of strings. Awake finds or adds the widget, and each
 * Update that finds the interval over shows one string and sets the time of the next.
 */
#include "ui/UITextGif.h"

#include "platform/core/Error.h"
#include "platform/engine/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/ui/RefRemap.h"

namespace quarnel {

using namespace platform;

void UITextGif::Awake() {
    text_ = gameObject()->GetComponent<Text>();
    if (!text_) text_ = gameObject()->AddComponent<Text>();
}

void UITextGif::Start() { next_ = 0; }

void UITextGif::Update() {
    if (texts.empty() || Time::time() < nextChange_) return;
    // Checked before use rather than after the increment, so a list that has become shorter since
    // the last change also wraps.
    if (next_ >= texts.size()) next_ = 0;
    if (text_) text_->setText(texts[next_]);
    ++next_;
    // Counted from the current time, so a long frame delays later strings instead of skipping
    // through them.
    nextChange_ = Time::time() + interval;
}

void UITextGif::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "interval", interval);
    if (auto it = fields.find("texts"); it != fields.end()) {
        if (!it->is_array()) throw FormatError("\"texts\" must be an array of strings");
        texts.clear();
        for (const auto& entry : *it) {
            if (!entry.is_string()) throw FormatError("\"texts\" must be an array of strings");
            texts.push_back(entry.get<std::string>());
        }
    }
}

void UITextGif::WriteFields(nlohmann::json& fields) const {
    fields["interval"] = interval;
    fields["texts"] = texts;
}

void UITextGif::RemapReferences(const ReferenceMap& map) { RemapRef(map, text_); }

}  // namespace quarnel
