/*
 * Builds small UI trees with the fixture's helpers and checks the two forms a graphic takes on its
 * way to the screen: its own vertices and the draw items collected from the scene. Mesh tests
 * change a property and call vertices() again, so they also check that the change reaches the next
 * mesh. Tests of order, tint and clip run Layout() once, then collect again after a change. A quad
 * is four vertices in the order top-left, top-right, bottom-right, bottom-left, which explains the
 * indices used below.
 */
#include "UiFixture.h"

#include "platform/scene/SceneFile.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/MeshEffect.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/UIComponents.h"
#include "platform/ui/UIDrawList.h"

namespace quarnel::platform {
namespace {

using GraphicTest = testing::UiFixture;

TEST_F(GraphicTest, ImageQuadsSimpleAndSliced) {
    auto texture = std::make_shared<Texture2D>(64, 32);
    auto sprite = std::make_shared<Sprite>("frame", texture, Rect{0, 0, 32, 32}, Vector4{8, 8, 8, 8});
    Image& image = ImageBox("Frame", {0, 0, 200, 100});
    image.setSprite(sprite);
    image.setColor({1, 0, 0, 1});
    const auto& simple = image.vertices();
    ASSERT_EQ(simple.size(), 4u);
    EXPECT_EQ(simple[0].position, (Vector3{0, 100, 0}));  // top-left first
    EXPECT_EQ(simple[2].uv0, (Vector2{0.5f, 0}));          // the sprite is the left half
    EXPECT_EQ(simple[0].color, (Color32{255, 0, 0, 255}));

    image.setType(Image::Type::Sliced);
    const auto& sliced = image.vertices();
    ASSERT_EQ(sliced.size(), 9u * 4);
    // Bottom-left corner slice keeps its 8 pixels; the centre stretches.
    EXPECT_EQ(sliced[2].position, (Vector3{8, 0, 0}));
    // The 8-pixel border is measured against the whole 64-pixel texture, not the 32-pixel sprite.
    EXPECT_EQ(sliced[2].uv0, (Vector2{8.0f / 64, 0}));
    // Quad 4 of 0 to 8 is the centre. Its bottom-right vertex lies one border in from the right,
    // 200 - 8 = 192, and one border up from the bottom.
    EXPECT_EQ(sliced[16 + 2].position, (Vector3{192, 8, 0}));
    image.setFillCenter(false);
    EXPECT_EQ(image.vertices().size(), 8u * 4);

    // A rectangle smaller than the borders shrinks them evenly.
    image.rectTransform().sizeDelta = {8, 100};
    // The left and right borders ask for 8 + 8 = 16, but the rectangle is only 8 wide, so each is
    // halved to 4.
    const auto& squeezed = image.vertices();
    EXPECT_EQ(squeezed[2].position.x, 4);
}

// "type" names the component's class; the image's own kind has a key of its own.
TEST_F(GraphicTest, AnImageInASceneFileKeepsItsKindAndClass) {
    RegisterUIComponents();
    const nlohmann::json document = nlohmann::json::parse(R"({"objects": [
        {"name": "Frame", "components": [
          {"type": "RectTransform", "sizeDelta": [200, 100]},
          {"type": "Image", "imageType": 1, "fillCenter": false, "color": [0, 0.5, 1, 0.25]}]}]})");
    SceneFile::Load(scene(), document);
    auto* image = scene().Find("Frame")->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type(), Image::Type::Sliced);
    EXPECT_FALSE(image->fillCenter());
    EXPECT_EQ(image->color(), (Color{0, 0.5f, 1, 0.25f}));

    const nlohmann::json saved = SceneFile::Save(scene());
    const nlohmann::json* entry = nullptr;
    for (const auto& root : saved["objects"]) {
        // Matching by name keeps the check independent of the order of the roots. Index 1 is the
        // Image because the document lists it after the RectTransform.
        if (root["name"] == "Frame") entry = &root["components"][1];
    }
    ASSERT_NE(entry, nullptr) << saved.dump();
    EXPECT_EQ((*entry)["type"], "Image");
    EXPECT_EQ((*entry)["imageType"], 1);
    EXPECT_EQ((*entry)["fillCenter"], false);
}

TEST_F(GraphicTest, RawImageUsesItsUvRectAndRebuildsOnResize) {
    RawImage& raw = *Box("Raw", {10, 10, 100, 50}).AddComponent<RawImage>();
    raw.setTexture(std::make_shared<Texture2D>(16, 16));
    // The rectangle is x, y, width, height, so v runs from 0.75 at the bottom to 0.75 + 0.25 = 1
    // at the top.
    raw.setUvRect({0, 0.75f, 1, 0.25f});
    const auto& v = raw.vertices();
    EXPECT_EQ(v[0].uv0, (Vector2{0, 1}));
    EXPECT_EQ(v[3].uv0, (Vector2{0, 0.75f}));
    // sizeDelta is a plain field, so no setter of the image is called here; the next vertices()
    // must still show the new size.
    raw.rectTransform().sizeDelta = {40, 40};
    EXPECT_EQ(raw.vertices()[1].position, (Vector3{40, 40, 0}));
    // The native size covers only the part of the texture in the UV rectangle: 16 * 1 by 16 *
    // 0.25.
    raw.SetNativeSize();
    EXPECT_EQ(raw.rectTransform().sizeDelta, (Vector2{16, 4}));
}

