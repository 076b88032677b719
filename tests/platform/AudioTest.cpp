// Audio clips decoded from WAV and OGG files, loaded from archives and the
// built-in resources, and played on SDL's dummy driver.
#include "platform/OggBytes.h"
#include "platform/SineWave.h"
#include "platform/assets/AssetArchive.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFileDecoder.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Error.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "publish/AssetArchiveWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace quarnel::platform {
namespace {

namespace fs = std::filesystem;
using testing::SineSamples;
using testing::SineWav;
using Bytes = std::vector<std::uint8_t>;

// Creates the parent folders first, because an ofstream does not make missing directories.
void WriteBytes(const fs::path& file, const Bytes& bytes) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // next statement can already read the whole file.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Waits (in real time: the mixer plays on its own thread) until `done`
// holds; false when it never did within a generous bound.
bool WaitFor(const std::function<bool()>& done) {
    // Polls up to 500 times with 10 ms between, so it gives up after about five seconds at the
    // earliest.
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more look after the last sleep, so a condition that came true during it still counts.
    return done();
}

// The input already has the mixer's rate and channel count, so nothing is resampled or mixed and
// the samples can be compared for equality. A frame is one sample per channel: 882 values make 441
// frames, and 441 / 44100 gives 0.01 s.
TEST(AudioDecodeTest, AWavInTheMixerFormatKeepsItsSamplesExactly) {
    const std::vector<std::int16_t> samples = SineSamples(441, 2, 44100);
    const auto clip = AudioFileDecoder::Decode("tone", testing::WavBytes(samples, 2, 44100));
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_EQ(clip->samples(), samples);
    EXPECT_EQ(clip->frames(), 441u);
    EXPECT_DOUBLE_EQ(clip->lengthSeconds(), 0.01);
}

TEST(AudioDecodeTest, OtherLayoutsAreConvertedToStereoAtTheMixerRate) {
    struct Case {
        const char* what;
        Bytes file;
    };
    // Each file lasts half a second in its own layout, for example 11025 frames at 22050 Hz, so
    // each clip should come out near 22050 frames at 44100 Hz.
    const Case cases[] = {
        {"mono WAV at 22050 Hz", SineWav(0.5, 1, 22050)},
        {"mono OGG at 22050 Hz", testing::OggBytes(SineSamples(11025, 1, 22050), 1, 22050)},
        {"stereo OGG at 44100 Hz", testing::OggBytes(SineSamples(22050, 2, 44100), 2, 44100)},
    };
    for (const Case& c : cases) {
        const auto clip = AudioFileDecoder::Decode("tone", c.file);
        // Resampling and the encoder's edges may move the end by a few frames.
        EXPECT_NEAR(static_cast<double>(clip->frames()), 22050, 64) << c.what;
        const auto& s = clip->samples();
        bool channelsAgree = true;
        std::int16_t peak = 0;
        // Samples are interleaved left, right, so the loop goes in steps of two. Writing the bound
        // as i + 1 < size keeps it correct for an empty clip, where size - 1 would wrap around.
        // The subtraction is done in int, so it cannot overflow 16 bits.
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            channelsAgree = channelsAgree && std::abs(s[i] - s[i + 1]) <= 2;
            peak = std::max<std::int16_t>(peak, s[i]);
        }
        // Checked once per file from the gathered flag, so one bad clip gives one failure and not
        // thousands.
        EXPECT_TRUE(channelsAgree) << c.what << ": one source channel feeds both";
        // The sine peaks at 8192; lossy coding keeps it near that.
        EXPECT_NEAR(peak, 8192, 600) << c.what;
    }
}

