/*
 * Exercises the scene tree, from building and searching it in code to loading and saving it as
 * JSON. The scene owns its root objects and an object owns its children, while a Ref merely
 * observes and reads as null once its object is destroyed. Lifecycle order is checked through a
 * Journal: RecordingComponents write to it and Take empties it between stages. SceneFileTest
 * registers that component so that scene files can create it by name. Where the Journal is
 * declared after the engine it goes away first, so tearing down the engine adds no lines.
 */
#include "RecordingComponent.h"

#include "platform/core/Error.h"
#include "platform/engine/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/JsonFields.h"
#include "platform/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quarnel::platform {
namespace {

using testing::Journal;
using testing::RecordingComponent;
using Lines = std::vector<std::string>;

TEST(Scene, FindIsExactDepthFirstAndFirstMatchWins) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& ui = scene.CreateObject("UI");
    GameObject& panel = scene.CreateObject("Panel", &ui);
    GameObject& deep = scene.CreateObject("Target", &panel);
    // Made after Panel, so it is the second child of UI: the depth-first walk reaches the Target
    // inside Panel first.
    scene.CreateObject("Target", &ui);
    scene.CreateObject("target");

    EXPECT_EQ(scene.Find("Target"), &deep);
    EXPECT_EQ(scene.Find("TARGET"), nullptr);
    EXPECT_EQ(ui.FindChild("Panel/Target"), &deep);
    // A path is matched one level at a time, so a bare name finds a direct child and not the
    // deeper Target that Find returns.
    EXPECT_EQ(ui.FindChild("Target"), ui.children()[1].get());
    EXPECT_EQ(ui.FindChild("Panel/Missing"), nullptr);
    // An empty path finds nothing; it does not mean the object itself.
    EXPECT_EQ(ui.FindChild(""), nullptr);
}

TEST(Scene, GetComponentInParentFindsTheNearestAtOrAboveInactiveOnesIncluded) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& root = scene.CreateObject("Root");
    GameObject& middle = scene.CreateObject("Middle", &root);
    GameObject& leaf = scene.CreateObject("Leaf", &middle);
    auto* far = root.AddComponent<RecordingComponent>();
    EXPECT_EQ(leaf.GetComponentInParent<RecordingComponent>(), far);
    auto* near = middle.AddComponent<RecordingComponent>();
    // Turning the middle object off must not make the search skip ahead to the component on the
    // root.
    middle.SetActive(false);
    EXPECT_EQ(leaf.GetComponentInParent<RecordingComponent>(), near);
    auto* own = leaf.AddComponent<RecordingComponent>();
    EXPECT_EQ(leaf.GetComponentInParent<RecordingComponent>(), own);
    EXPECT_EQ(root.GetComponentInParent<RectTransform>(), nullptr);
}

TEST(Scene, SiblingsReorderAmongChildrenAndAmongRoots) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& parent = scene.CreateObject("Parent");
    GameObject& a = scene.CreateObject("A", &parent);
    GameObject& b = scene.CreateObject("B", &parent);
    GameObject& c = scene.CreateObject("C", &parent);
    auto names = [](const std::vector<std::unique_ptr<GameObject>>& list) {
        std::string joined;
        for (const auto& o : list) joined += o->name();
        return joined;
    };
    c.SetAsFirstSibling();
    EXPECT_EQ(names(parent.children()), "CAB");
    c.SetAsLastSibling();
    EXPECT_EQ(names(parent.children()), "ABC");
    // The index applies after the object is taken out: ABC without A is BC, and A at index 1 gives
    // BAC.
    a.SetSiblingIndex(1);
    EXPECT_EQ(names(parent.children()), "BAC");
    // An index past the end is cut to the last place, here 2.
    b.SetSiblingIndex(99);
    EXPECT_EQ(names(parent.children()), "ACB");
    EXPECT_EQ(b.siblingIndex(), 2);
    GameObject& root = scene.CreateObject("Root");
    // A root has no parent, so its siblings are the scene's roots.
    root.SetAsFirstSibling();
    EXPECT_EQ(names(scene.roots()), "RootParent");
}

