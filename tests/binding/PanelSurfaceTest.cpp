/*
 * Takes a panel from its JSON description through script calls to drawn pixels and taps, and
 * checks its controller and rich text widget on the way. SetUp registers the component types,
 * builds the canvas and panel, installs a sprite lookup for the text's inline pictures, and
 * publishes the controller as the Lua global "panel". Tests then define Lua tables and handlers,
 * call the panel, and step the engine with Frame so that layout, fades and animation advance.
 * Results are read from Lua, from the C++ widgets and from an offscreen presenter.
 */
#include "script/ScriptFixture.h"

#include "../platform_ui/GoldenImage.h"

#include "binder/Convert.h"
#include "framework/Facade.h"
#include "platform/core/Log.h"
#include "platform/present/Presenter.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIComponents.h"
#include "ui/AtlasSprites.h"
#include "ui/UIComponents.h"
#include "ui/UIController.h"
#include "ui/UIGifImage.h"
#include "ui/UIText.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

namespace quarnel::test {
namespace {

using namespace platform;

// A shop panel built from a panel file on a 400 x 240 canvas, its
// controller in the script global "panel", and an atlas of two frames.
class PanelSurfaceTest : public ScriptFixture {
protected:
    // Order matters here: the component types must be registered before BuildObject meets their
    // names in kPanel, and the canvas must exist to be the panel's parent.
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        Facade::AddManager("LuaManager", host);
        RegisterUIComponents();
        RegisterHostUIComponents();
        Screen::SetSize(400, 240);
        Scene& scene = engine->scene();
        GameObject& canvasObject = scene.CreateObject("Canvas");
        canvasObject.AddComponent<Canvas>()->referenceResolution = {400, 240};
        events = scene.CreateObject("EventSystem").AddComponent<EventSystem>();
        AddSprite("smile", ToColor(kFirstFrame));
        AddSprite("smile1", ToColor(kSecondFrame));
        // Only the atlas "Emoji" is known; another atlas or an unknown sprite name gives a null
        // sprite. The function captures this, so it must not outlive the fixture.
        AtlasSprites::Set([this](const std::string& atlasName, const std::string& spriteName) -> SpritePtr {
            if (atlasName != "Emoji") return nullptr;
            auto it = sprites.find(spriteName);
            return it == sprites.end() ? nullptr : it->second;
        });
        // FindChild and GetComponent are used without checks, so the names and components in
        // kPanel must stay in step with these lines.
        GameObject& root = SceneFile::BuildObject(scene, nlohmann::json::parse(kPanel), &canvasObject);
        controller = root.GetComponent<UIController>();
        notice = root.FindChild("Notice")->GetComponent<UIText>();
        binding::Push(host->state()->L(), controller);
        lua_setglobal(host->state()->L(), "panel");
    }
    // Clears the sprite lookup first, as it points into this fixture, and leaves the base
    // fixture's teardown for last.
    void TearDown() override {
        AtlasSprites::Set(nullptr);
        Facade::RemoveManager("LuaManager");
        ScriptFixture::TearDown();
    }

    // A single colour over all 8 x 8 = 64 pixels means that a sample from the middle of the drawn
    // picture identifies the frame.
    void AddSprite(const std::string& name, Color colour) {
        auto texture = std::make_shared<Texture2D>(8, 8);
        texture->SetPixels(std::vector<Color>(64, colour));
        texture->Apply();
        sprites[name] = Sprite::Create(name, texture);
    }
    void Frame(float dt) { engine->Step(dt); }
    // The rect is in the text's own space, and the text's matrix takes its centre to the canvas. A
    // rect at (10, -20) of size 40 x 30 has its local centre at (30, -5).
    Vector2 CentreOnCanvas(const Rect& local) const {
        return notice->rectTransform().LocalToWorldMatrix().Apply({local.x + local.width / 2, local.y + local.height / 2});
    }

