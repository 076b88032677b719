/*
 * Checks the life of a panel: how its lists of paths become widgets, how it is initialised,
 * opened, closed, faded, hidden and restyled, and which callbacks run in which order. Each test
 * builds the panel from the JSON text in kPanel. The script hooks and the panel's callbacks write
 * to one shared journal, so a single comparison proves both the order of the calls and that
 * nothing else was called. Numbers looked up for placeholders go to a separate list. Most tests
 * call Initialize first, which leaves the panel hidden.
 */
#include "RichTextFixture.h"

#include "platform/assets/ObjectTemplate.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UIComponents.h"
#include "ui/UIComponents.h"
#include "ui/UIController.h"
#include "ui/UIEvent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace quarnel {
namespace {

using namespace platform;

// A panel "BagPanel" built from a panel file, and script hooks that record
// what the controller asks of the scripts.
class UIControllerTest : public RichTextFixture {
protected:
    // The component types are registered before a panel is built, because the panel file names its
    // components by type.
    UIControllerTest() {
        platform::RegisterUIComponents();
        RegisterHostUIComponents();
        // The hooks are static and shared by all controllers, and they capture this fixture. The
        // destructor therefore clears them, or they would point at a destroyed object.
        UIController::SetScriptHooks(
            [this](const std::string& function, GameObject& root) {
                journal.push_back("call " + function + " " + root.name());
                if (initialiserFails) throw std::runtime_error("initialiser failed");
            },
            [this](std::uint32_t number) -> std::optional<std::string> {
                // The number is noted before it is answered, so lookups that give nothing or throw
                // are recorded too. 404 stands for an answer that is no string and 500 for a
                // script error.
                asked.push_back(number);
                if (number == 404) return std::nullopt;
                if (number == 500) throw std::runtime_error("string.Get failed");
                return "<" + std::to_string(number) + ">";
            });
    }
    ~UIControllerTest() override { UIController::SetScriptHooks(nullptr, nullptr); }

    // As panels are made: from a prefab.
    UIController& BuildPanel() {
        const ObjectTemplate prefab("BagPanel", nlohmann::json::parse(kPanel));
        return *prefab.Instantiate(scene(), canvasObject).GetComponent<UIController>();
    }
    // Records the panel's notices in a fresh journal.
    void Watch(UIController& panel) {
        // Clearing here drops what Initialize or Open wrote earlier. Notices sent before this call
        // are not seen, so tests choose where to place it.
        journal.clear();
        panel.onVisible = [this](bool v) { journal.push_back(std::string("visible ") + (v ? "true" : "false")); };
        panel.onHide = [this](bool v) { journal.push_back(std::string("hide ") + (v ? "true" : "false")); };
    }

    // The odd entries are deliberate. "Missing" names no object, two texts are called Title and
    // the second sits under an inactive parent, and Loose lies outside the toggle group. Count
    // holds four placeholders: a number too large for 32 bits, the largest that fits, one without
    // an answer, and a digit of another script, which the JSON parser makes from its escape.
    static constexpr const char* kPanel = R"({
      "name": "BagPanel",
      "components": [
        {"type": "RectTransform", "sizeDelta": [400, 300]},
        {"type": "UIController",
         "objects": ["Body", "Body/Title", "Missing"],
         "texts": ["Body/Title", "Body/Count", "Body/Title2/Title"],
         "images": ["Body/Icon", "Body/Plain", "Body/Lost"],
         "events": ["Body/Icon"],
         "toggles": ["Tabs/A", "Tabs/B", "Loose"]}
      ],
      "children": [
        {"name": "Body", "children": [
          {"name": "Title", "components": [{"type": "Text", "text": "Lv @12@ and then @x@"}]},
          {"name": "Count", "components": [{"type": "Text", "text": "@99999999999@|@4294967295@|@404@|@\u0661@"}]},
          {"name": "Title2", "active": false, "children": [
            {"name": "Title", "components": [{"type": "Text", "text": "hidden @7@"}]}]},
          {"name": "Icon", "components": [{"type": "Image"}, {"type": "UIEvent"}]},
          {"name": "Plain", "components": [{"type": "Image"}]},
          {"name": "Lost", "components": [{"type": "Image"}]}
        ]},
        {"name": "Tabs", "components": [{"type": "ToggleGroup", "allowSwitchOff": true}], "children": [
          {"name": "A", "components": [{"type": "Toggle"}]},
          {"name": "B", "components": [{"type": "Toggle"}]}
        ]},
        {"name": "Loose", "components": [{"type": "Toggle"}]}
      ]
    })";

    std::vector<std::string> journal;
    std::vector<std::uint32_t> asked;
    bool initialiserFails = false;
};