TEST(Scene, DestroyImmediateRunsDisableAndDestroyChildrenFirst) {
    Engine engine;
    Journal journal;
    Scene& scene = engine.scene();
    GameObject& parent = scene.CreateObject("Parent");
    GameObject& child = scene.CreateObject("Child", &parent);
    parent.AddComponent<RecordingComponent>();
    child.AddComponent<RecordingComponent>();
    // Awake and OnEnable run inside AddComponent when the object is active. Start is absent
    // because no frame has been stepped.
    EXPECT_EQ(journal.Take(), (Lines{"Parent.Awake", "Parent.OnEnable", "Child.Awake", "Child.OnEnable"}));

    Ref<GameObject> parentRef(&parent), childRef(&child);
    scene.DestroyImmediate(parent);
    // The child gets both of its calls before the parent gets its first, so a parent's OnDisable
    // cannot count on its children still being alive.
    EXPECT_EQ(journal.Take(), (Lines{"Child.OnDisable", "Child.OnDestroy", "Parent.OnDisable", "Parent.OnDestroy"}));
    EXPECT_TRUE(parentRef == nullptr);
    EXPECT_TRUE(childRef == nullptr);
    EXPECT_TRUE(scene.roots().empty());
}

TEST(Scene, SetActiveRunsEnableAndDisableDownTheSubtree) {
    Engine engine;
    Journal journal;
    Scene& scene = engine.scene();
    GameObject& root = scene.CreateObject("Root");
    GameObject& child = scene.CreateObject("Child", &root);
    GameObject& hidden = scene.CreateObject("Hidden", &child);
    // Turned off before it gets a component, so that component's Awake is held back until the
    // object first becomes active, at the end of the test.
    hidden.SetActive(false);
    child.AddComponent<RecordingComponent>();
    hidden.AddComponent<RecordingComponent>();
    EXPECT_EQ(journal.Take(), (Lines{"Child.Awake", "Child.OnEnable"}));

    root.SetActive(false);
    // Hidden was inactive already and gets no call; Root has no component to report.
    EXPECT_EQ(journal.Take(), (Lines{"Child.OnDisable"}));
    EXPECT_FALSE(child.activeInHierarchy());
    root.SetActive(true);
    // Awake is not repeated: becoming active again brings OnEnable alone.
    EXPECT_EQ(journal.Take(), (Lines{"Child.OnEnable"}));
    hidden.SetActive(true);
    EXPECT_EQ(journal.Take(), (Lines{"Hidden.Awake", "Hidden.OnEnable"}));
}

TEST(Scene, ReparentingUnderAnInactiveObjectDisables) {
    Engine engine;
    Journal journal;
    Scene& scene = engine.scene();
    GameObject& off = scene.CreateObject("Off");
    off.SetActive(false);
    GameObject& mover = scene.CreateObject("Mover");
    mover.AddComponent<RecordingComponent>();
    // Drops the Awake and OnEnable lines, leaving what SetParent causes.
    journal.Take();
    mover.SetParent(&off);
    EXPECT_EQ(journal.Take(), (Lines{"Mover.OnDisable"}));
    EXPECT_EQ(scene.roots().size(), 1u);
    // Off is now the parent of Mover, so this move would close a loop in the tree and is refused.
    EXPECT_THROW(off.SetParent(&mover), ArgumentError);
}

