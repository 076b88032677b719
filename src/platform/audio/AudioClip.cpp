#include "platform/audio/AudioClip.h"

#include <SDL_mixer.h>

namespace quarnel::platform {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples)
    : Object(std::move(name)), samples_(std::move(samples)) {}

AudioClip::~AudioClip() {
    // Halts the channels playing it; the samples themselves are ours.
    if (chunk_) Mix_FreeChunk(chunk_);
}

}  // namespace quarnel::platform
