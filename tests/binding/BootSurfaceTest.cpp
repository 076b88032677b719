/*
 * Drives the pool, timer, sound and thread managers from Lua and checks what scripts see against
 * the host's own state. The fixture puts a pool manager and a template object into globals; tests
 * for the other managers add the component to the shared managers object and publish it the same
 * way. Run then executes a chunk that leaves its results in globals, and Eval reads them back as
 * text. Frames advance only when a test calls Step, so timing here is exact and does not follow
 * the clock.
 */
#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "framework/ObjectPoolManager.h"
#include "framework/SoundManager.h"
#include "framework/ThreadManager.h"
#include "framework/TimerManager.h"
#include "platform/SineWave.h"
#include "platform/audio/AudioMixer.h"
#include "platform/config/StoredSettings.h"

#include <fstream>

namespace quarnel::test {
namespace {

// The pool manager and a template object, as the globals `pools` and `template`.
class BootSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        lua_State* L = host->state()->L();
        // Push leaves the value on the Lua stack and lua_setglobal pops it, so each pair has to
        // stay together.
        binding::Push(L, managers->AddComponent<ObjectPoolManager>());
        lua_setglobal(L, "pools");
        binding::Push(L, &engine->scene().CreateObject("Template"));
        lua_setglobal(L, "template");
    }
};

TEST_F(BootSurfaceTest, PoolsAreRealObjectsForScripts) {
    Run("pool = pools:CreatePool('Coin', template)");
    EXPECT_EQ(Eval("pool.poolName"), "Coin");
    EXPECT_EQ(Eval("pools:GetPool('Coin').poolName"), "Coin");
    EXPECT_EQ(Eval("pools:GetPool('Gem')"), "nil");
    // An object carries the plain pool name while it is out and is active; on return it is renamed
    // Coin_Pool_1 and deactivated.
    Run("a = pool:NextAvailableObject(); assert(a.name == 'Coin' and a.activeSelf)");
    Run("pool:ReturnObjectToPool(a); assert(a.name == 'Coin_Pool_1' and not a.activeSelf)");
    // Getting the very same object back shows that the manager and the pool draw on one stack.
    Run("assert(pools:Get('Coin') == a, 'the manager hands out what the pool took back')");
    // The method is passed to pcall with its object as an explicit first argument, and select(2,
    // ...) picks the error message out of the results.
    EXPECT_NE(Eval("select(2, pcall(pools.CreatePool, pools, 'Gem', nil))").find("template object expected"),
              std::string::npos);
    EXPECT_NE(Eval("select(2, pcall(pool.ReturnObjectToPool, pool, nil))").find("pooled object expected"),
              std::string::npos);
    EXPECT_EQ(Eval("pcall(function() return Quarnel.ObjectPool.New() end)"), "false") << "pools come from the manager only";
}

TEST_F(BootSurfaceTest, AKeptPoolOutlivesItsDestructionSafely) {
    // Creating a second pool under the same name replaces the first in the manager, while the
    // script still holds the old one.
    Run("replaced = pools:CreatePool('Coin', template)");
    Run("pool = pools:CreatePool('Coin', template)");
    EXPECT_EQ(Eval("replaced:NextAvailableObject().name"), "Coin") << "a replaced pool still works for its holder";
    // Taking and returning one object makes sure the pool has something stacked when it is
    // destroyed.
    Run("pool:ReturnObjectToPool(pool:NextAvailableObject())");
    Run("pools:DestroyPool('Coin')");
    engine->Step(0.016f);
    EXPECT_EQ(Eval("pools:GetPool('Coin')"), "nil");
    EXPECT_EQ(Eval("pool:NextAvailableObject()"), "nil") << "template and stacked objects are gone";
    // The script's handle is still valid after the manager destroyed the pool, so destroying it
    // once more has to be harmless.
    Run("pool:Destroy()");
}

TEST_F(BootSurfaceTest, ScriptTimersTickAndPause) {
    binding::Push(host->state()->L(), managers->AddComponent<TimerManager>());
    lua_setglobal(host->state()->L(), "timers");
    Run("count = 0; info = Quarnel.TimerInfo.New(function() count = count + 1 end)");
    Run("timers:AddTimerEvent(info); timers:StartTimer(0.5)");
    // Four steps of 0.25 make one second, so an interval of 0.5 fires twice.
    for (int i = 0; i < 4; ++i) engine->Step(0.25f);
    EXPECT_EQ(Eval("count"), "2");
    EXPECT_EQ(Eval("info.tick"), "2");
    // Stopping marks only this event; another full second adds nothing to count, and the manager
    // keeps its interval.
    Run("timers:StopTimerEvent(info); assert(info.stop)");
    for (int i = 0; i < 4; ++i) engine->Step(0.25f);
    EXPECT_EQ(Eval("count"), "2");
    EXPECT_EQ(Eval("timers.Interval"), "0.5");
}

TEST_F(BootSurfaceTest, ScriptsPlayMusicAndEffectsThroughTheSoundManager) {
    const auto wav = platform::testing::SineWav(1);
    // Scripts name the clip sound/theme, relative to Resources and without the extension.
    std::filesystem::create_directories(root / "readonly/Resources/sound");
    std::ofstream(root / "readonly/Resources/sound/theme.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    // Settings are read afresh before the manager is added, so values an earlier test left in
    // memory do not decide the two checks below.
    platform::StoredSettings::Reload();
    binding::Push(host->state()->L(), managers->AddComponent<SoundManager>());
    lua_setglobal(host->state()->L(), "sounds");
    EXPECT_EQ(Eval("Quarnel.SoundManager.CanPlayBackSound() and Quarnel.SoundManager.CanPlaySoundEffect()"), "true");
    // The flag starts the track when true and stops it when false, as the later call shows.
    Run("sounds:PlayBacksound('sound/theme', true)");
    EXPECT_TRUE(platform::AudioMixer::Current().musicPlaying());
    Run("sounds:Play(sounds:LoadAudioClip('sound/theme'), {x = 1, y = 2, z = 0})");
    // Effects are counted apart from the music, which is still playing at this point.
    EXPECT_EQ(platform::AudioMixer::Current().effectsPlaying(), 1);
    EXPECT_EQ(Eval("sounds:LoadAudioClip('sound/none')"), "nil");
    Run("sounds:PlayBacksound('sound/theme', false)");
    EXPECT_FALSE(platform::AudioMixer::Current().musicPlaying());

    // The host makes none, so a game's scripts add their own where they want it.
    Run("made = GameObject.Find('GameManager'):AddComponent('SoundManager'); made:PlayBacksound('sound/theme', true)");
    // The music was stopped just above, so it can only be playing because of the component the
    // script added.
    EXPECT_TRUE(platform::AudioMixer::Current().musicPlaying());
    EXPECT_EQ(Eval("made.gameObject.name"), "GameManager");
}

TEST_F(BootSurfaceTest, AThreadEventFromAScriptIsCheckedBeforeItStarts) {
    binding::Push(host->state()->L(), managers->AddComponent<ThreadManager>());
    lua_setglobal(host->state()->L(), "threads");
    // The second parameter climbs out of the data directory with its leading dots, so AddEvent
    // raises the error in the calling script instead of starting the download.
    Run("event = Quarnel.ThreadEvent.New(); event.Key = 'UpdateDownload'; event.evParams = {'https://127.0.0.1:1/a', '../a'}");
    EXPECT_NE(Eval("select(2, pcall(threads.AddEvent, threads, event, function() end))").find("inside the data directory"),
              std::string::npos);
    EXPECT_EQ(Eval("#event.evParams"), "2");
}

}  // namespace
}  // namespace quarnel::test
