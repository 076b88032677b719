#pragma once

#include "framework/Base.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <map>
#include <string>

namespace quarnel {

// Background music and one-shot sound effects for scripts, through the
// engine's mixer. Clips are built-in resources, cached by path. Music plays
// while the stored setting "Quarnel_BackSound" is 1 (its default), effects
// while "Quarnel_SoundEffect" is 1 (its default).
class SoundManager final : public platform::ComponentOf<SoundManager, Manager> {
public:
    static constexpr std::string_view kTypeName = "SoundManager";
    static constexpr const char* kBackSoundKey = "Quarnel_BackSound";
    static constexpr const char* kSoundEffectKey = "Quarnel_SoundEffect";

    SoundManager() = default;
    // A copy starts with an empty cache.
    SoundManager(const SoundManager& other) : ComponentOf(other) {}

    // The built-in clip at `path`, or nullptr.
    platform::AudioClip* LoadAudioClip(const std::string& path);
    static bool CanPlayBackSound();
    // Loops the clip at `path` as the music when `canPlay` and the setting
    // allow it (a missing clip is logged); otherwise stops the music.
    void PlayBacksound(const std::string& path, bool canPlay);
    static bool CanPlaySoundEffect();
    // Plays `clip` once when the setting allows it. The mixer is not spatial:
    // `position` does not change how it sounds.
    void Play(platform::AudioClip* clip, platform::Vector3 position);

private:
    std::map<std::string, platform::Ref<platform::AudioClip>> clips_;
};

}  // namespace quarnel
