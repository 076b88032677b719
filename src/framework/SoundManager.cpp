/*
 * Plays music and effects through the current mixer after checking the stored settings, which are
 * read again on each call, so a change takes effect with the next one. Music is given by path and
 * goes through the clip cache; effects arrive as clips that are already loaded.
 */
#include "framework/SoundManager.h"

#include "platform/assets/Resources.h"
#include "platform/audio/AudioMixer.h"
#include "platform/config/StoredSettings.h"
#include "platform/core/Log.h"

namespace quarnel {

platform::AudioClip* SoundManager::LoadAudioClip(const std::string& path) {
    // An empty handle, from a missing or since destroyed clip, counts as not cached, so the load
    // is tried again.
    if (platform::AudioClip* cached = clips_[path].get()) return cached;
    platform::AudioClip* clip = platform::Resources::Load<platform::AudioClip>(path);
    clips_[path] = clip;
    return clip;
}

bool SoundManager::CanPlayBackSound() { return platform::StoredSettings::GetInt(kBackSoundKey, 1) == 1; }

bool SoundManager::CanPlaySoundEffect() { return platform::StoredSettings::GetInt(kSoundEffectKey, 1) == 1; }

void SoundManager::PlayBacksound(const std::string& path, bool canPlay) {
    platform::AudioMixer& mixer = platform::AudioMixer::Current();
    if (!canPlay || !CanPlayBackSound()) {
        mixer.StopMusic();
        return;
    }
    platform::AudioClip* clip = LoadAudioClip(path);
    if (!clip) {
        platform::Log::Warning("SoundManager: no audio clip " + path);
        // A missing clip leaves the music that is already playing alone.
        return;
    }
    mixer.PlayMusic(*clip);
}

void SoundManager::Play(platform::AudioClip* clip, platform::Vector3) {
    if (!clip || !CanPlaySoundEffect()) return;
    platform::AudioMixer::Current().PlayEffect(*clip);
}

}  // namespace quarnel
