/*
 * Builds one panel holding a scrolling list, a radar chart and a tab group, draws it offscreen and
 * compares the pixels with a stored picture. Each of the three builders hangs its own subtree
 * under the same panel, using small helpers that create anchored rectangles, labels and tab rows.
 * The positions are fixed numbers, so a change to a size, colour or text here also changes the
 * picture that the golden file has to match.
 */
#include "../platform_ui/GoldenImage.h"
#include "../platform_ui/UiFixture.h"

#include "platform/present/Presenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/UIPolygon.h"
#include "ui/UIScaleTabGroup.h"
#include "ui/UIScrollContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quarnel {
namespace {

using namespace platform;

class ListPanelGoldenTest : public testing::UiFixture {
protected:
    // A rectangle under `parent` anchored, and pivoted, at its top-left corner.
    RectTransform& TopLeft(const char* name, GameObject& parent, Vector2 size, Vector2 at = {}) {
        RectTransform& rect = scene().CreateObject(name, &parent).UseRectTransform();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
        rect.sizeDelta = size;
        // With y pointing up, a negative y moves the rectangle down from the parent's top edge:
        // {0, -40} starts it 40 below.
        rect.anchoredPosition = at;
        return rect;
    }
    Text& Label(GameObject& parent, int fontSize) {
        RectTransform& rect = scene().CreateObject("Text", &parent).UseRectTransform();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        // With the anchors at opposite corners, a zero delta makes the label exactly as large as
        // its parent.
        rect.sizeDelta = {};
        Text& text = *rect.gameObject()->AddComponent<Text>();
        text.setFont(Font::Load(Font::kDefaultFontFile));
        text.setFontSize(fontSize);
        text.setAlignment(TextAnchor::MiddleLeft);
        return text;
    }

    // Twenty entries in a window of five and a half rows, opened at entry 3.
    void BuildList(GameObject& panel) {
        GameObject& view = Box("Scroll", {30, 40, 260, 390}, &panel);
        view.AddComponent<Image>()->setColor({0.08f, 0.1f, 0.14f, 1});
        view.AddComponent<RectMask2D>();
        auto* scroll = view.AddComponent<ScrollRect>();
        scroll->horizontal = false;
        GameObject& content = *TopLeft("Content", view, {260, 0}).gameObject();
        RectTransform& item = TopLeft("ScrollItem", content, {250, 64});
        // Replaces the corner pivot that TopLeft set, so the item is positioned by its centre.
        item.pivot = {0.5f, 0.5f};
        item.gameObject()->AddComponent<Image>();
        Label(*item.gameObject(), 20);
        auto* list = content.AddComponent<UIScrollContent>();
        // The step from row to row is 70 for items 64 high, which leaves a gap of 6. The 390 high
        // window therefore shows 390 / 70, about 5.6 rows.
        list->spacing = {260, 70};
        list->border = {0, -5};
        // The two indices differ: dataIndex selects the shade and the text, while itemIndex
        // selects the object that displays them. Odd entries get the lighter shade, and the label
        // counts from one, so dataIndex 3 reads "道具 4". The callback is assigned before Initialize
        // and Reset so that it is in place for both.
        list->onItemChange = [list](int dataIndex, int itemIndex) {
            GameObject& shown = *list->items()[itemIndex]->gameObject();
            float shade = dataIndex % 2 ? 0.35f : 0.25f;
            shown.GetComponent<Image>()->setColor({shade, shade + 0.1f, shade + 0.25f, 1});
            shown.FindChild("Text")->GetComponent<Text>()->setText("  道具 " + std::to_string(dataIndex + 1));
            return true;
        };
        list->Initialize(20);
        list->Reset(20, 3);
    }

