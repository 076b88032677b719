/*
 * Builds the first scene in code: a canvas with a hidden dialog and a loading screen, an event
 * system, and the objects that start the client. Small helpers create objects with a rectangle,
 * either of fixed size at an anchor or stretched over the parent, and the two Build functions put
 * the screens together from them. BuildBuiltInScene creates the canvas first because both screens
 * are its children, and the boot object last.
 */
#include "BuiltInScene.h"

#include "boot/Main.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextGenerator.h"
#include "resource/NeritResourceManager.h"
#include "ui/UIEvent.h"
#include "ui/UISlider.h"

#include <cmath>

namespace quarnel::app {
namespace {

using namespace platform;

// The sizes below are in these units: the loading bar, 900 wide, covers about 70 percent of the
// 1280.
constexpr Vector2 kReferenceSize{1280, 720};
// The dialog is a layer of its own above the opaque loading screen and any
// canvas scripts open: a fatal error during boot must be seen and tapped.
constexpr int kDialogSortingOrder = 30000;

// A UI object anchored at (ax, ay) of its parent, of the given size.
GameObject& UiObject(Scene& scene, const char* name, GameObject* parent, Vector2 anchor = {0.5f, 0.5f},
                     Vector2 size = {100, 100}, Vector2 position = {}) {
    GameObject& object = scene.CreateObject(name, parent);
    RectTransform& rect = object.UseRectTransform();
    // With both anchors on one point, sizeDelta is the object's full size and does not depend on
    // the parent's.
    rect.anchorMin = rect.anchorMax = anchor;
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    return object;
}

GameObject& Stretched(Scene& scene, const char* name, GameObject* parent) {
    // Starts with size zero, since sizeDelta is added to the span between the anchors; the default
    // of 100 would make the object larger than its parent.
    GameObject& object = UiObject(scene, name, parent, {0, 0}, {0, 0});
    // The cast holds because UiObject has already given the object a RectTransform.
    auto& rect = static_cast<RectTransform&>(object.transform());
    rect.anchorMax = {1, 1};
    return object;
}

Text& Label(GameObject& object, int size) {
    auto* text = object.AddComponent<Text>();
    text->setFontSize(size);
    text->setAlignment(TextAnchor::MiddleCenter);
    return *text;
}

// The start-up logo: a teal ring around a gold diamond, drawn here so the
// first frame needs no file.
Texture2DPtr LogoPicture() {
    constexpr int kSize = 256;
    // 255 * 0.5 = 127.5, the point between pixels 127 and 128, which keeps the picture symmetric.
    constexpr float kCentre = (kSize - 1) * 0.5f;
    const Color clear{1, 1, 1, 0}, teal{0.06f, 0.5f, 0.56f, 1}, gold{0.93f, 0.7f, 0.2f, 1};
    std::vector<Color> pixels(kSize * kSize, clear);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = static_cast<float>(x) - kCentre, dy = static_cast<float>(y) - kCentre;
            const float radius = std::sqrt(dx * dx + dy * dy);
            // Pixels are stored row by row: x = 3, y = 2 is index 2 * 256 + 3 = 515.
            Color& pixel = pixels[static_cast<std::size_t>(y * kSize + x)];
            // The sum of distances gives a diamond: dx = 40.5, dy = 20.5 makes 61, so gold. dx =
            // 112.5, dy = 0.5 fails that test, but its radius of about 112.5 lies in the ring. The
            // diamond ends within 70 of the centre and the ring starts beyond 100, so they never
            // meet.
            if (std::abs(dx) + std::abs(dy) < 70) {
                pixel = gold;
            } else if (radius > 100 && radius < 124) {
                pixel = teal;
            }
        }
    }
    auto texture = std::make_shared<Texture2D>(kSize, kSize);
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

void BuildDialog(Scene& scene, GameObject& ui) {
    GameObject& dialog = Stretched(scene, "UIResource", &ui);
    auto* layer = dialog.AddComponent<Canvas>();
    // A canvas nested in another uses its own sortingOrder only with this set.
    layer->overrideSorting = true;
    layer->sortingOrder = kDialogSortingOrder;
    GameObject& background = UiObject(scene, "Image_BG", &dialog, {0.5f, 0.5f}, {720, 360});
    background.AddComponent<Image>()->setColor({0.1f, 0.1f, 0.15f, 0.95f});
    GameObject& message = UiObject(scene, "Text_Message", &background, {0.5f, 0.5f}, {660, 220}, {0, 40});
    Label(message, 28).setColor({1, 1, 1, 1});
    // With centred pivots the button spans 28 to 92 above the background's lower edge and the
    // message 110 to 330, so they do not overlap.
    GameObject& confirm = UiObject(scene, "Image_ChooseDone", &background, {0.5f, 0}, {200, 64}, {0, 60});
    confirm.AddComponent<Image>()->setColor({0.8f, 0.6f, 0.2f, 1});
    confirm.AddComponent<UIEvent>();
    // Hidden only after all its children and components are in place.
    dialog.SetActive(false);
}

void BuildLoadingScreen(Scene& scene, GameObject& ui) {
    GameObject& loading = Stretched(scene, "UILoading", &ui);
    loading.AddComponent<Image>()->setColor({0.05f, 0.05f, 0.08f, 1});
    GameObject& text = UiObject(scene, "Text_Loading", &loading, {0.5f, 0}, {900, 48}, {0, 60});
    Label(text, 30).setColor({1, 1, 1, 1});
    // The bar spans 100 to 120 above the lower edge, just over the text at 36 to 84.
    GameObject& slider = UiObject(scene, "Slider_Loading", &loading, {0.5f, 0}, {900, 20}, {0, 110});
    slider.AddComponent<Image>()->setColor({0.25f, 0.25f, 0.3f, 1});
    GameObject& fill = Stretched(scene, "Fill", &slider);
    fill.AddComponent<Image>()->setColor({0.3f, 0.75f, 0.4f, 1});
    auto* bar = slider.AddComponent<UISlider>();
    // Set before setValue, so the first value has a rectangle to act on.
    bar->fillRect = &static_cast<RectTransform&>(fill.transform());
    bar->setValue(0);
    GameObject& logoBackground = Stretched(scene, "Image_LogoBG", &loading);
    logoBackground.AddComponent<Image>()->setColor({1, 1, 1, 1});
    UiObject(scene, "RawImage_Logo", &logoBackground, {0.5f, 0.5f}, {256, 256}).AddComponent<RawImage>()->setTexture(LogoPicture());
}

}  // namespace

void BuildBuiltInScene(Scene& scene) {
    GameObject& ui = scene.CreateObject("UI");
    ui.UseRectTransform();
    ui.AddComponent<Canvas>()->referenceResolution = kReferenceSize;
    BuildDialog(scene, ui);
    BuildLoadingScreen(scene, ui);
    scene.CreateObject("EventSystem").AddComponent<EventSystem>();

    GameObject& gameManager = scene.CreateObject("GameManager");
    gameManager.setDontDestroyOnLoad(true);

    GameObject& boot = scene.CreateObject("Main");
    // Added before Main, whose first Update calls NeritResourceManager::Initialize.
    boot.AddComponent<NeritResourceManager>();
    boot.AddComponent<Main>();
}

}  // namespace quarnel::app
