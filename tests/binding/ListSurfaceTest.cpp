/*
 * Drives the list, chart, tab group and snap widgets from Lua and checks the results on both sides
 * of the binding. Each test builds its scene objects in C++, publishes components as Lua globals
 * with Expose, changes them in a Run chunk, and reads them back through Eval, which gives a
 * string, or through the C++ pointer. SetUp initializes the host first, because Expose needs its
 * Lua state.
 */
#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "platform/engine/Clock.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/ScrollRect.h"
#include "ui/UIPolygon.h"
#include "ui/UIScaleTabGroup.h"
#include "ui/UIScrollContent.h"
#include "ui/UIScrollSnap.h"

namespace quarnel::test {
namespace {

using platform::GameObject;
using platform::RectTransform;

class ListSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
    }
    // Push leaves one value on the Lua stack and lua_setglobal takes it off, so the stack is level
    // again after each call.
    template <class T>
    void Expose(const char* name, T* object) {
        lua_State* L = host->state()->L();
        binding::Push(L, object);
        lua_setglobal(L, name);
    }
    platform::Scene& scene() { return engine->scene(); }
};

// A window 300 x 400 holding a list of 100-high rows: six items.
TEST_F(ListSurfaceTest, ScriptsFillTheListAndANonBooleanAnswerIsAnError) {
    GameObject& view = scene().CreateObject("Scroll");
    view.UseRectTransform().sizeDelta = {300, 400};
    view.AddComponent<platform::ScrollRect>()->horizontal = false;
    GameObject& content = scene().CreateObject("Content", &view);
    RectTransform& contentRect = content.UseRectTransform();
    // Anchors that coincide make sizeDelta the full size, which the 5000 check below reads as the
    // content's height.
    contentRect.anchorMin = contentRect.anchorMax = contentRect.pivot = {0, 1};
    // This child serves as the first pool item rather than a hidden template: pool[1] is this very
    // object.
    scene().CreateObject("ScrollItem", &content).UseRectTransform();
    Expose("list", content.AddComponent<UIScrollContent>());
    // onItemChange accepts indexes 0 and 1 and refuses 2. Initialize only sizes the content and
    // builds the pool, so the count taken right after it is 0; Refresh does the asking.
    Run(R"(
        asked = {}
        list.spacing = {x = 300, y = 100}
        list.onInitialize = function(items) pool = items end
        list.onItemChange = function(d, k) asked[#asked + 1] = d .. ':' .. k; return d < 2 end
        list.onRootChange = function(d) root = d end
        list:Initialize(50)
        initialized = #asked
        list:Refresh()
    )");
    // Four 100-high rows fill the 400-high view, and the pool holds two more.
    EXPECT_EQ(Eval("#pool"), "6");
    EXPECT_EQ(Eval("pool[1].gameObject.name"), "ScrollItem");
    EXPECT_EQ(Eval("pool[1] == list.rectTransform:Find('ScrollItem')"), "true");
    EXPECT_EQ(Eval("initialized"), "0");
    EXPECT_EQ(Eval("table.concat(asked, ' ')"), "0:0 1:1 2:2") << "asking stops at the first refusal";
    EXPECT_EQ(Eval("root"), "0");
    // Lua counts from 1, so pool[3] is the item for index 2, the refused one, and it is switched
    // off.
    EXPECT_EQ(Eval("pool[2].gameObject.activeSelf and not pool[3].gameObject.activeSelf"), "true");
    EXPECT_EQ(Eval("list.maxCount"), "50");
    // 50 rows x 100 spacing.
    EXPECT_EQ(Eval("list.rectTransform.sizeDelta.y"), "5000");

    // The number 1 is true in a Lua condition, yet it is refused: the answer must be a real
    // boolean. The pcall's second result is the error message.
    Run("local f = function() return 1 end; list.onItemChange = f; same = list.onItemChange == f");
    EXPECT_EQ(Eval("same"), "true");
    EXPECT_NE(Eval("select(2, pcall(list.Refresh, list))").find("must return a boolean"), std::string::npos);
    // The start index sets the scroll offset: row 3 x 100 spacing = 300.
    Run("list.onItemChange = nil; list:Reset(10, 3)");
    EXPECT_EQ(Eval("list.onItemChange"), "nil");
    EXPECT_EQ(Eval("list.rectTransform.anchoredPosition.y"), "300");
}

TEST_F(ListSurfaceTest, ScriptsReshapeTheChartAndFillTheTabGroup) {
    GameObject& chartObject = scene().CreateObject("Chart");
    chartObject.UseRectTransform().sizeDelta = {160, 160};
    auto* chart = chartObject.AddComponent<UIPolygon>();
    GameObject& tabsObject = scene().CreateObject("Tabs");
    tabsObject.UseRectTransform();
    auto* tabs = tabsObject.AddComponent<UIScaleTabGroup>();
    RectTransform& row = scene().CreateObject("Row", &tabsObject).UseRectTransform();
    row.sizeDelta = {200, 30};
    Expose("chart", chart);
    Expose("tabs", tabs);
    Expose("row", &row);
    // Counted before the script changes Sides, so the later comparison shows that the mesh was
    // rebuilt and not kept.
    const std::size_t fiveSides = chart->vertices().size();
    Run(R"(
        chart.Sides = 3
        chart.Rotation = 90
        chart.VerticesDistances = {1, 0.5, 0.5, 1}
        chart:SetVerticesDirty()
        tabs.baseObject = row
        tabs.padding = {x = 0, y = 5}
        rows = tabs:SetTabCount(3)
    )");
    EXPECT_EQ(chart->Sides, 3);
    EXPECT_EQ(chart->VerticesDistances, (std::vector<float>{1, 0.5f, 0.5f, 1}));
    EXPECT_LT(chart->vertices().size(), fiveSides) << "redrawn with fewer sides";
    EXPECT_EQ(Eval("#rows"), "3");
    // Lua's "and" gives its second operand when the first is true, so "Row" proves both that the
    // base object is the first row and that the third carries its name.
    EXPECT_EQ(Eval("rows[1] == row.gameObject and rows[3].name"), "Row");
    EXPECT_EQ(Eval("tabs.increaseDirect"), "1");
    // Padding above and below, plus three rows of 30: 10 + 90 = 100.
    EXPECT_FLOAT_EQ(tabsObject.UseRectTransform().size().y, 2 * 5 + 3 * 30);
    // The axis crosses the binding as a number, 0 or 1; other values such as 2 raise an error
    // instead of being stored.
    EXPECT_NE(Eval("select(2, pcall(function() tabs.increaseDirect = 2 end))").find("increaseDirect is 0"),
              std::string::npos);
    Run("tabs.increaseDirect = 0; tabs:ShowDirect()");
    EXPECT_EQ(tabs->increaseDirect, UIScaleTabGroup::Axis::Horizontal);
    EXPECT_TRUE(tabs->active());
    EXPECT_EQ(Eval("UIScrollContent.OnItemChange ~= nil"), "true");
}

// Three 100-wide cells in a view one cell wide; a fourth waits outside.
TEST_F(ListSurfaceTest, ScriptsStepTheSnapAndHearWhereItSettles) {
    GameObject& view = scene().CreateObject("Snap");
    // Kept inactive until the content, its cells and the snap are in place, so that the snap is
    // first activated with a complete scene.
    view.SetActive(false);
    view.UseRectTransform().sizeDelta = {100, 50};
    auto* scroll = view.AddComponent<platform::ScrollRect>();
    RectTransform& content = scene().CreateObject("Content", &view).UseRectTransform();
    content.gameObject()->AddComponent<platform::GridLayoutGroup>()->cellSize = {100, 50};
    for (const char* name : {"A", "B", "C"}) {
        scene().CreateObject(name, content.gameObject()).AddComponent<platform::LayoutElement>();
    }
    // Created without a parent, so it is not a cell until the script pushes it.
    scene().CreateObject("D").AddComponent<platform::LayoutElement>();
    scroll->content = &content;
    auto* snap = view.AddComponent<UIScrollSnap>();
    view.SetActive(true);
    Expose("snap", snap);
    // The 4 given to SetOnLerpComplete comes back as the callback's second argument, after the
    // index reached, hence "1/4".
    Run(R"(
        releases = {}
        snap.onRelease:AddListener(function(cell) releases[#releases + 1] = cell end)
        snap.onLerpComplete:AddListener(function() completed = (completed or 0) + 1 end)
        snap:SetOnLerpComplete(function(current, kind) settled = current .. '/' .. kind end, 4)
        snap.lerpTimeMilliSeconds = 100
        snap:SnapToNext()
    )");
    // The clock and the engine step advance together, 3 x 50 ms = 150 ms, which passes the 100 ms
    // lerp. The completion must still be counted just once.
    auto& clock = dynamic_cast<platform::ManualClock&>(engine->clock());
    for (int i = 0; i < 3; ++i) {
        clock.Advance(0.05);
        engine->Step(0.05f);
    }
    EXPECT_EQ(Eval("settled"), "1/4");
    EXPECT_EQ(Eval("completed"), "1");
    EXPECT_EQ(Eval("snap.CurrentIndex"), "1");
    // The pushed cell becomes the fourth, index 3, so moving there puts the content at -3 x 100 =
    // -300 with no further engine step.
    Run(R"(
        snap:PushLayoutElement(GameObject.Find('D'):GetComponent('LayoutElement'))
        count = snap:LayoutElementCount()
        snap.onRelease:RemoveAllListeners()
        snap:MoveToIndex(3)
    )");
    EXPECT_EQ(Eval("count"), "4");
    // Only the first step's release is recorded, since the listener was removed before the move.
    EXPECT_EQ(Eval("table.concat(releases, ',')"), "1");
    EXPECT_EQ(snap->cellIndex(), 3);
    EXPECT_FLOAT_EQ(content.anchoredPosition.x, -300);
    EXPECT_EQ(Eval("UIScrollSnap.Notification ~= nil"), "true");
}

}  // namespace
}  // namespace quarnel::test