    // Centred at (465, 350), 160 across: the outermost band reaches 96.
    void BuildChart(GameObject& panel) {
        GameObject& chartObject = Box("Chart", {385, 270, 160, 160}, &panel);
        RectTransform& rect = chartObject.UseRectTransform();
        rect.pivot = {0.5f, 0.5f};
        // Moving the pivot from the corner to the centre would shift the box by half its size.
        // Adding 160 / 2 = 80 on each axis puts it back, with its centre at 385 + 80 and 270 + 80.
        rect.anchoredPosition = rect.anchoredPosition + Vector2{80, 80};
        auto* chart = chartObject.AddComponent<UIPolygon>();
        chart->VerticesDistances = {1.0f, 0.8f, 0.5f, 0.9f, 0.6f, 0};
        chart->Thickness = 2;
        chart->SetVerticesDirty();
    }

    // A row of the tab group: a coloured face inset by 2 on every side.
    RectTransform& TabRow(const char* name, GameObject& parent, Vector2 size, Color color, Vector2 at = {}) {
        RectTransform& row = TopLeft(name, parent, size, at);
        RectTransform& face = scene().CreateObject("Face", row.gameObject()).UseRectTransform();
        face.anchorMin = {0, 0};
        face.anchorMax = {1, 1};
        // The delta is the total for both sides, so a 270 x 40 row gets a face of 266 x 36. The
        // row itself has no image, and the background shows around the face.
        face.sizeDelta = {-4, -4};
        face.gameObject()->AddComponent<Image>()->setColor(color);
        return row;
    }

    // Three tabs of 40 with the first one's sub-list (two rows of 30) open.
    void BuildTabs(GameObject& panel) {
        GameObject& frame = Box("TabFrame", {330, 30, 270, 200}, &panel);
        frame.AddComponent<Image>()->setColor({0.12f, 0.12f, 0.12f, 1});
        RectTransform& own = TopLeft("Tabs", frame, {270, 0});
        auto* tabs = own.gameObject()->AddComponent<UIScaleTabGroup>();
        tabs->padding = {0, 6};
        RectTransform& row = TabRow("Row", *own.gameObject(), {270, 40}, {0.75f, 0.45f, 0.15f, 1});
        // The sub-list is a child of the row, placed directly below its 40 units of height.
        RectTransform& sub = TopLeft("Sub", *row.gameObject(), {270, 0}, {0, -40});
        auto* subTabs = sub.gameObject()->AddComponent<UIScaleTabGroup>();
        // Indented by 20 and 250 wide, the sub-row ends at 270, level with the right edge of its
        // parent row.
        subTabs->baseObject = &TabRow("SubRow", *sub.gameObject(), {250, 30}, {0.95f, 0.85f, 0.55f, 1}, {20, 0});
        tabs->baseObject = &row;
        // The row must already hold its sub-group here, because the loop looks one up in each of
        // the three tabs. All three get two sub-rows, though only the first is opened below.
        for (GameObject* tab : tabs->SetTabCount(3)) tab->GetComponentInChildren<UIScaleTabGroup>()->SetTabCount(2);
        tabs->ShowDirect();
        tabs->objects()[0]->GetComponentInChildren<UIScaleTabGroup>()->ShowDirect();
    }
};

TEST_F(ListPanelGoldenTest, APanelWithAListARadarChartAndATabGroup) {
    canvas->referenceResolution = {640, 480};
    Image& panel = ImageBox("Panel", {10, 10, 620, 460});
    panel.setColor({0.15f, 0.2f, 0.3f, 1});
    BuildList(*panel.gameObject());
    BuildChart(*panel.gameObject());
    BuildTabs(*panel.gameObject());

    // The target has the same size as the canvas's reference resolution, so the numbers in the
    // builders can be measured directly in the picture.
    auto presenter = Presenter::CreateOffscreen(640, 480);
    presenter->Draw(scene());
    test::ExpectMatchesGolden({presenter->width(), presenter->height(), presenter->ReadPixels()},
                              std::filesystem::path(QUARNEL_SOURCE_DIR) / "tests/ui/golden/list_panel.png");
}

}  // namespace
}  // namespace quarnel