TEST(AudioDecodeTest, FilesThatHoldNoReadableSoundFailWithAFormatError) {
    const Bytes wav = SineWav(0.1);
    const Bytes ogg = testing::OggBytes(SineSamples(4410, 2, 44100), 2, 44100);
    Bytes noise(4000);
    // A fixed pattern instead of random bytes keeps the test repeatable. It starts with 11, 48,
    // 85, which matches neither the RIFF nor the OggS signature.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 37 + 11);
    Bytes oggHeaderOnly(ogg.begin(), ogg.begin() + 40);
    Bytes wavCutInItsHeader(wav.begin(), wav.begin() + 30);
    Bytes oggDamaged = ogg;
    // The first 200 bytes stay intact, so the file still begins as an OGG and the failure has to
    // come from what follows. XOR with a nonzero mask changes every byte it touches.
    for (std::size_t i = 200; i < oggDamaged.size(); ++i) oggDamaged[i] ^= 0x5A;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The last case is well formed and fails only for its length, one second over the limit: 601 *
    // 8000 * 2 bytes is about 9.6 MB on disk, and 601 * 44100 * 4 bytes is about 106 MB as 16-bit
    // stereo.
    const Case cases[] = {
        {"empty", {}},
        {"noise", noise},
        {"a WAV cut inside its header", wavCutInItsHeader},
        {"a WAV without samples", testing::WavBytes({}, 2, 44100)},
        {"an OGG cut after its first page header", oggHeaderOnly},
        {"an OGG with scrambled pages", oggDamaged},
        // 9.6 MB on disk, 106 MB once decoded.
        {"a WAV of 601 s at 8000 Hz mono", SineWav(AudioFileDecoder::kMaxSeconds + 1, 1, 8000)},
    };
    // A try block is used in place of EXPECT_THROW because the message is checked too: it must
    // name the clip. An exception of another type leaves the loop and fails the test.
    for (const Case& c : cases) {
        try {
            AudioFileDecoder::Decode("broken", c.bytes);
            ADD_FAILURE() << c.what << " decoded";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("broken"), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// A fresh read-only and data folder per test and an engine with its mixer.
class AudioPlayTest : public ::testing::Test {
protected:
    // Root of everything the test writes; "readonly" and "data" below it are the two folders given
    // to Application::Configure.
    fs::path dir;
    // Made in SetUp after the folders are configured. Tests may reset or replace it themselves.
    std::unique_ptr<Engine> engine;

    // The process id and test name keep parallel runs apart, and remove_all clears what an earlier
    // process with the same id may have left. Configure runs before the Engine is built, so the
    // engine finds its paths in place.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("quarnel-audio-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "readonly/Resources");
        fs::create_directories(dir / "data");
        Application::Configure(dir / "readonly", dir / "data");
        engine = std::make_unique<Engine>();
    }
    // The engine goes first, so it is no longer running when its folders are deleted. Resetting it
    // again is harmless after a test that already did so.
    void TearDown() override {
        engine.reset();
        fs::remove_all(dir);
    }

    // Looked up on each call and not kept as a reference, because a test may replace the engine
    // and with it the mixer.
    AudioMixer& mixer() { return AudioMixer::Current(); }
};

TEST_F(AudioPlayTest, AClipFromAnArchivePlaysOnTheDummyDriverAndEnds) {
    WriteBytes(dir / "source/sfx/click.wav", SineWav(0.05));
    // The entry is stored under "sfx/click.wav" but loaded below as "click", without folder or
    // extension.
    WriteBytes(dir / "data/sound.bndl", publish::AssetArchiveWriter::Write({{"sfx/click.wav", dir / "source/sfx/click.wav"}}));
    auto archive = AssetArchive::LoadFromFile(dir / "data/sound.bndl");
    // The cast gives null both for a missing asset and for one of another type, so the single
    // assertion covers both. The length follows from 0.05 s * 44100 = 2205 frames.
    auto* clip = dynamic_cast<AudioClip*>(archive->LoadAsset("click"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames(), 2205u);

    EXPECT_EQ(mixer().driver(), "") << "nothing opens before the first sound";
    ASSERT_TRUE(mixer().PlayEffect(*clip));
    EXPECT_EQ(mixer().driver(), "dummy");
    // The clip lasts only 50 ms, so the count is read right after the start.
    EXPECT_EQ(mixer().effectsPlaying(), 1);
    EXPECT_TRUE(WaitFor([&] { return mixer().effectsPlaying() == 0; })) << "a one-shot effect ends";
    EXPECT_FALSE(mixer().musicPlaying());
}

// The 50 ms clip plays as music and as an effect at once. The pause of 200 ms is four times its
// length, so music that is still playing afterwards must have looped.
TEST_F(AudioPlayTest, MusicLoopsOnItsOwnChannelWhileEffectsComeAndGo) {
    auto clip = AudioFileDecoder::Decode("beat", SineWav(0.05));
    mixer().PlayMusic(*clip);
    ASSERT_TRUE(mixer().PlayEffect(*clip));
    EXPECT_EQ(mixer().effectsPlaying(), 1) << "the music channel is not counted as an effect";
    ASSERT_TRUE(WaitFor([&] { return mixer().effectsPlaying() == 0; }));
    // The same clip ended as an effect; as music it starts over, again and again.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(mixer().musicPlaying());
    auto other = AudioFileDecoder::Decode("theme", SineWav(0.05));
    mixer().PlayMusic(*other);
    EXPECT_TRUE(mixer().musicPlaying()) << "new music replaces the old on the one channel";
    mixer().StopMusic();
    EXPECT_FALSE(mixer().musicPlaying());
}

TEST_F(AudioPlayTest, EffectsShareAFixedSetOfChannelsAndStopWithTheirClip) {
    // Five seconds is long enough that no effect ends by itself while the channels are being
    // filled.
    auto longClip = AudioFileDecoder::Decode("long", SineWav(5));
    for (int i = 0; i < AudioMixer::kEffectChannels; ++i) ASSERT_TRUE(mixer().PlayEffect(*longClip)) << i;
    // With all channels taken the call returns false; it neither waits nor cuts off a sound that
    // is playing.
    EXPECT_FALSE(mixer().PlayEffect(*longClip)) << "every effect channel is busy";
    EXPECT_EQ(mixer().effectsPlaying(), AudioMixer::kEffectChannels);
    mixer().PlayMusic(*longClip);
    EXPECT_TRUE(mixer().musicPlaying()) << "music has a channel of its own";
    // Destroying the clip silences the effect channels and the music at once, which is why the
    // checks below need no WaitFor.
    longClip.reset();
    EXPECT_EQ(mixer().effectsPlaying(), 0) << "a destroyed clip plays no more";
    EXPECT_FALSE(mixer().musicPlaying());
}

// SDL's disk driver stands in for a device: it writes the sound to a file.
TEST_F(AudioPlayTest, TheDummyDriverOverridesTheEnvironmentUntilADeviceIsWanted) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", (dir / "heard.raw").c_str(), 1);
    auto clip = AudioFileDecoder::Decode("tone", SineWav(0.05));
    ASSERT_TRUE(mixer().PlayEffect(*clip));
    EXPECT_EQ(mixer().driver(), "dummy");
    clip.reset();
    // The driver is chosen when the first sound opens it, so trying another one takes a new
    // engine. The clip is released before the engine here and at the end of the test.
    engine.reset();
    engine = std::make_unique<Engine>();
    // Has to come before the first PlayEffect of the new engine, which opens the driver.
    AudioMixer::SetDeviceWanted(true);
    clip = AudioFileDecoder::Decode("tone", SineWav(0.05));
    EXPECT_TRUE(mixer().PlayEffect(*clip));
    EXPECT_EQ(mixer().driver(), "disk");
    clip.reset();
    engine.reset();
    // The flag is static and outlives the engine, so it is put back for the tests that follow,
    // like the environment variables.
    AudioMixer::SetDeviceWanted(false);
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_TRUE(fs::exists(dir / "heard.raw"));
}

// A window run on a machine whose device cannot open still plays, silently.
TEST_F(AudioPlayTest, AWantedDeviceThatCannotOpenFallsBackToTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Set before the first sound, so that the mixer tries the unusable driver named in the
    // environment before it falls back.
    AudioMixer::SetDeviceWanted(true);
    auto clip = AudioFileDecoder::Decode("tone", SineWav(0.05));
    EXPECT_TRUE(mixer().PlayEffect(*clip));
    EXPECT_EQ(mixer().driver(), "dummy");
    clip.reset();
    engine.reset();
    AudioMixer::SetDeviceWanted(false);
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioPlayTest, ABuiltInSoundLoadsAsAClipAndABrokenOneAsNothing) {
    WriteBytes(dir / "readonly/Resources/sound/click.wav", SineWav(0.02));
    // Starts with the OggS signature but ends three bytes later, so it looks like an OGG and fails
    // in decoding. Load reports that as null and lets no exception through.
    WriteBytes(dir / "readonly/Resources/sound/broken.ogg", Bytes{'O', 'g', 'g', 'S', 1, 2, 3});
    auto* clip = Resources::Load<AudioClip>("sound/click");
    ASSERT_NE(clip, nullptr);
    // 0.02 s * 44100 = 882 frames.
    EXPECT_EQ(clip->frames(), 882u);
    EXPECT_EQ(Resources::Load<AudioClip>("sound/broken"), nullptr);
}

}  // namespace
}  // namespace quarnel::platform