TEST_F(UIControllerTest, PanelFileListsResolveToTheirWidgetsAndLookupsTakeTheFirstByExactName) {
    UIController& panel = BuildPanel();
    GameObject& root = *panel.rootObject();
    EXPECT_EQ(root.name(), "BagPanel");
    // The unresolved path keeps its place as a null entry, so the positions still match the file.
    ASSERT_EQ(panel.objects.size(), 3u);
    EXPECT_EQ(panel.objects[2], nullptr);  // a path that names nothing
    EXPECT_EQ(panel.FindObject("Title"), root.FindChild("Body/Title"));
    EXPECT_EQ(panel.FindObject("Missing"), nullptr);
    // Two texts named Title: the earlier entry wins, even over an inactive one.
    EXPECT_EQ(panel.FindText("Title"), root.FindChild("Body/Title")->GetComponent<Text>());
    EXPECT_EQ(panel.FindText("title"), nullptr);  // case-sensitive
    EXPECT_EQ(panel.FindImage("Plain"), root.FindChild("Body/Plain")->GetComponent<Image>());
    EXPECT_EQ(panel.FindEvent("Icon"), root.FindChild("Body/Icon")->GetComponent<UIEvent>());
    EXPECT_EQ(panel.FindSlider("Icon"), nullptr);  // an absent list
    EXPECT_EQ(panel.FindToggle("B"), root.FindChild("Tabs/B")->GetComponent<Toggle>());

    // A destroyed widget is skipped.
    scene().DestroyImmediate(*root.FindChild("Body/Lost"));
    EXPECT_EQ(panel.FindImage("Lost"), nullptr);
    // The lists write back as paths, leaving out what is gone.
    nlohmann::json fields;
    panel.WriteFields(fields);
    EXPECT_EQ(fields["images"], nlohmann::json::parse(R"(["Body/Icon", "Body/Plain"])"));
    EXPECT_EQ(fields["objects"], nlohmann::json::parse(R"(["Body", "Body/Title"])"));
    // A list the file never gave is written as an empty array and not left out.
    EXPECT_EQ(fields["sliders"], nlohmann::json::array());
}

TEST_F(UIControllerTest, AClonedPanelFindsItsOwnWidgets) {
    UIController& panel = BuildPanel();
    GameObject& copy = scene().Instantiate(*panel.rootObject(), canvasObject);
    UIController& copied = *copy.GetComponent<UIController>();
    // Were the widget pointers copied as they are, this would find the Title of the original
    // panel.
    EXPECT_EQ(copied.FindText("Title"), copy.FindChild("Body/Title")->GetComponent<Text>());
    EXPECT_EQ(copied.FindEvent("Icon"), copy.FindChild("Body/Icon")->GetComponent<UIEvent>());
    EXPECT_EQ(panel.FindText("Title"), panel.rootObject()->FindChild("Body/Title")->GetComponent<Text>());
}

