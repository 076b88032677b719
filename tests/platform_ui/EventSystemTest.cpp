/*
 * Feeds pointer, scroll, submit and selection input to the event system and compares the exact
 * order of the events that handlers receive. Handlers append to one journal owned by the fixture,
 * and Take empties it, so a comparison covers what happened since the previous one. Tests build
 * boxes, call Layout so that positions are current, and only then send input. Boxes are given as
 * x, y, width and height.
 */
#include "UiFixture.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectMask2D.h"

#include <string>
#include <vector>

namespace quarnel::platform {
namespace {

// Writes every event it gets into a shared journal as "Name:Event".
class Recorder : public ComponentOf<Recorder>,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IScrollHandler,
                 public ISelectHandler,
                 public IDeselectHandler,
                 public ISubmitHandler {
public:
    static constexpr std::string_view kTypeName = "Recorder";
    std::vector<std::string>* journal = nullptr;
    // The journal pointer has to be set before the first event arrives; Record does that right
    // after adding the component.
    void Note(const char* what) { journal->push_back(gameObject()->name() + ":" + what); }
    void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(PointerEventData&) override { Note("Exit"); }
    void OnPointerDown(PointerEventData&) override { Note("Down"); }
    void OnPointerUp(PointerEventData&) override { Note("Up"); }
    // Exactly two clicks read as DoubleClick; any other count is noted as Click.
    void OnPointerClick(PointerEventData& e) override { Note(e.clickCount == 2 ? "DoubleClick" : "Click"); }
    void OnScroll(PointerEventData&) override { Note("Scroll"); }
    void OnSelect(BaseEventData&) override { Note("Select"); }
    void OnDeselect(BaseEventData&) override { Note("Deselect"); }
    void OnSubmit(BaseEventData&) override { Note("Submit"); }
};

// Journals drag events without the object's name, and writes the horizontal delta as a whole
// number so that a test can check the distance of each step.
class Dragger : public ComponentOf<Dragger>, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    static constexpr std::string_view kTypeName = "Dragger";
    std::vector<std::string>* journal = nullptr;
    void OnBeginDrag(PointerEventData&) override { journal->push_back("BeginDrag"); }
    void OnDrag(PointerEventData& e) override { journal->push_back("Drag " + std::to_string(int(e.delta.x))); }
    void OnEndDrag(PointerEventData&) override { journal->push_back("EndDrag"); }
};

class EventSystemTest : public testing::UiFixture {
protected:
    Recorder& Record(GameObject& o) {
        auto* r = o.AddComponent<Recorder>();
        r->journal = &journal;
        return *r;
    }
    // Returns the events so far and leaves the journal empty for the next check.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    std::vector<std::string> journal;
};

// Keeps the order of the hits, since the order is what the raycast test compares.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.gameObject->name());
    return names;
}

TEST_F(EventSystemTest, RaycastIsTopmostFirstAndHonoursFilters) {
    Image& back = ImageBox("Back", {0, 0, 400, 400});
    // Panel has no image of its own, so it never shows up among the hits; it is there to carry the
    // group for Inner.
    GameObject& panel = Box("Panel", {100, 100, 200, 200});
    Image& inner = ImageBox("Inner", {150, 150, 50, 50}, &panel);
    ImageBox("Other", {300, 300, 50, 50});
    Layout();
    // The point lies in Inner (150 to 200) and in Back (0 to 400) but not in Other, which starts
    // at 300. Inner comes first because it is drawn over Back.
    EXPECT_EQ(Names(eventSystem->RaycastAll({160, 160})), (std::vector<std::string>{"Inner", "Back"}));
    EXPECT_TRUE(eventSystem->RaycastAll({500, 500}).empty());

    inner.raycastTarget = false;
    EXPECT_EQ(Names(eventSystem->RaycastAll({160, 160})), (std::vector<std::string>{"Back"}));
    inner.raycastTarget = true;

    // A group that does not block lets hits through to what lies beneath.
    auto* group = panel.AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(Names(eventSystem->RaycastAll({160, 160})), (std::vector<std::string>{"Back"}));
    // ... unless a group below ignores its parents.
    auto* innerGroup = inner.gameObject()->AddComponent<CanvasGroup>();
    // Inner's own group still blocks raycasts, and ignoring its parents cuts it off from Panel's
    // setting, so it is hit again.
    innerGroup->ignoreParentGroups = true;
    EXPECT_EQ(Names(eventSystem->RaycastAll({160, 160})), (std::vector<std::string>{"Inner", "Back"}));

    // A mask clips hits outside it.
    back.gameObject()->AddComponent<RectMask2D>();
    // Overflow spans x 380 to 480 but its masked parent ends at 400. So x = 390 hits both, while x
    // = 450 is inside Overflow's box and still hits nothing.
    ImageBox("Overflow", {380, 0, 100, 100}, back.gameObject());
    Layout();
    EXPECT_EQ(Names(eventSystem->RaycastAll({390, 50})), (std::vector<std::string>{"Overflow", "Back"}));
    EXPECT_TRUE(eventSystem->RaycastAll({450, 50}).empty());
}

