#pragma once

#include "platform/ui/InputField.h"
#include "ui/ListenerSet.h"

#include <any>
#include <string>

namespace quarnel {

// The platform text input with listeners told (text, parameter) on every
// change of the text while onChangeEvent holds and at the end of an edit
// while onEndEvent holds. The two notifications are taken when it starts.
class UIInputField final : public platform::ComponentOf<UIInputField, platform::InputField> {
public:
    static constexpr std::string_view kTypeName = "UIInputField";
    using Listener = ListenerSet<const std::string&, const std::any&>::Call;

    UIInputField() = default;
    UIInputField(const UIInputField& other);

    // The owner's value, opaque to the widget (scripts keep theirs here).
    std::any parameter;
    bool onChangeEvent = true;
    bool onEndEvent = true;

    // A listener with an identity already held is not added again.
    void AddListener(Listener listener, const void* identity = nullptr) { listeners_.Add(std::move(listener), identity); }
    void ClearListener() { listeners_.Clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Start() override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    ListenerSet<const std::string&, const std::any&> listeners_;
    bool subscribed_ = false;
};

}  // namespace quarnel
