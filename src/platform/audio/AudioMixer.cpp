#include "platform/audio/AudioMixer.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <string>

namespace quarnel::platform {
namespace {

constexpr int kMusicChannel = 0;
constexpr int kChunkFrames = 1024;

std::atomic<bool> deviceWanted{false};

int VolumeLevel(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Starts SDL's audio on the driver the hint names and opens the output;
// the cause when it cannot.
std::optional<std::string> OpenOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("cannot start audio: ") + SDL_GetError();
    // No format changes allowed: clips hold exactly this format, and SDL
    // converts for the device.
    if (Mix_OpenAudioDevice(AudioClip::kFrequency, AUDIO_S16SYS, AudioClip::kChannels, kChunkFrames, nullptr, 0) != 0) {
        const std::string cause = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return "cannot open audio output: " + cause;
    }
    return std::nullopt;
}

void UseDummyDriver() { SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE); }

}  // namespace

AudioMixer& AudioMixer::Current() {
    Engine* engine = Engine::Current();
    if (!engine) throw StateError("audio needs a running engine");
    return engine->Service<AudioMixer>();
}

void AudioMixer::SetDeviceWanted(bool wanted) { deviceWanted = wanted; }

AudioMixer::~AudioMixer() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::Open() {
    if (open_) return;
    // An override: a driver named in the environment must not bring a
    // device to a run that wants none. A run that wants one gets the
    // environment's choice or SDL's own again.
    if (deviceWanted) {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    } else {
        UseDummyDriver();
    }
    std::optional<std::string> failure = OpenOutput();
    // A window on a machine without a sound card still plays: silently.
    if (failure && deviceWanted) {
        Log::Warning("Audio: " + *failure + "; playing without sound");
        UseDummyDriver();
        failure = OpenOutput();
    }
    if (failure) throw IoError(*failure);
    Mix_AllocateChannels(1 + kEffectChannels);
    // Effects never take the music channel.
    Mix_ReserveChannels(1);
    open_ = true;
}

Mix_Chunk* AudioMixer::ChunkOf(AudioClip& clip) {
    if (!clip.chunk_) {
        auto* samples = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip.samples_.data()));
        clip.chunk_ = Mix_QuickLoad_RAW(samples, static_cast<Uint32>(clip.samples_.size() * sizeof(std::int16_t)));
        if (!clip.chunk_) throw IoError("cannot play " + clip.name() + ": " + Mix_GetError());
    }
    return clip.chunk_;
}

void AudioMixer::PlayMusic(AudioClip& clip) {
    Open();
    if (Mix_PlayChannel(kMusicChannel, ChunkOf(clip), -1) < 0) {
        throw IoError("cannot play " + clip.name() + ": " + Mix_GetError());
    }
}

void AudioMixer::StopMusic() {
    if (open_) Mix_HaltChannel(kMusicChannel);
}

bool AudioMixer::musicPlaying() const { return open_ && Mix_Playing(kMusicChannel) != 0; }

bool AudioMixer::PlayEffect(AudioClip& clip) { return PlayOnChannel(clip, false, 1) >= 0; }

int AudioMixer::PlayOnChannel(AudioClip& clip, bool loop, float volume) {
    Open();
    const int channel = Mix_PlayChannel(-1, ChunkOf(clip), loop ? -1 : 0);
    // A channel keeps the volume it was last given, so every sound sets its own.
    if (channel >= 0) Mix_Volume(channel, VolumeLevel(volume));
    return channel;
}

bool AudioMixer::ChannelPlays(int channel, const AudioClip& clip) const {
    return open_ && channel > kMusicChannel && channel <= kEffectChannels && clip.chunk_ &&
           Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == clip.chunk_;
}

void AudioMixer::StopChannel(int channel, const AudioClip& clip) {
    if (ChannelPlays(channel, clip)) Mix_HaltChannel(channel);
}

void AudioMixer::SetChannelVolume(int channel, const AudioClip& clip, float volume) {
    if (ChannelPlays(channel, clip)) Mix_Volume(channel, VolumeLevel(volume));
}

int AudioMixer::effectsPlaying() const {
    if (!open_) return 0;
    return Mix_Playing(-1) - (Mix_Playing(kMusicChannel) != 0 ? 1 : 0);
}

void AudioMixer::StopAll() {
    if (open_) Mix_HaltChannel(-1);
}

std::string AudioMixer::driver() const {
    const char* name = open_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

}  // namespace quarnel::platform