TEST(Scene, InstantiateDeepCopiesAndRemapsReferencesInsideTheCopy) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& outside = scene.CreateObject("Outside");
    GameObject& original = scene.CreateObject("Item");
    original.transform().localPosition = {3, 4, 0};
    GameObject& label = scene.CreateObject("Label", &original);
    auto* pointsInside = original.AddComponent<RecordingComponent>();
    pointsInside->label = "inside";
    // This reference points into the subtree to be copied and the one on Label points out of it;
    // the copy must treat the two differently.
    pointsInside->target = &label;
    auto* pointsOutside = label.AddComponent<RecordingComponent>();
    pointsOutside->label = "outside";
    pointsOutside->target = &outside;

    GameObject& copy = scene.Instantiate(original, &outside);
    ASSERT_NE(&copy, &original);
    EXPECT_EQ(copy.name(), "Item");
    EXPECT_EQ(copy.parent(), &outside);
    EXPECT_EQ(copy.transform().localPosition, (Vector3{3, 4, 0}));
    GameObject* copiedLabel = copy.FindChild("Label");
    ASSERT_NE(copiedLabel, nullptr);
    ASSERT_NE(copiedLabel, &label);
    auto* copiedInside = copy.GetComponent<RecordingComponent>();
    auto* copiedOutside = copiedLabel->GetComponent<RecordingComponent>();
    ASSERT_TRUE(copiedInside && copiedOutside);
    EXPECT_NE(copiedInside, pointsInside);
    EXPECT_EQ(copiedInside->label, "inside");
    EXPECT_EQ(copiedInside->target.get(), copiedLabel);
    // Outside is not among the copied objects, so the reference keeps its target even though the
    // copy hangs below it.
    EXPECT_EQ(copiedOutside->target.get(), &outside);
    EXPECT_NE(copy.instanceId(), original.instanceId());
}

TEST(Scene, AStaleHandleNeverRevivesAReusedSlot) {
    Engine engine;
    Scene& scene = engine.scene();
    Ref<GameObject> stale(&scene.CreateObject("First"));
    scene.DestroyImmediate(*stale.get());
    // Fresh objects reuse the freed slot with a new generation.
    for (int i = 0; i < 4; ++i) scene.CreateObject("Next");
    // The slot may hold a new object by now, but the generation kept in the handle no longer
    // matches, so the handle reads as null.
    EXPECT_TRUE(stale == nullptr);
    EXPECT_FALSE(stale);
}

class SceneFileTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so registering the same type again has to be accepted.
    void SetUp() override { ComponentRegistry::Register<RecordingComponent>(); }
};

TEST_F(SceneFileTest, LoadsObjectsComponentsAndFieldsAndSavesThemBack) {
    Engine engine;
    Journal journal;
    nlohmann::json document = nlohmann::json::parse(R"({
      "objects": [
        {"name": "UI", "components": [{"type": "RectTransform", "sizeDelta": [800, 600]}],
         "children": [
           {"name": "UILoading", "components": [{"type": "RecordingComponent", "label": "loading"}]},
           {"name": "UIResource", "active": false, "components": [{"type": "RecordingComponent", "label": "dialog"}]}
         ]},
        {"name": "GameManager", "dontDestroyOnLoad": true}
      ]})");
    SceneFile::Load(engine.scene(), document);

    // Lifecycle calls wait until the whole tree is built; inactive objects are not woken.
    EXPECT_EQ(journal.Take(), (Lines{"loading.Awake", "loading.OnEnable"}));
    GameObject* ui = engine.scene().Find("UI");
    ASSERT_NE(ui, nullptr);
    // The RectTransform entry takes the place of the object's plain transform, so it is reached
    // through transform().
    auto* rect = dynamic_cast<RectTransform*>(&ui->transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->sizeDelta, (Vector2{800, 600}));
    EXPECT_FALSE(engine.scene().Find("UIResource")->activeSelf());
    EXPECT_TRUE(engine.scene().Find("GameManager")->dontDestroyOnLoad());

    nlohmann::json saved = SceneFile::Save(engine.scene());
    Engine second;
    SceneFile::Load(second.scene(), saved);
    // Compares two saves rather than a save with the input text, so fields that the input left out
    // do not matter.
    EXPECT_EQ(SceneFile::Save(second.scene()), saved);
}

