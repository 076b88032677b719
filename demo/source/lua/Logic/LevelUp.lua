-- Levels won by walking the town: each stride of the walk has its step
-- sound, and every FRAMES_PER_LEVEL frames of walking the player goes up a
-- level: the bar's "Lv" shows it, and the level-up effect and its sound play
-- over the character.
LevelUp = {}

local FRAMES_PER_STEP = 20
local FRAMES_PER_LEVEL = 120
local EFFECT = 2

local state = nil

local function ShowLevel()
  state.nameText.text = state.account .. "   Lv " .. state.level
end

-- `nameText` is the bar's name, `character` the object the effect follows.
-- The same account coming back to the town (from the menu) keeps its level.
function LevelUp.Start(nameText, account, character)
  local kept = state ~= nil and state.account == account and state or {level = 1, walked = 0}
  state = {nameText = nameText, account = account, character = character, level = kept.level, walked = kept.walked}
  ShowLevel()
end

-- One frame of the town: counts it when the character walked.
function LevelUp.Step(moving)
  if not moving then return end
  state.walked = state.walked + 1
  if state.walked % FRAMES_PER_STEP == 0 then AudioManager.PlayOnce("step") end
  if state.walked % FRAMES_PER_LEVEL ~= 0 then return end
  state.level = state.level + 1
  ShowLevel()
  NeritParticleManager.Play(EFFECT, state.character)
  AudioManager.PlayOnce("levelup")
  Quarnel.Util.Log("Demo: level " .. state.level .. " after " .. state.walked .. " frames of walking")
end
