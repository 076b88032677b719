#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"

#include <string>

namespace quarnel::platform {

// The engine's sound output through SDL_mixer: one music channel that loops
// its clip, and channels for one-shot effects. The output opens on the first
// sound. Unless a device is wanted (window runs ask for one), SDL's dummy
// driver takes the sound, so headless runs and tests need no sound card; a
// wanted device that cannot open is logged and the dummy driver takes over.
// Main thread only.
class AudioMixer final : public EngineService {
public:
    static constexpr int kEffectChannels = 15;

    explicit AudioMixer(Engine&) {}
    ~AudioMixer() override;

    // The current engine's mixer. Throws StateError without an engine.
    static AudioMixer& Current();
    // Takes effect when an output next opens.
    static void SetDeviceWanted(bool wanted);

    // Loops `clip` on the music channel, replacing what played there.
    // Throws IoError when the output cannot open.
    void PlayMusic(AudioClip& clip);
    void StopMusic();
    bool musicPlaying() const;
    // Plays `clip` once on a free effect channel; false when all are busy.
    // Throws IoError when the output cannot open.
    bool PlayEffect(AudioClip& clip);
    int effectsPlaying() const;
    void StopAll();

    // A sound of its own on a free effect channel, looping or once, at a
    // volume of 0..1: the channel it plays on, or -1 when all are busy.
    // Throws IoError when the output cannot open.
    int PlayOnChannel(AudioClip& clip, bool loop, float volume);
    // Whether `channel` still plays `clip` (a finished channel may since
    // play another sound).
    bool ChannelPlays(int channel, const AudioClip& clip) const;
    // Stops `channel` if it still plays `clip`.
    void StopChannel(int channel, const AudioClip& clip);
    void SetChannelVolume(int channel, const AudioClip& clip, float volume);

    // The SDL audio driver in use ("dummy" without a device); empty until open.
    std::string driver() const;

private:
    void Open();
    static Mix_Chunk* ChunkOf(AudioClip& clip);

    bool open_ = false;
};

}  // namespace quarnel::platform
