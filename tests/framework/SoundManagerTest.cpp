// Music and effects for scripts, on SDL's dummy driver, following the stored
// sound settings.
#include "framework/SoundManager.h"
#include "platform/SineWave.h"
#include "platform/audio/AudioMixer.h"
#include "platform/config/StoredSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using platform::AudioMixer;
using platform::StoredSettings;

class SoundManagerTest : public ::testing::Test {
protected:
    fs::path dir;
    std::unique_ptr<platform::Engine> engine;
    SoundManager* sounds = nullptr;

    // The sound files and folders exist before the engine and the component are created, and the
    // settings are read again after the data folder has changed.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("quarnel-sound-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "readonly/Resources/sound");
        fs::create_directories(dir / "data");
        for (const char* name : {"theme", "click"}) {
            // Two seconds of sound, long enough for a clip to be still playing when a test asks
            // the mixer about it.
            const auto wav = platform::testing::SineWav(2);
            std::ofstream(dir / "readonly/Resources/sound" / (std::string(name) + ".wav"), std::ios::binary)
                .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        }
        platform::Application::Configure(dir / "readonly", dir / "data");
        // The settings are static, so without this a value of 0 stored by one test could carry
        // over into the next.
        StoredSettings::Reload();
        engine = std::make_unique<platform::Engine>();
        sounds = engine->scene().CreateObject("GameManager").AddComponent<SoundManager>();
    }
    void TearDown() override {
        engine.reset();
        fs::remove_all(dir);
    }

    AudioMixer& mixer() { return AudioMixer::Current(); }
};

TEST_F(SoundManagerTest, ClipsAreBuiltInResourcesCachedByPath) {
    platform::AudioClip* theme = sounds->LoadAudioClip("sound/theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(sounds->LoadAudioClip("sound/theme"), theme);
    // Two seconds at 44100 frames each, so 88200. The path given to the loader is relative to the
    // Resources folder and has no extension.
    EXPECT_EQ(theme->frames(), 2u * 44100);
    EXPECT_EQ(sounds->LoadAudioClip("sound/missing"), nullptr);
}

TEST_F(SoundManagerTest, MusicLoopsWhileAllowedAndStopsWhenNot) {
    EXPECT_TRUE(SoundManager::CanPlayBackSound()) << "allowed by default";
    sounds->PlayBacksound("sound/theme", true);
    EXPECT_TRUE(mixer().musicPlaying());
    // The same call with false stops the music, even though the path names a clip that exists.
    sounds->PlayBacksound("sound/theme", false);
    EXPECT_FALSE(mixer().musicPlaying());

    StoredSettings::SetInt(SoundManager::kBackSoundKey, 0);
    EXPECT_FALSE(SoundManager::CanPlayBackSound());
    // The setting is checked when music is asked for, so changing it takes effect without a new
    // engine or component.
    sounds->PlayBacksound("sound/theme", true);
    EXPECT_FALSE(mixer().musicPlaying()) << "the stored setting turns music off";
    StoredSettings::SetInt(SoundManager::kBackSoundKey, 1);
    // Music is allowed again here, so the silence comes from the clip that cannot be found.
    sounds->PlayBacksound("sound/missing", true);
    EXPECT_FALSE(mixer().musicPlaying());
}

TEST_F(SoundManagerTest, EffectsPlayOnceWhileAllowed) {
    platform::AudioClip* click = sounds->LoadAudioClip("sound/click");
    EXPECT_TRUE(SoundManager::CanPlaySoundEffect());
    sounds->Play(click, {1, 2, 0});
    EXPECT_EQ(mixer().effectsPlaying(), 1);
    // A null clip, which LoadAudioClip returns for an unknown path, is ignored: the count stays at
    // 1 and nothing throws.
    sounds->Play(nullptr, {});
    EXPECT_EQ(mixer().effectsPlaying(), 1);
    // Clears the effect started above, so the 0 at the end can only mean that the next one was
    // refused.
    mixer().StopAll();

    StoredSettings::SetInt(SoundManager::kSoundEffectKey, 0);
    EXPECT_FALSE(SoundManager::CanPlaySoundEffect());
    sounds->Play(click, {});
    EXPECT_EQ(mixer().effectsPlaying(), 0);
}

}  // namespace
}  // namespace quarnel
