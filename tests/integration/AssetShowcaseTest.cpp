// The built client boots a published tree from the tool's HTTPS server; its
// script then loads a prefab, the "Atlas" asset and a particle effect from
// the archives through the asset request queue, puts an atlas sprite on one
// of the prefab's images and plays the effect on another. The screenshot
// shows all three.
#include "integration/ScreenProbe.h"
#include "integration/ServedClient.h"
#include "platform/PngBytes.h"
#include "platform_ui/GoldenImage.h"

#include <gtest/gtest.h>

namespace quarnel::integration {
namespace {

using namespace publish::testing;

const fs::path kGolden = fs::path(QUARNEL_SOURCE_DIR) / "tests/integration/golden/asset_showcase.png";

// Once the archives are current: the prefab, then the atlas, then the effect;
// 30 frames after the effect appears the game quits, so the last frame is the
// same in every run (the client steps fixed frames with --fast).
const char* kGame = R"(
Game = {}
local stage = "assets"
local shown = 0
local showcase = nil

local function Log(text) Quarnel.Util.Log("Showcase: " .. text) end

function Game.Start()
  FrameEvent:Add(Game.OnFrame)
  NeritResourceManager.LoadAllAssets()
end

local function Decorate()
  local star = showcase.transform:Find("Panel/Star").gameObject:GetComponent("Image")
  star.sprite = NeritAtlasManager.Get("Icons", "star")
  Log("star sprite " .. tostring(star.sprite ~= nil))
  NeritParticleManager.PlayLoop(1, showcase.transform:Find("Sparks").gameObject)
end

function Game.OnFrame(deltaTime)
  if stage == "assets" and NeritResourceManager.loaded then
    stage = "prefab"
    NeritResourceManager.Load("Showcase.prefab", "UI", function(name, template)
      showcase = template:Instantiate(nil)
      Log("prefab " .. showcase.name)
      NeritAtlasManager.Initialize()
    end)
  elseif stage == "prefab" and showcase ~= nil and NeritAtlasManager.initialized then
    stage = "effect"
    Decorate()
  elseif stage == "effect" and GameObject.Find("Particle_00001") ~= nil then
    shown = shown + 1
    if shown == 30 then
      Log("effect shown")
      Quarnel.LuaHelper.Quit()
    end
  end
end

function Game.Update() end
function Game.OnApplicationFocus(focus) end
function Game.OnApplicationPause(pause) end
function Game.OnApplicationQuit() end
)";

const char* kPrefab = R"({"name": "Showcase",
  "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 100}],
  "children": [
    {"name": "Background", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0.1, 0.1, 0.2, 1]}]},
    {"name": "Panel", "components": [
      {"type": "RectTransform", "sizeDelta": [600, 400], "anchoredPosition": [-200, 0]},
      {"type": "Image", "color": [0.3, 0.5, 0.3, 1]}],
     "children": [{"name": "Star", "components": [
       {"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image", "color": [1, 1, 1, 1]}]}]},
    {"name": "Sparks", "components": [{"type": "RectTransform", "sizeDelta": [10, 10], "anchoredPosition": [350, 0]}]}]})";

// A 4x2 picture: the left half yellow ("star"), the right half cyan ("gem").
const char* kAtlas = R"({"atlases": [{"name": "Icons", "texture": "art/icons.png", "sprites": [
    {"name": "star", "rect": [0, 0, 2, 2]}, {"name": "gem", "rect": [2, 0, 2, 2]}]}]})";

const char* kEffect = R"({"name": "Sparks", "children": [{"name": "Burst", "components": [
    {"type": "ParticleSystem", "loop": true, "duration": 1, "emissionRate": 30, "startLifetime": 1.5,
     "startSpeed": 50, "spreadAngle": 360, "startColor": [1, 0.4, 0.8, 1], "endColor": [1, 0.4, 0.8, 0.6],
     "startSize": 10, "endSize": 6, "randomSeed": 7}]}]})";

