#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "binding/Surface.h"
#include "binding/SurfaceDescription.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIComponents.h"

#include <gmock/gmock.h>

namespace quarnel::test {
namespace {

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

class EngineSceneSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        // One test builds its objects from JSON that names UI components by type, so the types are
        // registered before any test body runs.
        platform::RegisterUIComponents();
    }
    // Makes a host object a Lua global. lua_setglobal pops the value that Push left, so the stack
    // ends as it began.
    template <class T>
    void Expose(const char* name, T* value) {
        lua_State* L = host->state()->L();
        binding::Push(L, value);
        lua_setglobal(L, name);
    }
    // The name serves twice, as the scene object's name and as the Lua global, so it has to be a
    // valid Lua identifier.
    GameObject& Object(const char* name, GameObject* parent = nullptr) {
        GameObject& object = engine->scene().CreateObject(name, parent);
        Expose(name, &object);
        return object;
    }
};

TEST_F(EngineSceneSurfaceTest, TransformsMoveTurnAndReparentInTheHostsSpace) {
    GameObject& parent = Object("parent");
    GameObject& child = Object("child");
    Object("other");
    parent.transform().localPosition = {10, 0, 0};
    parent.transform().localScale = {2, 2, 2};
    child.transform().localPosition = {1, 1, 0};
    // The order matters: turned is read before LookAt replaces the rotation, and Translate runs
    // after Rotate so that it moves along the turned axis.
    Run(R"(
        child.transform:SetParent(parent.transform)
        count = parent.transform.childCount
        first = parent.transform:GetChild(0) == child.transform
        missing = parent.transform:GetChild(1)
        point = parent.transform:TransformPoint(Vector3.New(1, 2, 3))
        back = parent.transform:InverseTransformPoint(Vector3.New(12, 4, 6))
        other.transform:Rotate(Vector3.New(0, 90, 0))
        other.transform:Translate(Vector3.forward)
        turned = other.transform.localRotation
        other.transform:LookAt(Vector3.New(1, 0, -5))
        looked = other.transform.localEulerAngles
    )");
    // The world position stays: (1, 1, 0) = (10, 0, 0) + 2 * local.
    EXPECT_EQ(child.parent(), &parent);
    // Worked back through the parent: (1 - 10) / 2 = -4.5 and (1 - 0) / 2 = 0.5.
    EXPECT_EQ(Eval("child.transform.localPosition"), "(-4.50, 0.50, 0.00)");
    EXPECT_EQ(Eval("child.transform.position"), "(1.00, 1.00, 0.00)");
    // Child 1 is past the end, since the only child has index 0; the script gets nil and no error.
    EXPECT_EQ(Eval("count .. ' ' .. tostring(first) .. ' ' .. tostring(missing)"), "1 true nil");
    // Scale first, then offset: 10 + 2 * 1 = 12, 2 * 2 = 4, 2 * 3 = 6. The inverse below leads
    // from there back to (1, 2, 3).
    EXPECT_EQ(Eval("point"), "(12.00, 4.00, 6.00)");
    EXPECT_EQ(Eval("back"), "(1.00, 2.00, 3.00)");
    // Forward after a quarter turn about y is +x.
    EXPECT_EQ(Eval("other.transform.localPosition == Vector3.right"), "true");
    EXPECT_EQ(Eval("turned == Quaternion.Euler(0, 90, 0)"), "true");
    // From (1, 0, 0) towards (1, 0, -5): straight back.
    EXPECT_EQ(Eval("looked"), "(0.00, 180.00, 0.00)");
    // With false the local values are kept instead of the world position, so the child's world
    // position jumps from (1, 1, 0) to (-4.5, 0.5, 0).
    Run("child.transform:SetParent(nil, false)");
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_EQ(Eval("child.transform.localPosition"), "(-4.50, 0.50, 0.00)");
}

TEST_F(EngineSceneSurfaceTest, ObjectsAreDestroyedAtTheFrameEndCopiedAndKeptAcrossLoads) {
    GameObject& holder = Object("holder");
    Object("box", &holder);
    platform::ObjectTemplate prefab("hero", nlohmann::json{{"name", "hero"}});
    Expose("prefab", &prefab);
    // Destroy only marks the box, so its name can still be read in the same script.
    // DontDestroyOnLoad is given a transform here, not an object, and takes effect on the root
    // above it.
    Run(R"(
        copy = Object.Instantiate(box, holder.transform)
        copy.name = 'copy'
        hero = Object.Instantiate(prefab)
        Object.DontDestroyOnLoad(box.transform)
        Object.Destroy(box)
        stillThere = box.name
    )");
    EXPECT_EQ(Eval("stillThere"), "box");
    // The box still counts until the frame ends, which puts the copy at index 1.
    EXPECT_EQ(holder.children().size(), 2u);
    EXPECT_EQ(holder.children()[1]->name(), "copy");
    EXPECT_TRUE(holder.dontDestroyOnLoad()) << "the whole tree is kept, from its root";
    // The end of this frame carries out the destruction, leaving only the copy under holder.
    engine->Step(0.02f);
    EXPECT_EQ(holder.children().size(), 1u);
    // The script's reference outlives the object and prints as "null", which tells a destroyed
    // object from a plain nil.
    EXPECT_EQ(Eval("tostring(box)"), "null");
    EXPECT_EQ(Eval("copy:GetInstanceID() ~= holder:GetInstanceID()"), "true");
    EXPECT_EQ(Eval("hero.name .. ' ' .. tostring(hero.parent)"), "hero nil");
    // Instantiated without a parent, the object becomes a root and is appended after the existing
    // ones.
    EXPECT_EQ(engine->scene().Find("hero"), engine->scene().roots().back().get());
}

