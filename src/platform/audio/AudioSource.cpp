/*
 * Keeps a scene object's sound tied to the mixer channel it was started on. Play stores the
 * channel and the clip together, and later calls hand both back to the mixer, which acts only if
 * that channel still plays that clip. Enabling may start the sound, and disabling stops it.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioMixer.h"
#include "platform/scene/JsonFields.h"

#include <algorithm>

namespace quarnel::platform {
namespace {

// The mixer a playing source plays through: none once its engine is going
// away (sources stop as the scene is cleared, after the engine's services).
AudioMixer* PlayingMixer() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindService<AudioMixer>() : nullptr;
}

}  // namespace

// channel_ and playing_ keep their defaults, so a copy cannot stop or change the original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf(other), clip(other.clip), loop(other.loop), playOnAwake(other.playOnAwake), volume_(other.volume_),
      mute_(other.mute_) {}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioMixer* mixer = PlayingMixer();
    if (AudioClip* playing = playing_.get(); playing && mixer) mixer->SetChannelVolume(channel_, *playing, effectiveVolume());
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    // Passes the unchanged volume through setVolume, which sends the effective volume to a running
    // sound.
    setVolume(volume_);
}

bool AudioSource::Play() {
    // Stopping comes first because channel_ is overwritten below, after which the old sound could
    // no longer be reached.
    Stop();
    AudioClip* sound = clip.get();
    if (!sound) return false;
    channel_ = AudioMixer::Current().PlayOnChannel(*sound, loop, effectiveVolume());
    playing_ = channel_ >= 0 ? sound : nullptr;
    return channel_ >= 0;
}

void AudioSource::Stop() {
    if (AudioClip* playing = playing_.get(); AudioMixer* mixer = playing ? PlayingMixer() : nullptr) {
        mixer->StopChannel(channel_, *playing);
    }
    playing_ = nullptr;
    channel_ = -1;
}

bool AudioSource::PlayOneShot(AudioClip& oneShot, float volumeScale) {
    // The channel is not stored, so Stop and later volume changes do not reach this sound. At
    // volume 0.5 and scale 0.5 it plays at 0.25, and muted at 0.
    return AudioMixer::Current().PlayOnChannel(oneShot, false, effectiveVolume() * volumeScale) >= 0;
}

bool AudioSource::isPlaying() const {
    const AudioClip* playing = playing_.get();
    const AudioMixer* mixer = playing ? PlayingMixer() : nullptr;
    return mixer && mixer->ChannelPlays(channel_, *playing);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "loop", loop);
    ReadField(fields, "playOnAwake", playOnAwake);
    ReadField(fields, "volume", volume_);
    ReadField(fields, "mute", mute_);
    // The field is read straight into volume_ without setVolume, so the range is restored here:
    // 1.5 becomes 1.
    volume_ = std::clamp(volume_, 0.0f, 1.0f);
}

void AudioSource::WriteFields(nlohmann::json& fields) const {
    fields["loop"] = loop;
    fields["playOnAwake"] = playOnAwake;
    fields["volume"] = volume_;
    fields["mute"] = mute_;
}

}  // namespace quarnel::platform
