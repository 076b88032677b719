#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace quarnel::platform::testing {

// `frames` frames of a 440 Hz sine at a quarter of full scale, the same on
// every channel, interleaved.
inline std::vector<std::int16_t> SineSamples(int frames, int channels, int rate) {
    std::vector<std::int16_t> samples;
    for (int frame = 0; frame < frames; ++frame) {
        const double value = std::sin(2 * 3.14159265358979 * 440.0 * frame / rate) * 8192;
        for (int channel = 0; channel < channels; ++channel) samples.push_back(static_cast<std::int16_t>(value));
    }
    return samples;
}

// A 16-bit PCM WAV file of `samples`, its RIFF header written field by field.
inline std::vector<std::uint8_t> WavBytes(const std::vector<std::int16_t>& samples, int channels, int rate) {
    std::vector<std::uint8_t> out;
    auto text = [&](const char* four) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(four[i]));
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    text("RIFF");
    u32(36 + dataSize);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    text("data");
    u32(dataSize);
    for (std::int16_t sample : samples) u16(static_cast<std::uint16_t>(sample));
    return out;
}

// A WAV of `seconds` of the sine in the mixer's own format.
inline std::vector<std::uint8_t> SineWav(double seconds, int channels = 2, int rate = 44100) {
    return WavBytes(SineSamples(static_cast<int>(seconds * rate), channels, rate), channels, rate);
}

}  // namespace quarnel::platform::testing