TEST_F(UIControllerTest, InitializeFillsPlaceholdersRunsTheInitialiserAndHides) {
    UIController& panel = BuildPanel();
    Watch(panel);
    // The argument has no effect: the initialiser's name is made from the object's name, as the
    // journal shows below.
    panel.Initialize("ignored");
    GameObject& root = *panel.rootObject();
    // Inactive texts too; an 11-digit number and other scripts' digits give
    // nothing without asking; a script answer that is no string gives nothing.
    EXPECT_EQ(root.FindChild("Body/Title")->GetComponent<Text>()->text(), "Lv <12> and then @x@");
    // Three bars separate four placeholders. Only the second is replaced by text, and the other
    // three become empty while the bars stay.
    EXPECT_EQ(root.FindChild("Body/Count")->GetComponent<Text>()->text(), "|<4294967295>||");
    EXPECT_EQ(root.FindChild("Body/Title2/Title")->GetComponent<Text>()->text(), "hidden <7>");
    // The order follows the object tree: Title, Count, then the Title under the inactive Title2.
    // 404 is in the list because it was asked, while the number that is too large is not.
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{12, 4294967295u, 404, 7}));
    EXPECT_EQ(journal, (std::vector<std::string>{"call BagPanel.Initialize BagPanel", "visible false"}));
    EXPECT_FALSE(panel.visible());
    EXPECT_FALSE(root.activeSelf());
}

TEST_F(UIControllerTest, AFailingInitialiserIsLoggedButAFailingTextLookupStopsInitialize) {
    UIController& panel = BuildPanel();
    initialiserFails = true;
    // The hook throws, yet Initialize returns normally and still hides the panel.
    panel.Initialize();
    EXPECT_FALSE(panel.rootObject()->activeSelf());

    // The panel is shown again so that its being active at the end proves that the failed call
    // never reached the hiding.
    panel.rootObject()->SetActive(true);
    journal.clear();
    panel.rootObject()->FindChild("Body/Title")->GetComponent<Text>()->setText("@500@");
    // Placeholders are filled before the initialiser is called. The hook writes to the journal
    // before it throws, so an empty journal shows that it was not reached, even with
    // initialiserFails still set.
    EXPECT_THROW(panel.Initialize(), std::runtime_error);
    EXPECT_TRUE(journal.empty());  // the initialiser was not called
    EXPECT_TRUE(panel.rootObject()->activeSelf());
}

TEST_F(UIControllerTest, OpenAsksOnOpenAndOnlyAFalseAnswerVetoes) {
    UIController& panel = BuildPanel();
    panel.Initialize();
    Watch(panel);
    journal.clear();
    UIController::Arguments given;
    bool answer = false;
    // The answer is captured by reference, so this one handler first refuses and later agrees.
    panel.onOpen = [&](const UIController::Arguments& args) {
        given = args;
        journal.push_back("onOpen");
        return answer;
    };
    // A refusal leaves the panel inactive and sends no visible notice, but the handler has already
    // received the arguments, in the order given.
    EXPECT_FALSE(panel.Open({std::any(3), std::any(std::string("x"))}));
    EXPECT_FALSE(panel.visible());
    EXPECT_FALSE(panel.rootObject()->activeSelf());
    EXPECT_EQ(journal, std::vector<std::string>{"onOpen"});
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(std::any_cast<int>(given[0]), 3);

    answer = true;
    journal.clear();
    EXPECT_TRUE(panel.Open());
    EXPECT_TRUE(panel.visible());
    EXPECT_TRUE(panel.rootObject()->activeSelf());
    EXPECT_EQ(journal, (std::vector<std::string>{"onOpen", "visible true"}));
    // Already open: nothing is asked.
    journal.clear();
    EXPECT_TRUE(panel.Open());
    EXPECT_TRUE(journal.empty());

    // An error in onOpen is no objection.
    panel.Close();
    // The panel was closed just before because Open does not call the handler on a panel that is
    // already open.
    panel.onOpen = [](const UIController::Arguments&) -> bool { throw std::runtime_error("script error"); };
    EXPECT_TRUE(panel.Open());
    EXPECT_TRUE(panel.visible());
}

TEST_F(UIControllerTest, CloseAsksOnCloseAndAVetoKeepsThePanelShown) {
    UIController& panel = BuildPanel();
    panel.Initialize();
    panel.Open();
    Watch(panel);
    // Close returns nothing, so a refusal can only be seen from the panel staying active and the
    // journal staying empty.
    panel.onClose = [](const UIController::Arguments&) { return false; };
    panel.Close();
    EXPECT_TRUE(panel.visible());
    EXPECT_TRUE(panel.rootObject()->activeSelf());
    EXPECT_TRUE(journal.empty());
    panel.onClose = [](const UIController::Arguments&) { return true; };
    panel.Close();
    EXPECT_FALSE(panel.visible());
    EXPECT_EQ(journal, std::vector<std::string>{"visible false"});
    journal.clear();
    panel.Close();  // already closed
    EXPECT_TRUE(journal.empty());
}