TEST_F(EventSystemTest, PressAndReleaseMakeAClickOnTheHandlerUpTheTree) {
    GameObject& button = *ImageBox("Button", {100, 100, 100, 50}).gameObject();
    Record(button);
    // Label lies under the pointer but handles no events, so they go up to Button, its nearest
    // ancestor with a handler.
    ImageBox("Label", {110, 110, 50, 20}, &button);
    Layout();
    eventSystem->PointerMove(EventSystem::kMousePointerId, {120, 115});
    eventSystem->PointerDown(EventSystem::kMousePointerId, {120, 115});
    // A release one pixel away from the press still counts as a click.
    eventSystem->PointerUp(EventSystem::kMousePointerId, {121, 116});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Button:Enter", "Button:Down", "Button:Up", "Button:Click"}));

    // A second click within 0.3 s counts as a double click.
    eventSystem->PointerDown(EventSystem::kMousePointerId, {120, 115});
    // No frame passes between the two clicks, so the second one falls inside the double-click
    // time.
    eventSystem->PointerUp(EventSystem::kMousePointerId, {120, 115});
    EXPECT_EQ(Take().back(), "Button:DoubleClick");

    // Releasing elsewhere gives no click.
    Frame(1);
    eventSystem->PointerDown(EventSystem::kMousePointerId, {120, 115});
    eventSystem->PointerUp(EventSystem::kMousePointerId, {500, 500});
    // Up goes to the object that was pressed, although the pointer is now elsewhere; Exit follows
    // as the hover changes.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Button:Down", "Button:Up", "Button:Exit"}));
}

TEST_F(EventSystemTest, EnterAndExitWalkTheTreeBelowTheCommonParent) {
    GameObject& panel = *ImageBox("Panel", {0, 0, 400, 400}).gameObject();
    Record(panel);
    GameObject& a = *ImageBox("A", {0, 0, 100, 100}, &panel).gameObject();
    GameObject& b = *ImageBox("B", {200, 0, 100, 100}, &panel).gameObject();
    Record(a);
    Record(b);
    Layout();
    eventSystem->PointerMove(EventSystem::kMousePointerId, {50, 50});
    // Enter events run from the hit object upwards, so the child comes before its parent.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:Enter", "Panel:Enter"}));
    eventSystem->PointerMove(EventSystem::kMousePointerId, {250, 50});
    // Panel is the common parent of A and B and stays hovered, so it gets neither Exit nor Enter.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:Exit", "B:Enter"}));
    eventSystem->PointerMove(EventSystem::kMousePointerId, {500, 500});
    EXPECT_EQ(Take(), (std::vector<std::string>{"B:Exit", "Panel:Exit"}));
}

TEST_F(EventSystemTest, DragStartsPastTheThresholdAndCancelsTheClick) {
    // Item has no drag handler, so the drag goes up to List, while presses stay with Item.
    GameObject& list = *ImageBox("List", {0, 0, 400, 400}).gameObject();
    auto* dragger = list.AddComponent<Dragger>();
    dragger->journal = &journal;
    GameObject& item = *ImageBox("Item", {0, 0, 100, 100}, &list).gameObject();
    Record(item);
    Layout();
    const int finger = 0;
    // A finger has no earlier hover, so the press itself produces Enter before Down.
    eventSystem->PointerDown(finger, {50, 50});
    eventSystem->PointerMove(finger, {55, 50});  // under the 10-pixel threshold
    EXPECT_EQ(Take(), (std::vector<std::string>{"Item:Enter", "Item:Down"}));
    eventSystem->PointerMove(finger, {70, 50});
    eventSystem->PointerMove(finger, {80, 50});
    eventSystem->PointerUp(finger, {80, 50});
    // The move to 70 is 20 pixels from the press, so the drag begins and Item gets its Up at once,
    // without a Click. Deltas count from the previous move: 70 - 55 = 15, then 80 - 70 = 10. The
    // release at 80 is still over Item, so it is the drag that prevents the click.
    EXPECT_EQ(Take(), (std::vector<std::string>{"BeginDrag", "Item:Up", "Drag 15", "Drag 10", "EndDrag", "Item:Exit"}));
    EXPECT_EQ(eventSystem->pointer(finger), nullptr);  // a finger leaves on release
}

TEST_F(EventSystemTest, SelectionScrollAndSubmit) {
    GameObject& a = *ImageBox("A", {0, 0, 100, 100}).gameObject();
    GameObject& b = *ImageBox("B", {200, 0, 100, 100}).gameObject();
    Record(a);
    Record(b);
    Layout();
    eventSystem->SetSelectedGameObject(&a);
    eventSystem->Submit();
    // The old object is deselected before the new one is selected.
    eventSystem->SetSelectedGameObject(&b);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:Select", "A:Submit", "A:Deselect", "B:Select"}));

    // Pressing empty space clears the selection.
    eventSystem->PointerDown(0, {500, 500});
    eventSystem->PointerUp(0, {500, 500});
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string>{"B:Deselect"}));

    // No move came before this, so the scroll first makes A the hovered object and then delivers
    // the event.
    eventSystem->Scroll({50, 50}, {0, 1});
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:Enter", "A:Scroll"}));
}

TEST_F(EventSystemTest, DestroyedHandlerDuringDispatchIsSkipped) {
    GameObject& button = *ImageBox("Button", {0, 0, 100, 100}).gameObject();
    Record(button);
    Layout();
    eventSystem->PointerDown(0, {50, 50});
    // The pressed object goes away between press and release, and the reference is dangling from
    // here on. The release must not reach the remembered target: no Up, Click or Exit is
    // journaled.
    scene().DestroyImmediate(button);
    eventSystem->PointerUp(0, {50, 50});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Button:Enter", "Button:Down"}));
}

}  // namespace
}  // namespace quarnel::platform
