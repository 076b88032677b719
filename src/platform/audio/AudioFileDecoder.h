#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quarnel::platform {

// Decodes an OGG Vorbis or a WAV file, told by its leading bytes, into a
// clip in the mixer's sample format. Safe on any thread: no audio device is
// needed.
class AudioFileDecoder {
public:
    // No longer sound is decoded: its samples could take memory without bound.
    static constexpr int kMaxSeconds = 600;

    // Throws FormatError naming `name` when the bytes are neither, are cut
    // short, hold no sound or last longer than kMaxSeconds.
    static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes);
};

}  // namespace quarnel::platform