TEST_F(UIControllerTest, AFadeOutKeepsThePanelActiveUntilTheStepAfterTheLastValue) {
    UIController& panel = BuildPanel();
    panel.Initialize();
    panel.Open();
    // Sets the length of the latest frame, which the first fade step inside Close uses: 0.125 /
    // 0.5 = 0.25. These fractions are exact in binary, so the values can be compared without a
    // tolerance.
    Frame(0.125f);
    Watch(panel);
    std::vector<float> values;
    panel.SetFadeOut(0.5f, [&](float p) {
        values.push_back(p);
        journal.push_back("step");
    });
    panel.Close();
    EXPECT_EQ(values, std::vector<float>{0.25f});  // the first step adds a frame at once
    for (int frame = 0; frame < 3; ++frame) {
        Frame(0.125f);
        EXPECT_TRUE(panel.rootObject()->activeSelf()) << frame;
    }
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    // The fade has already reached 1 on the frame before. This one hides the panel first and then
    // calls the step function once more with 1, which is why "visible false" comes before the last
    // "step".
    Frame(0.125f);
    EXPECT_FALSE(panel.rootObject()->activeSelf());
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 1}));
    EXPECT_EQ(journal, (std::vector<std::string>{"step", "step", "step", "step", "visible false", "step"}));
    // -1 means that no fade is set: a fade is used once and must be set again for the next close.
    EXPECT_FLOAT_EQ(panel.fadeOutTime, -1);
}

TEST_F(UIControllerTest, OpeningDuringAFadeOutAbandonsItAndRunsTheFadeIn) {
    UIController& panel = BuildPanel();
    panel.Initialize();
    panel.Open();
    Frame(0.125f);
    std::vector<std::string> steps;
    panel.SetFadeOut(1, [&](float p) { steps.push_back("out " + std::to_string(p)); });
    panel.SetFadeIn(0.25f, [&](float p) { steps.push_back("in " + std::to_string(p)); });
    // Close takes one step at once, 0.125 / 1, before Open gives up the fade-out. No later "out"
    // value may appear.
    panel.Close();
    panel.Open();
    Frame(0.125f);
    Frame(0.125f);
    Frame(0.125f);
    // The fade-in advances by 0.125 / 0.25 = 0.5 a step and, like the fade-out, gives its final
    // value twice. std::to_string writes six decimals.
    EXPECT_EQ(steps, (std::vector<std::string>{"out 0.125000", "in 0.500000", "in 1.000000", "in 1.000000"}));
    EXPECT_FLOAT_EQ(panel.fadeOutTime, -1);
    EXPECT_FLOAT_EQ(panel.fadeInTime, -1);
    // Had the fade-out only been covered up, it would have switched the panel off later.
    EXPECT_TRUE(panel.rootObject()->activeSelf());
    // A zero duration or no function is no fade.
    panel.SetFadeOut(0, [&](float p) { steps.push_back("never " + std::to_string(p)); });
    // No frame runs after this call, so the panel must be switched off inside Close itself.
    panel.Close();
    EXPECT_FALSE(panel.rootObject()->activeSelf());
    EXPECT_EQ(steps.size(), 4u);
}

TEST_F(UIControllerTest, HideTellsOnHideThenOnVisibleWithoutAskingOnOpen) {
    UIController& panel = BuildPanel();
    panel.Initialize();
    Watch(panel);
    // This handler is here only to show that Hide does not call it.
    panel.onOpen = [&](const UIController::Arguments&) {
        journal.push_back("onOpen");
        return true;
    };
    // The panel is hidden already, yet the notices are still sent. Both callbacks receive the new
    // visible state, so onHide gets false for Hide(true).
    panel.Hide(true);
    panel.Hide(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"hide false", "visible false", "hide true", "visible true"}));
    EXPECT_TRUE(panel.visible());
    EXPECT_TRUE(panel.rootObject()->activeSelf());
}

