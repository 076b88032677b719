-- The demo's sounds. Effects are clips of the "demo_audio" archive, loaded
-- once; the music is the app's built-in clip "audio/music", which the sound
-- manager loops. The sound manager keeps the player's two stored switches
-- (music, effects); every clip asked for is logged, played or not, so a run's
-- log shows what it sounded like. The host's buttons call PlayOnce with their
-- click sound.
AudioManager = {}

local MUSIC = "audio/music"
local manager = nil
local clips = {}

local function Manager()
  if manager == nil then
    manager = GameObject.Find("GameManager"):AddComponent("SoundManager")
  end
  return manager
end

function AudioManager.PlayMusic()
  if not Quarnel.SoundManager.CanPlayBackSound() then
    Quarnel.Util.Log("Demo: music off by the player's setting")
  else
    Quarnel.Util.Log("Demo: music " .. MUSIC)
  end
  Manager():PlayBacksound(MUSIC, true)
end

local function Play(clip, name)
  if not Quarnel.SoundManager.CanPlaySoundEffect() then
    Quarnel.Util.Log("Demo: sound " .. name .. " muted by the player's setting")
    return
  end
  Manager():Play(clip, {x = 0, y = 0, z = 0})
  Quarnel.Util.Log("Demo: sound " .. name)
end

-- Plays the effect `name` once (the second argument, a delay in the host's
-- call, is not used: the demo's effects play at once).
function AudioManager.PlayOnce(name, _)
  if clips[name] ~= nil then
    Play(clips[name], name)
    return
  end
  NeritResourceManager.LoadAudio(name, function(clip)
    clips[name] = clip
    Play(clip, name)
  end)
end