TEST_F(GraphicTest, ShadowAndOutlineDrawCopiesBehindTheGraphic) {
    Image& image = ImageBox("Label", {0, 0, 10, 10});
    image.setColor({1, 1, 1, 0.5f});
    auto* shadow = image.gameObject()->AddComponent<Shadow>();
    shadow->effectDistance = {2, -3};
    // The shadow's quad comes first and the graphic's own second, because later quads paint over
    // earlier ones. The copy's top-left is (0, 10) + (2, -3) = (2, 7).
    const auto& v = image.vertices();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0].position, (Vector3{2, 7, 0}));
    EXPECT_EQ(v[0].color, (Color32{0, 0, 0, 64}));  // half of half alpha
    EXPECT_EQ(v[4].position, (Vector3{0, 10, 0}));

    shadow->setEnabled(false);
    EXPECT_EQ(image.vertices().size(), 4u);
    // Four outline copies plus the graphic make 5 * 4 = 20 vertices; the disabled shadow adds
    // none.
    image.gameObject()->AddComponent<Outline>();
    EXPECT_EQ(image.vertices().size(), 20u);
}

TEST_F(GraphicTest, DrawOrderFollowsCanvasSortingAndSceneOrder) {
    Image& back = ImageBox("Back", {0, 0, 100, 100});
    GameObject& popupObject = Box("Popup", {0, 0, 100, 100});
    auto* popupCanvas = popupObject.AddComponent<Canvas>();
    popupCanvas->overrideSorting = true;
    popupCanvas->sortingOrder = 5;
    Image& popupImage = *popupObject.AddComponent<Image>();
    Image& front = ImageBox("Front", {0, 0, 100, 100});
    GameObject& inline_ = Box("InlineCanvas", {0, 0, 10, 10});
    // This canvas does not override sorting, so its image keeps its place in scene order, unlike
    // the popup's.
    inline_.AddComponent<Canvas>();
    Image& inlineImage = *inline_.AddComponent<Image>();
    Layout();

    auto order = [&] {
        std::vector<Graphic*> graphics;
        for (const DrawItem& item : UIDrawList::Collect(scene())) graphics.push_back(item.graphic);
        return graphics;
    };
    EXPECT_EQ(order(), (std::vector<Graphic*>{&back, &front, &inlineImage, &popupImage}));
    popupCanvas->sortingOrder = -1;
    EXPECT_EQ(order(), (std::vector<Graphic*>{&popupImage, &back, &front, &inlineImage}));
    // One graphic drops out through its inactive object, the other through its own disabled
    // component.
    front.gameObject()->SetActive(false);
    back.setEnabled(false);
    EXPECT_EQ(order(), (std::vector<Graphic*>{&popupImage, &inlineImage}));
}

TEST_F(GraphicTest, CanvasGroupAlphaAndMaskClipReachTheDrawItems) {
    GameObject& panel = Box("Panel", {100, 100, 200, 200});
    auto* outer = panel.AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    panel.AddComponent<RectMask2D>();
    GameObject& inner = Box("Inner", {150, 150, 300, 300}, &panel);
    auto* innerGroup = inner.AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    Image& image = *inner.AddComponent<Image>();
    image.setRendererAlpha(0.5f);
    Layout();

    auto items = UIDrawList::Collect(scene());
    ASSERT_EQ(items.size(), 1u);
    // The alphas of both groups and of the image's renderer multiply: 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_FLOAT_EQ(items[0].tint.a, 0.125f);
    // The clip is the rectangle of the masking panel, while the item keeps its full geometry: its
    // top-right at 150 + 300 = 450 lies beyond the panel's edge at 300.
    ASSERT_TRUE(items[0].clip.has_value());
    EXPECT_EQ(*items[0].clip, (Rect{100, 100, 200, 200}));
    Vector2 topRight = items[0].localToWorld.Apply({300, 300});
    EXPECT_EQ(topRight, (Vector2{450, 450}));

    // The panel's factor no longer counts, which leaves the inner group's 0.5 times the renderer's
    // 0.5.
    innerGroup->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(UIDrawList::Collect(scene())[0].tint.a, 0.25f);
}

}  // namespace
}  // namespace quarnel::platform