TEST_F(UIControllerTest, ChangeStyleSwapsTheStylePrefixWhereTheAtlasHasTheSprite) {
    UIController& panel = BuildPanel();
    GameObject& root = *panel.rootObject();
    AddSprite("Blue", "Blue_btn_ok");
    AddSprite("Blue", "Blue_btn_no");
    AddSprite("Blue", "plain");
    // Only this one has a counterpart in the new style. "Blue_btn_ok" becomes "Red_btn_ok", looked
    // up in the atlas "Red", while "Red_btn_no" is not there to be found.
    AddSprite("Red", "Red_btn_ok");
    Image& ok = *root.FindChild("Body/Icon")->GetComponent<Image>();
    Image& no = *root.FindChild("Body/Plain")->GetComponent<Image>();
    Image& plain = *root.FindChild("Body/Lost")->GetComponent<Image>();
    ok.setSprite(atlas["Blue/Blue_btn_ok"]);
    no.setSprite(atlas["Blue/Blue_btn_no"]);
    plain.setSprite(atlas["Blue/plain"]);
    root.FindChild("Body")->SetActive(false);  // inactive images too
    panel.ChangeStyle("Red");
    EXPECT_EQ(ok.sprite(), atlas["Red/Red_btn_ok"]);
    EXPECT_EQ(no.sprite(), atlas["Blue/Blue_btn_no"]);  // missing from the atlas: kept
    EXPECT_EQ(plain.sprite(), atlas["Blue/plain"]);      // no underscore: left
}

TEST_F(UIControllerTest, SelectToggleSwitchesTheGroupOffAndFocusesOnlyGroupedToggles) {
    UIController& panel = BuildPanel();
    GameObject& root = *panel.rootObject();
    Toggle& a = *root.FindChild("Tabs/A")->GetComponent<Toggle>();
    Toggle& b = *root.FindChild("Tabs/B")->GetComponent<Toggle>();
    Toggle& loose = *root.FindChild("Loose")->GetComponent<Toggle>();
    ToggleGroup& group = *root.FindChild("Tabs")->GetComponent<ToggleGroup>();
    // The panel file does not tie the toggles to the group, so it is done here. Loose is left
    // without one.
    a.setGroup(&group);
    b.setGroup(&group);
    a.setIsOn(true);
    loose.setIsOn(true);
    int notices = 0;
    // Added after A was switched on, so only the change made by SelectToggle is counted.
    a.onValueChanged.AddListener([&](bool) { ++notices; });
    // The other toggle of the group goes off and B receives the focus, but B stays off. The group
    // can be left with none on because the file allows switching off.
    panel.SelectToggle("B");
    EXPECT_FALSE(a.isOn());
    EXPECT_FALSE(b.isOn());  // its own state is not set
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), b.gameObject());
    // A toggle without a group is passed over: it keeps its state, and the focus stays on B.
    panel.SelectToggle("Loose");
    EXPECT_TRUE(loose.isOn());
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), b.gameObject());
}

TEST_F(UIControllerTest, RebuildLayoutSizesTheSubtreeAtOnce) {
    UIController& panel = BuildPanel();
    GameObject& title = *panel.rootObject()->FindChild("Body/Title");
    Text& text = *title.GetComponent<Text>();
    text.setFont(Font::Load(Font::kDefaultFontFile));
    text.setText("A much longer line of text");
    auto& fitter = *title.AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform& rt = title.UseRectTransform();
    // The width must differ beforehand, or the final comparison would prove nothing.
    ASSERT_NE(rt.rect().width, text.preferredWidth());
    // Called on the panel's root while the fitter sits two levels below, and no frame or layout
    // pass runs before the check, so the call itself has to reach down and resize it.
    UIController::RebuilderRectTransfrom(dynamic_cast<RectTransform&>(panel.rootObject()->transform()));
    EXPECT_FLOAT_EQ(rt.rect().width, text.preferredWidth());
}

}  // namespace
}  // namespace quarnel
