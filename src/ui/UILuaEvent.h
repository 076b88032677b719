#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "ui/TriggerType.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quarnel::platform {
class BaseEventData;
}

namespace quarnel {

// The bridge between the event system and listeners: records each event,
// plays the click sound and the press scale, then calls the host listeners
// and the script listeners registered for that kind, and can hand the event
// on to the object beneath.
class UILuaEvent : public platform::Component {
public:
    using HostListener = std::function<void(UILuaEvent&)>;
    // A script function: the call and the identity of the function it calls
    // (the same function registered twice for one kind runs once).
    struct ScriptListener {
        std::function<void(UILuaEvent&)> call;
        const void* identity = nullptr;
    };

    static constexpr float pressScale = 1.1f;
    static constexpr float scaleDuration = 0.1f;
    // Game time of the most recent dispatch by any bridge.
    static inline float latestEventTime = 0;

    std::string clickAudioPath;
    bool clickScale = false;
    // The owner's value, opaque to the widget (scripts keep theirs here).
    std::any parameter;
    // The record of the event being dispatched (a copy), or null.
    std::shared_ptr<platform::BaseEventData> eventData;

    // Plays a click sound by its path; set at start-up by whoever owns the
    // game's audio (the script surface routes it to the scripts' AudioManager).
    using ClickSoundPlayer = std::function<void(const std::string& path)>;
    static void SetClickSoundPlayer(ClickSoundPlayer player);

    void SetListener(TriggerType type, HostListener listener);
    void SetListener(TriggerType type, ScriptListener listener);
    void ClearListener();
    void SetPassEvent(TriggerType type);
    void ClearPassEvent();
    void SetColor(platform::Color color);
    void PlayAudio();
    void StartScale();
    void EndScale();

    platform::Vector3 defaultScale() const { return defaultScale_; }
    std::size_t listenerCount(TriggerType type) const;

    void Start() override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

protected:
    // Steps 1 to 3 of every received event.
    void Receive(TriggerType type, platform::BaseEventData* data);
    void Dispatch(TriggerType type);

private:
    void HandOn(TriggerType type);
    void ScaleTo(platform::Vector3 scale);

    platform::Vector3 defaultScale_{1, 1, 1};
    std::map<TriggerType, std::vector<HostListener>> hostListeners_;
    std::map<TriggerType, std::vector<ScriptListener>> scriptListeners_;
    std::set<TriggerType> passEvents_;
    platform::TweenPtr scaleTween_;
};

}  // namespace quarnel