    // Both colours serve twice, as sprite fill and as expected pixel, so they must differ for the
    // animation check to mean something.
    static constexpr Color32 kFirstFrame{255, 217, 26, 255};
    static constexpr Color32 kSecondFrame{230, 77, 26, 255};
    // "@7@" is a placeholder: initializing the panel replaces it with the result of string.Get(7).
    // With raycastFilter on, the text takes taps on its links only.
    static constexpr const char* kPanel = R"({
      "name": "ShopPanel",
      "components": [
        {"type": "RectTransform", "sizeDelta": [360, 200]},
        {"type": "Image", "color": [0.12, 0.16, 0.24, 1]},
        {"type": "UIController", "texts": ["Notice"], "images": [""]}
      ],
      "children": [
        {"name": "Notice", "components": [
          {"type": "RectTransform", "sizeDelta": [300, 150]},
          {"type": "UIText", "text": "@7@", "fontSize": 24, "raycastFilter": true}
        ]}
      ]
    })";

    std::map<std::string, SpritePtr> sprites;
    EventSystem* events = nullptr;
    UIController* controller = nullptr;
    UIText* notice = nullptr;
};

TEST_F(PanelSurfaceTest, AScriptOpenedPanelShowsAWrappedLinkAndAnAnimatedPictureAndATapReachesTheScript) {
    // string.Get and the ShopPanel table must exist before panel:Initialize, which uses both.
    // ShopPanel is found by the root object's name, not by the argument 'ignored'. The text is
    // long enough at size 24 to wrap the link in a 300-wide box.
    Run(R"(
        string.Get = function(n)
            asked = n
            return 'Found <url=item:1001><color=#FFD040>Golden Sword of Dawn</color></url> in the chest <quad a=Emoji s=smile size=28 h=28 c=2 o=4 /> !'
        end
        ShopPanel = {}
        function ShopPanel.Initialize(root) initialised = root.name end
        TextParse = {}
        function TextParse.OnClickUrl(url, position) clicked = url; clickedAt = position end
        panel:Initialize('ignored')
        shownBefore = tostring(panel.visible)
        opened = panel:Open()
    )");
    EXPECT_EQ(Eval("asked"), "7");
    EXPECT_EQ(Eval("initialised"), "ShopPanel");
    EXPECT_EQ(Eval("shownBefore"), "false");
    EXPECT_EQ(Eval("opened"), "true");
    EXPECT_EQ(Eval("panel.visible"), "true");
    // The url tag is taken out of the text and kept as a link, while the colour and quad tags
    // stay.
    EXPECT_EQ(Eval("panel:FindText('Notice').text"),
              "Found <color=#FFD040>Golden Sword of Dawn</color> in the chest <quad a=Emoji s=smile size=28 h=28 c=2 o=4 /> !");

    Frame(0.02f);
    const std::vector<UIVertex>& v = notice->vertices();
    ASSERT_FALSE(v.empty());
    // These are assertions, since the lines after them index into links and rects. A link has one
    // rect for each line it covers, so the wrapped one has two.
    ASSERT_EQ(notice->links().size(), 1u);
    const auto& rects = notice->links()[0].rects;
    ASSERT_EQ(rects.size(), 2u) << "the link should wrap onto a second line";
    Frame(0.02f);  // the pictures follow the layout on the next step
    Frame(0.02f);  // and start animating on the one after
    ASSERT_EQ(notice->picturePool().size(), 1u);
    Image& picture = *notice->picturePool()[0]->image();
    EXPECT_EQ(picture.sprite()->name(), "smile");

    auto presenter = Presenter::CreateOffscreen(400, 240);
    presenter->Draw(engine->scene());
    const std::vector<std::uint8_t> first = presenter->ReadPixels();
    // The picture must still show its first frame here, or the comparison would depend on the
    // animation.
    ExpectMatchesGolden({presenter->width(), presenter->height(), first},
                        std::filesystem::path(QUARNEL_SOURCE_DIR) / "tests/binding/golden/script_panel.png");

    // The picture animates: after 0.3 s the second frame is drawn in its place.
    const std::array<Vector2, 4> corners = picture.rectTransform().GetWorldCorners();
    // Corners 0 and 2 lie opposite each other, so their average is the picture's centre.
    const int px = static_cast<int>((corners[0].x + corners[2].x) / 2);
    // Canvas y grows upward and pixel rows grow downward, hence the flip: in a height of 240, y =
    // 100 falls on row 139. Canvas and presenter are both 400 x 240, so no scaling is needed.
    const int py = presenter->height() - 1 - static_cast<int>((corners[0].y + corners[2].y) / 2);
    // Pixels are four bytes each, row after row; column 2 of row 1 at width 400 starts at byte
    // (400 + 2) x 4 = 1608.
    const auto pixel = [&](const std::vector<std::uint8_t>& rgba) {
        const std::size_t at = (static_cast<std::size_t>(py) * presenter->width() + px) * 4;
        return Color32{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    };
    EXPECT_EQ(pixel(first), kFirstFrame);
    Frame(0.31f);
    EXPECT_EQ(picture.sprite()->name(), "smile1");
    presenter->Draw(engine->scene());
    EXPECT_EQ(pixel(presenter->ReadPixels()), kSecondFrame);

    // A tap on the link's second line, through the event system as a finger would.
    const Vector2 tap = CentreOnCanvas(rects[1]);
    // A click needs both halves, down and up, at the same point with the same pointer id.
    events->PointerDown(0, tap);
    events->PointerUp(0, tap);
    EXPECT_EQ(Eval("clicked"), "item:1001");
    // Sending the C++ number through Eval gives both sides Lua's number format, so the strings can
    // be compared.
    EXPECT_EQ(Eval("clickedAt.x"), Eval(std::to_string(tap.x)));
    // Off the link the filtered text takes no tap.
    Run("clicked = nil");
    // With a centred pivot the 300 x 150 text reaches 150 across and 75 down, so this point is
    // still inside its box. The tap is refused by the filter, not by the bounds.
    const Vector2 away = notice->rectTransform().LocalToWorldMatrix().Apply({140, -70});
    events->PointerDown(0, away);
    events->PointerUp(0, away);
    EXPECT_EQ(Eval("clicked"), "nil");

    // The widget's own members, as scripts call them (the camera argument is accepted).
    lua_State* L = host->state()->L();
    binding::Push(L, tap);
    lua_setglobal(L, "tap");
    binding::Push(L, away);
    lua_setglobal(L, "away");
    // The second call leaves out the camera, which shows that it is optional. OnPointerClick is
    // called directly, without the event system; clicked was nil before, so the value checked
    // below comes from this call.
    Run(R"(
        local notice = panel:FindText('Notice')
        onLink = notice:IsRaycastLocationValid(tap, nil)
        offLink = notice:IsRaycastLocationValid(away)
        filtered = notice.raycastFilter
        local data = PointerEventData.New()
        data.position = tap
        notice:OnPointerClick(data)
    )");
    EXPECT_EQ(Eval("onLink"), "true");
    EXPECT_EQ(Eval("offLink"), "false");
    EXPECT_EQ(Eval("filtered"), "true");
    EXPECT_EQ(Eval("clicked"), "item:1001");
}

TEST_F(PanelSurfaceTest, APlaceholderTakesOnlyAStringFromTheScriptAndAScriptErrorReachesTheCaller) {
    // A number is not converted to text, so the placeholder becomes an empty string. ShopPanel is
    // not defined yet, and Initialize accepts that.
    Run("string.Get = function(n) return 42 end panel:Initialize()");
    EXPECT_EQ(notice->text(), "");
    // The first placeholder has already been replaced, so the second Initialize needs a new one to
    // call string.Get again.
    notice->setText("@8@");
    Run("string.Get = function(n) error('no text ' .. n) end ShopPanel = { Initialize = function() called = true end }");
    // The error leaves Initialize while placeholders are being filled, before ShopPanel.Initialize
    // runs, so called stays nil.
    Run("ok, message = pcall(panel.Initialize, panel)");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_NE(Eval("message").find("no text 8"), std::string::npos) << Eval("message");
    EXPECT_EQ(Eval("called"), "nil");
}

TEST_F(PanelSurfaceTest, OnlyAFalseFirstResultOfOnOpenOrOnCloseVetoes) {
    Run("panel:Initialize()");
    // Each body ends an onOpen handler, and opens is the expected outcome. Only a first result of
    // boolean false vetoes: nil, no result, a string and even a raised error let the panel open.
    struct Case {
        const char* body;
        bool opens;
    } cases[] = {
        {"return false", false}, {"return nil", true}, {"", true},
        {"return 'no'", true},   {"return true", true}, {"return false, 'why'", false},
        {"error('broken')", true},
    };
    // Created before the loop, because the raised error shows up only in the log.
    platform::LogCapture log;
    for (const Case& c : cases) {
        // Hide(true) makes each case start from a hidden panel. The arguments are recorded before
        // the body runs, so got is set even in the case that raises an error.
        Run(std::string("panel:Hide(true) panel.onOpen = function(a, b) got = tostring(a) .. tostring(b) ") + c.body +
            " end result = panel:Open(1, 'two')");
        EXPECT_EQ(Eval("result"), c.opens ? "true" : "false") << c.body;
        EXPECT_EQ(Eval("panel.visible"), c.opens ? "true" : "false") << c.body;
        EXPECT_EQ(Eval("got"), "1two") << c.body;
        EXPECT_EQ(controller->rootObject()->activeSelf(), c.opens) << c.body;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken"));
    // The last case left the panel open, so Close has something to act on. The first handler's
    // false keeps it visible; 0 is not false, so the second lets it close.
    Run(R"(
        panel.onOpen = nil
        panel.onClose = function() return false end
        panel:Close()
        vetoed = panel.visible
        panel.onClose = function() return 0 end
        panel:Close()
        closed = not panel.visible
    )");
    EXPECT_EQ(Eval("vetoed"), "true");
    EXPECT_EQ(Eval("closed"), "true");
    // Closing does not drop the handler.
    EXPECT_EQ(Eval("panel.onClose ~= nil"), "true");
}

TEST_F(PanelSurfaceTest, FadesHideAndListsFromScripts) {
    // The fade lasts 0.25 s and reports its progress, from 0 to 1, to the function.
    Run(R"(
        panel:Initialize()
        steps = {}
        notices = {}
        panel:SetFadeIn(0.25, function(p) steps[#steps + 1] = p end)
        panel.onVisible = function(v) notices[#notices + 1] = 'visible ' .. tostring(v) end
        panel.onHide = function(v) notices[#notices + 1] = 'hide ' .. tostring(v) end
    )");
    // Time that passes before Open must not count towards the fade.
    Frame(0.125f);
    Run("panel:Open()");
    Frame(0.125f);
    Frame(0.125f);
    // Two frames give three reports: 0.125 / 0.25 = 0.5, then 1, then a closing 1. These fractions
    // are exact in binary, so they print without rounding noise.
    EXPECT_EQ(Eval("table.concat(steps, ' ')"), "0.5 1 1");
    Run("notices = {} panel:Hide(true) panel:Hide(false)");
    // Hide(true) hides and Hide(false) shows again. Both handlers receive the resulting
    // visibility, onHide before onVisible.
    EXPECT_EQ(Eval("table.concat(notices, ', ')"), "hide false, visible false, hide true, visible true");
    EXPECT_EQ(Eval("#panel.texts"), "1");
    EXPECT_EQ(Eval("panel.texts[1] == panel:FindText('Notice')"), "true");
    EXPECT_EQ(Eval("panel:FindImage('ShopPanel') ~= nil"), "true");
    // FindObject searches the controller's objects list and not the scene, so the existing Notice
    // is found only after the script has put it in that list.
    EXPECT_EQ(Eval("panel:FindObject('Notice')"), "nil");
    EXPECT_EQ(Eval("panel.rootObject.name"), "ShopPanel");
    Run("panel.objects = { panel:FindText('Notice').gameObject }");
    EXPECT_EQ(Eval("panel:FindObject('Notice') ~= nil"), "true");
    Run("panel.usePreviousStack = true");
    EXPECT_TRUE(controller->usePreviousStack);
}

}  // namespace
}  // namespace quarnel::test
