/*
 * Turns a sound file held wholly in memory into a clip. Decode picks DecodeOgg or DecodeWav by the
 * leading bytes; either one unpacks the samples in the file's own layout and passes them to
 * ToClipFormat, which has SDL convert sample type, channels and rate together. MaxSampleBytes
 * expresses the length limit in bytes of the source layout: for OGG it is applied while the data
 * grows, for WAV once SDL has loaded it.
 */
#include "platform/audio/AudioFileDecoder.h"

#include "platform/core/Error.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

namespace quarnel::platform {
namespace {

constexpr std::string_view kOggMagic = "OggS";

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
    // The size test comes first so that memcmp never reads past a file shorter than the magic.
    return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

// How many bytes of samples in that layout hold the longest clip decoded.
std::size_t MaxSampleBytes(const std::string& name, SDL_AudioFormat format, int channels, long rate) {
    // Must precede the casts below: a negative value would wrap to a huge limit, and a zero would
    // make the limit 0.
    if (channels <= 0 || rate <= 0) throw FormatError(name + " declares no channels or no sample rate");
    // For 16-bit stereo at 44100 Hz this is 600 * 44100 * 2 * 2 = 105,840,000 bytes.
    return static_cast<std::size_t>(AudioFileDecoder::kMaxSeconds) * static_cast<std::size_t>(rate) *
           static_cast<std::size_t>(channels) * (SDL_AUDIO_BITSIZE(format) / 8);
}

[[noreturn]] void TooLong(const std::string& name) {
    throw FormatError(name + " is longer than " + std::to_string(AudioFileDecoder::kMaxSeconds) + " s");
}

// Interleaved samples of any layout SDL knows, in the clip's format. The
// whole buffer is converted in one pass, so the resampler keeps its tail.
std::vector<std::int16_t> ToClipFormat(const std::string& name, SDL_AudioFormat format, int channels, int rate,
                                       std::span<const std::uint8_t> samples) {
    if (samples.size() > MaxSampleBytes(name, format, channels, rate)) TooLong(name);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, AudioClip::kChannels,
                          AudioClip::kFrequency) < 0) {
        throw FormatError(name + ": unsupported sample layout: " + SDL_GetError());
    }
    // SDL counts buffer bytes in an int, so the input times len_mult has to fit one. With a
    // len_mult of 4 the input may hold at most 536,870,911 bytes.
    if (samples.size() > static_cast<std::size_t>(INT_MAX / std::max(cvt.len_mult, 1))) {
        throw FormatError(name + " is too long a sound");
    }
    // SDL converts in place and may need len_mult times the input size on the way, so the buffer
    // has that room from the start.
    std::vector<std::uint8_t> buffer(samples.size() * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::copy(samples.begin(), samples.end(), buffer.begin());
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(samples.size());
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        throw FormatError(name + ": cannot convert its samples: " + SDL_GetError());
    }
    // len_cvt is set only by a conversion. When none is needed, the buffer still holds the input
    // as it was copied.
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : samples.size();
    constexpr std::size_t kFrameBytes = AudioClip::kChannels * sizeof(std::int16_t);
    // Dividing first drops an incomplete last frame. With two channels a frame is 4 bytes, so 10
    // bytes give 2 frames, or 4 samples.
    std::vector<std::int16_t> converted(bytes / kFrameBytes * AudioClip::kChannels);
    if (!converted.empty()) std::memcpy(converted.data(), buffer.data(), converted.size() * sizeof(std::int16_t));
    return converted;
}

std::vector<std::int16_t> DecodeWav(const std::string& name, std::span<const std::uint8_t> bytes) {
    // SDL takes the size as an int, hence the cap at INT_MAX.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX)));
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 hands the source to SDL, which closes it on failure too, so it is not freed here.
    if (!source || !SDL_LoadWAV_RW(source, 1, &spec, &buffer, &length)) {
        throw FormatError(name + " is not a readable WAV or OGG file: " + SDL_GetError());
    }
    // The buffer is SDL's and must go back through SDL_FreeWAV, also when ToClipFormat throws.
    std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, &SDL_FreeWAV);
    return ToClipFormat(name, spec.format, spec.channels, spec.freq, {buffer, length});
}

