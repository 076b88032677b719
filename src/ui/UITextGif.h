#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// Shows its strings in turn on the text widget of its own object (adding one
// if absent), one every `interval` seconds of game time.
class UITextGif final : public platform::ComponentOf<UITextGif> {
public:
    static constexpr std::string_view kTypeName = "UITextGif";

    std::vector<std::string> texts;
    float interval = 1;

    platform::Text* text() const { return text_.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;
    void RemapReferences(const platform::ReferenceMap& map) override;

private:
    platform::Ref<platform::Text> text_;
    std::size_t next_ = 0;
    double nextChange_ = 0;
};

}  // namespace quarnel
