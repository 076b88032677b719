#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace quarnel::platform {

// A sound played from a scene object through the engine's mixer, on an
// effect channel of its own: looping or once, at its volume (0..1, or
// silent while muted). Disabling or destroying it stops the sound.
class AudioSource : public ComponentOf<AudioSource> {
public:
    static constexpr std::string_view kTypeName = "AudioSource";

    AudioSource() = default;
    // A copy plays nothing until told to.
    AudioSource(const AudioSource& other);

    Ref<AudioClip> clip;
    bool loop = false;
    // Plays the clip when the component is enabled.
    bool playOnAwake = false;

    float volume() const { return volume_; }
    void setVolume(float volume);
    bool mute() const { return mute_; }
    void setMute(bool mute);

    // Starts the clip from its beginning (nothing without a clip). Returns
    // false when every effect channel is busy. Throws IoError when the
    // output cannot open.
    bool Play();
    void Stop();
    // The clip once more at `volumeScale` times the volume, beside what plays.
    bool PlayOneShot(AudioClip& oneShot, float volumeScale = 1);
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    float effectiveVolume() const { return mute_ ? 0 : volume_; }

    float volume_ = 1;
    bool mute_ = false;
    int channel_ = -1;
    // The clip the channel was started with (the field may change since).
    Ref<AudioClip> playing_;
};

}  // namespace quarnel::platform