TEST(JsonFields, ANumberArrayReadsAtAnyLengthAndAnotherShapeIsRefusedLeavingTheValue) {
    std::vector<float> values{9};
    ReadField(nlohmann::json{{"other", 1}}, "values", values);
    EXPECT_EQ(values, (std::vector<float>{9})) << "a missing key keeps the value";
    ReadField(nlohmann::json{{"values", {1.5, 2, -3}}}, "values", values);
    EXPECT_EQ(values, (std::vector<float>{1.5f, 2, -3}));
    ReadField(nlohmann::json{{"values", nlohmann::json::array()}}, "values", values);
    EXPECT_TRUE(values.empty());
    values = {4};
    // Neither a lone number nor a list with a string in it is accepted. The second fails after a
    // valid 1, so values may change only once the whole list has converted.
    for (const nlohmann::json& wrong : {nlohmann::json(3), nlohmann::json{1, "two"}}) {
        EXPECT_THROW(ReadField(nlohmann::json{{"values", wrong}}, "values", values), FormatError) << wrong.dump();
        EXPECT_EQ(values, (std::vector<float>{4}));
    }
}

TEST_F(SceneFileTest, ABadEntryNamesItsPathAndAddsNothing) {
    Engine engine;
    // message is a part of the expected error text; a path such as /A/B names the objects from the
    // root down to the bad entry.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         "/A/B: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "RectTransform", "pivot": [1]}]}]})",
         "/A: RectTransform: field \"pivot\" must be [x, y]"},
        {R"({"objects": [{"name": 5}]})", "\"name\" must be a string"},
        {R"({"things": []})", "needs an \"objects\" array"},
        {R"({"objects": [{"name": "Ok"}, {"name": "A", "active": "yes"}]})", "/A: \"active\" must be true or false"},
    };
    // The cases share one engine, so a load also relies on the failed ones before it having left
    // no objects.
    for (const Case& c : cases) {
        try {
            SceneFile::Load(engine.scene(), nlohmann::json::parse(c.json));
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // In the last case the valid object Ok comes before the bad A and must not stay behind
        // either.
        EXPECT_TRUE(engine.scene().roots().empty()) << c.json;
    }
}

TEST_F(SceneFileTest, ASceneFromDiskRunsTenFramesAndDestroysCleanly) {
    auto dir = std::filesystem::temp_directory_path() / "quarnel-scene-test";
    std::filesystem::create_directories(dir);
    auto file = dir / "Main.scene.json";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LoadScene reads it.
    std::ofstream(file) << R"({"objects": [
        {"name": "World", "components": [{"type": "RecordingComponent"}],
         "children": [{"name": "Hero", "components": [{"type": "RecordingComponent"}]}]}]})";

    // Declared outside the inner block, so that the handles and the journal outlive the engine and
    // can be examined after it is gone.
    std::vector<Ref<GameObject>> handles;
    Journal journal;
    {
        Engine engine;
        engine.LoadScene(file);
        engine.scene().ForEachObject([&](GameObject& o) { handles.emplace_back(&o); });
        ASSERT_EQ(handles.size(), 2u);
        for (int i = 0; i < 10; ++i) engine.Step(0.016f);
        // The file sets no label, so the lines carry the object's name.
        EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "Hero.Update"), 10);
        EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "Hero.Start"), 1);

        // handles[0] is World, since the walk visits the parent before its child.
        engine.Destroy(*handles[0].get());
        EXPECT_TRUE(handles[0]) << "destruction waits for the end of the frame";
        engine.Step(0.016f);
        EXPECT_TRUE(engine.scene().roots().empty());
    }
    for (const auto& handle : handles) EXPECT_TRUE(handle == nullptr);
    // Destroying World takes Hero with it, children first, which makes this the last line.
    EXPECT_EQ(journal.lines.back(), "World.OnDestroy");
    EXPECT_THROW(Engine().LoadScene(dir / "missing.json"), IoError);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quarnel::platform