TEST_F(EngineSceneSurfaceTest, TheUiCameraMapsScreenToWorldOneToOne) {
    platform::Screen::SetSize(800, 600);
    EXPECT_EQ(Eval("Camera.main"), "nil");
    GameObject& camera = Object("GuiCamera");
    camera.AddComponent<platform::Camera>();
    // The orthographic size is half the screen height, 600 / 2 = 300, which makes one world unit
    // one pixel.
    EXPECT_EQ(Eval("Camera.main.orthographicSize .. ' ' .. Camera.main.pixelWidth"), "300 800");
    EXPECT_EQ(Eval("Camera.main:ScreenToWorldPoint(Vector3.New(10, 20, 5))"), "(10.00, 20.00, 5.00)");
    // Viewport coordinates are fractions of the screen: 400 / 800 = 0.5 and 150 / 600 = 0.25.
    EXPECT_EQ(Eval("Camera.main:ScreenToViewportPoint(Vector3.New(400, 150, 0))"), "(0.50, 0.25, 0.00)");
    // The camera comes first and is ignored; the point is the second argument.
    EXPECT_EQ(Eval("RectTransformUtility.WorldToScreenPoint(Camera.main, Vector3.New(7, 8, 9))"), "(7.00, 8.00)");
    // The size is static and would carry over into later tests.
    platform::Screen::SetSize(1280, 720);
}

// A canvas with a button and a toggle, each a picture the pointer can hit.
constexpr const char* kScreen = R"({
  "name": "Canvas",
  "components": [{"type": "RectTransform", "sizeDelta": [400, 240]}, {"type": "Canvas"}],
  "children": [
    {"name": "Ok", "components": [
      {"type": "RectTransform", "sizeDelta": [100, 40], "anchoredPosition": [-100, 0]},
      {"type": "Image"}, {"type": "Button"}
    ]},
    {"name": "Sound", "components": [
      {"type": "RectTransform", "sizeDelta": [40, 40], "anchoredPosition": [100, 0]},
      {"type": "Image"}, {"type": "Toggle"}
    ]}
  ]
})";