// Vorbis reads its input through these, over the file's bytes in memory.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    // Stays within 0 and bytes.size(): reads are cut to what is left and seeks outside are
    // refused. ReadMemory's subtraction relies on this.
    std::size_t at = 0;
};

std::size_t ReadMemory(void* target, std::size_t size, std::size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    // Only whole items are read, as with fread: with 10 bytes left, a request for 5 items of 4
    // bytes copies 8 bytes and returns 2. At the end it returns 0.
    const std::size_t items = std::min(count, (file->bytes.size() - file->at) / size);
    std::memcpy(target, file->bytes.data() + file->at, items * size);
    file->at += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(file->at)
                                                  : static_cast<ogg_int64_t>(file->bytes.size());
    const ogg_int64_t position = base + offset;
    // The position just past the last byte is allowed, since Vorbis seeks to the end to learn the
    // length. In a file of 100 bytes, SEEK_END with -20 gives 80.
    if (position < 0 || position > static_cast<ogg_int64_t>(file->bytes.size())) return -1;
    file->at = static_cast<std::size_t>(position);
    return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }

std::vector<std::int16_t> DecodeOgg(const std::string& name, std::span<const std::uint8_t> bytes) {
    MemoryFile memory{bytes};
    OggVorbis_File file;
    // There is no close callback because the bytes belong to the caller.
    const ov_callbacks callbacks{&ReadMemory, &SeekMemory, nullptr, &TellMemory};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) {
        throw FormatError(name + " is not a readable OGG Vorbis file");
    }
    // Made only after a successful open, as a failed one leaves nothing to clear. It is declared
    // after memory and file, so it is destroyed before them.
    std::unique_ptr<OggVorbis_File, decltype(&ov_clear)> owned(&file, &ov_clear);
    const vorbis_info* info = ov_info(&file, -1);
    const int channels = info->channels;
    const long rate = info->rate;
    // Checked while decoding: a long silence packs into very few bytes.
    const std::size_t maxBytes = MaxSampleBytes(name, AUDIO_S16LSB, channels, rate);
    std::vector<std::uint8_t> decoded;
    char buffer[4096];
    int section = 0;
    for (;;) {
        // The arguments ask for little-endian, 16-bit, signed samples, which is the AUDIO_S16LSB
        // named to MaxSampleBytes and ToClipFormat.
        const long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == 0) break;
        // A hole is a gap in the data that Vorbis can read on from, so decoding continues with
        // what follows.
        if (got == OV_HOLE) continue;
        if (got < 0) throw FormatError(name + " holds a damaged OGG Vorbis stream");
        const vorbis_info* now = ov_info(&file, section);
        // Chained streams may each declare their own layout, but the collected samples are
        // converted as one block with a single layout.
        if (now->channels != channels || now->rate != rate) {
            throw FormatError(name + " changes its sample layout midway");
        }
        decoded.insert(decoded.end(), buffer, buffer + got);
        // Tested after every block, so the data exceeds the limit by at most one buffer of 4096
        // bytes before decoding stops.
        if (decoded.size() > maxBytes) TooLong(name);
    }
    return ToClipFormat(name, AUDIO_S16LSB, channels, static_cast<int>(rate), decoded);
}

}  // namespace

std::shared_ptr<AudioClip> AudioFileDecoder::Decode(std::string name, std::span<const std::uint8_t> bytes) {
    // Whatever lacks the OGG magic is tried as WAV, so a file of another kind fails there.
    std::vector<std::int16_t> samples = StartsWith(bytes, kOggMagic) ? DecodeOgg(name, bytes) : DecodeWav(name, bytes);
    if (samples.empty()) throw FormatError(name + " holds no sound");
    return std::make_shared<AudioClip>(std::move(name), std::move(samples));
}

}  // namespace quarnel::platform
