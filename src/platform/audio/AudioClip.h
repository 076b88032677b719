#pragma once

#include "platform/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace quarnel::platform {

// A sound held whole in the mixer's sample format (signed 16-bit,
// interleaved stereo at 44,100 Hz), whatever its file held, so it plays
// without converting and stays valid across mixer re-opens.
class AudioClip final : public Object {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;

    // `samples` are interleaved stereo frames.
    AudioClip(std::string name, std::vector<std::int16_t> samples);
    // Stops every channel still playing the clip.
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::vector<std::int16_t>& samples() const { return samples_; }
    std::size_t frames() const { return samples_.size() / kChannels; }
    double lengthSeconds() const { return static_cast<double>(frames()) / kFrequency; }

private:
    friend class AudioMixer;
    std::vector<std::int16_t> samples_;
    // The mixer's view of the samples, made on first play (main thread).
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace quarnel::platform