TEST_F(EngineSceneSurfaceTest, ButtonAndToggleListenersHearRealClicks) {
    GameObject& canvas = platform::SceneFile::BuildObject(engine->scene(), nlohmann::json::parse(kScreen), nullptr);
    auto* events = engine->scene().CreateObject("EventSystem").AddComponent<platform::EventSystem>();
    auto* button = canvas.FindChild("Ok")->GetComponent<platform::Button>();
    auto* toggle = canvas.FindChild("Sound")->GetComponent<platform::Toggle>();
    Expose("button", button);
    Expose("toggle", toggle);
    Run(R"(
        clicks, seen = 0, {}
        button.onClick:AddListener(function() clicks = clicks + 1 end)
        toggle.onValueChanged:AddListener(function(on) seen[#seen + 1] = tostring(on) end)
    )");
    // Sends a full press and release through the event system, so hit testing and the widget's own
    // handling take part. The widget's local origin, mapped to world space, serves as the pointer
    // position.
    const auto click = [&](GameObject& target) {
        const Vector2 centre = target.GetComponent<platform::RectTransform>()->LocalToWorldMatrix().Apply({0, 0});
        events->PointerDown(-1, centre, platform::InputButton::Left);
        events->PointerUp(-1, centre);
    };
    click(*canvas.FindChild("Ok"));
    click(*canvas.FindChild("Sound"));
    click(*canvas.FindChild("Sound"));
    EXPECT_EQ(Eval("clicks"), "1");
    // The toggle starts on, so the first click reports false and the second true, leaving it on.
    EXPECT_EQ(Eval("table.concat(seen, ' ') .. ' ' .. tostring(toggle.isOn)"), "false true true");
    // Switching the button off blocks clicks but keeps its listener: the count of clicks stays at
    // 1 and so does the count of listeners.
    Run("button.interactable = false");
    click(*canvas.FindChild("Ok"));
    EXPECT_EQ(Eval("clicks .. ' ' .. button.onClick.listenerCount"), "1 1");
    // held keeps the event object in the script beyond the life of its button, for the check after
    // the destruction.
    Run("button.onClick:RemoveAllListeners() held = button.onClick");
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
    engine->Destroy(*canvas.FindChild("Ok"));
    // The button is gone after this step, so the C++ pointer to it must not be used any more.
    engine->Step(0.02f);
    EXPECT_THAT(Eval("select(2, pcall(function() held:AddListener(print) end))"),
                ::testing::HasSubstr("the widget was destroyed"));
}

TEST_F(EngineSceneSurfaceTest, AudioSourcesPlayThroughTheMixerAndStopWithTheirObject) {
    // Two seconds of a quiet square wave, stereo.
    std::vector<std::int16_t> samples(platform::AudioClip::kFrequency * 2 * 2);
    // The sign flips every 100 values, which is 50 stereo frames, as left and right alternate.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 100) % 2 ? 800 : -800;
    auto clip = std::make_shared<platform::AudioClip>("tone", std::move(samples));
    GameObject& speaker = Object("speaker");
    auto* source = speaker.AddComponent<platform::AudioSource>();
    Expose("source", source);
    Expose("tone", clip.get());
    platform::AudioMixer& mixer = platform::AudioMixer::Current();
    EXPECT_EQ(Eval("source:Play()"), "false") << "nothing to play without a clip";
    Run("source.clip = tone source.loop = true source.volume = 0.5 started = source:Play()");
    EXPECT_EQ(Eval("tostring(started) .. ' ' .. tostring(source.isPlaying) .. ' ' .. source.volume"), "true true 0.5");
    // The counts below rest on the dummy driver, so they need no sound hardware.
    EXPECT_EQ(mixer.driver(), "dummy");
    EXPECT_EQ(mixer.effectsPlaying(), 1);
    // A one-shot takes a channel of its own beside the looping clip, hence two effects. Stop then
    // ends only the source's own channel.
    Run("source:PlayOneShot(tone, 0.5)");
    EXPECT_EQ(mixer.effectsPlaying(), 2);
    Run("source:Stop()");
    EXPECT_EQ(Eval("source.isPlaying"), "false");
    EXPECT_EQ(mixer.effectsPlaying(), 1) << "the one-shot plays on";
    mixer.StopAll();
    // A channel freed under the source and taken by another sound is not the source's.
    Run("source:Play()");
    mixer.StopAll();
    platform::AudioClip other("other", std::vector<std::int16_t>(platform::AudioClip::kFrequency * 2, 500));
    // Taking every effect channel guarantees that the one the source held now plays another sound.
    // A busy channel alone therefore must not make isPlaying true.
    for (int i = 0; i < platform::AudioMixer::kEffectChannels; ++i) ASSERT_TRUE(mixer.PlayEffect(other));
    EXPECT_EQ(Eval("source.isPlaying"), "false");
    // Needed twice over: the source finds a free channel again, and the local clip is no longer
    // playing when it goes out of scope.
    mixer.StopAll();
    Run("source:Play()");
    // The clip loops and would not end by itself, so a count of zero shows that destroying the
    // object stopped it.
    engine->Destroy(speaker);
    engine->Step(0.02f);
    EXPECT_EQ(mixer.effectsPlaying(), 0);
}

TEST_F(EngineSceneSurfaceTest, AbsentFacilitiesAreNamedWithANoteAndTheFirstUseGroupJoinsLater) {
    EXPECT_EQ(Eval("Physics.Raycast(Vector3.zero, Vector3.forward, 100)"), "false");
    binding::Binder& binder = host->state()->binder();
    // Has to run before any script names BoxCollider, because the mere mention in the next check
    // registers the group.
    EXPECT_EQ(binder.FindByName("BoxCollider"), nullptr) << "the first-use group is not registered up front";
    EXPECT_EQ(Eval("type(BoxCollider) .. ' ' .. type(RenderTexture) .. ' ' .. BlendWeights.FourBones"), "table table 4");
    const nlohmann::json surface = binding::DescribeSurface(binder);
    // Indexed by class name for direct lookup. A missing class would give a null value, on which
    // value() throws, so the note checks below cannot pass unnoticed.
    std::map<std::string, nlohmann::json> byName;
    for (const auto& entry : surface["classes"]) byName[entry["name"]] = entry;
    EXPECT_EQ(byName["BoxCollider"]["base"], "Collider");
    EXPECT_EQ(byName["BoxCollider"]["kind"], "component class");
    EXPECT_THAT(byName["BoxCollider"].value("note", ""), ::testing::HasSubstr("no scene object ever holds one"));
    EXPECT_THAT(byName["Physics"].value("note", ""), ::testing::HasSubstr("a ray hits nothing"));
    EXPECT_FALSE(byName["Vector3"].contains("note"));
}

}  // namespace
}  // namespace quarnel::test