std::string IconsPng() {
    const std::uint8_t y[] = {255, 255, 0, 255}, c[] = {0, 255, 255, 255};
    std::vector<std::uint8_t> pixels;
    for (int row = 0; row < 2; ++row) {
        for (const std::uint8_t* p : {y, y, c, c}) pixels.insert(pixels.end(), p, p + 4);
    }
    const std::vector<std::uint8_t> png = platform::testing::PngBytes(4, 2, 4, pixels.data());
    return {png.begin(), png.end()};
}

// Screen pixels from the bottom-left: the panel spans x 140..740, y 160..560,
// the star 340..540 x 260..460, the effect's origin is at (990, 360).
constexpr Rgb kBackground{0.1 * 255, 0.1 * 255, 0.2 * 255};
constexpr Rgb kPanel{0.3 * 255, 0.5 * 255, 0.3 * 255};
constexpr Rgb kStar{255, 255, 0};
const Probe kProbes[] = {
    {60, 60, kBackground, "background, bottom-left"},
    {1220, 680, kBackground, "background, top-right"},
    {160, 540, kPanel, "panel, top-left corner"},
    {720, 180, kPanel, "panel, bottom-right corner"},
    {440, 360, kStar, "the atlas sprite, middle"},
    {350, 450, kStar, "the atlas sprite, top-left corner"},
    {520, 280, kStar, "the atlas sprite, bottom-right: its own half of the picture only"},
};
constexpr Box kSparks{890, 260, 1090, 460};

TEST(AssetShowcaseTest, AScriptShowsAPrefabWithAnAtlasSpriteAndParticlesFromTheArchives) {
    TempFolder temp;
    const fs::path tree = temp.path / "tree", readonly = temp.path / "readonly", data = temp.path / "data";
    WriteSource(temp.path / "source", {{"lua/Logic/Game.lua", kGame},
                                       {"lua/Logic/Network.lua", kIdleNetworkScript},
                                       {"packages/Base/showcase/ui/Showcase.prefab.json", kPrefab},
                                       {"packages/Base/showcase/ui/Atlas.atlas", kAtlas},
                                       {"packages/Base/showcase/art/icons.png", IconsPng()},
                                       {"archives/effects/fx/Particle_00001.particle", kEffect}});
    publish::TreePublisher::Publish(Options(temp.path / "source", tree, "rv1"));
    ServeProcess serve(tree, temp.path / "certs");
    WriteClientConfig(readonly, serve);

    const fs::path screenshot = temp.path / "screen.png", log = temp.path / "client.log";
    std::string output;
    ASSERT_EQ(RunProgram({QUARNEL_CLIENT, "--readonly", readonly.string(), "--data", data.string(), "--fast",
                          "--frames", "3000", "--log-file", log.string(), "--screenshot", screenshot.string()},
                         &output),
              0)
        << output;
    const std::string lines = ReadFile(log);
    ASSERT_NE(lines.find("Showcase: effect shown"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Showcase: prefab Showcase"), std::string::npos);
    EXPECT_NE(lines.find("Showcase: star sprite true"), std::string::npos);
    EXPECT_NE(lines.find("Load \"Particle_00001\" From"), std::string::npos) << "the effect came through the queue";

    std::optional<test::Picture> shot = test::LoadPng(screenshot);
    ASSERT_TRUE(shot) << output;
    ASSERT_EQ(shot->width, 1280);
    ASSERT_EQ(shot->height, 720);
    ExpectProbes(*shot, kProbes);

    // Particles around the effect's origin, in its colour; none far from it.
    int sparkPixels = 0;
    for (int y = kSparks.y0; y <= kSparks.y1; ++y) {
        for (int x = kSparks.x0; x <= kSparks.x1; ++x) {
            const std::uint8_t* p = PixelAt(*shot, x, y);
            sparkPixels += p[0] > 150 && p[1] < 150 && p[2] > 100;
        }
    }
    EXPECT_GT(sparkPixels, 200) << "no particles drawn at the effect";
    ExpectColour(PixelAt(*shot, 990, 600), kBackground, "far above the effect");

    test::ExpectMatchesGolden(*shot, kGolden);
}

}  // namespace
}  // namespace quarnel::integration
