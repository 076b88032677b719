/*
 * Creates a fixed tree of named objects: a UI root holding a dialog and a loading panel, and a
 * separate GameManager. The client uses it when its read-only data has no main scene file.
 */
#include "BuiltInScene.h"

namespace quarnel::app {
namespace {

// A null parent puts the object at the top of the scene.
platform::GameObject& UiObject(platform::Scene& scene, const char* name, platform::GameObject* parent) {
    platform::GameObject& object = scene.CreateObject(name, parent);
    object.UseRectTransform();
    return object;
}

}  // namespace

void BuildBuiltInScene(platform::Scene& scene) {
    platform::GameObject& ui = UiObject(scene, "UI", nullptr);

    platform::GameObject& dialog = UiObject(scene, "UIResource", &ui);
    platform::GameObject& dialogBackground = UiObject(scene, "Image_BG", &dialog);
    UiObject(scene, "Text_Message", &dialogBackground);
    UiObject(scene, "Image_ChooseDone", &dialogBackground);
    // Hides the dialog with its children at the start; the loading panel is not switched off.
    dialog.SetActive(false);

    platform::GameObject& loading = UiObject(scene, "UILoading", &ui);
    UiObject(scene, "Text_Loading", &loading);
    UiObject(scene, "Slider_Loading", &loading);
    platform::GameObject& logoBackground = UiObject(scene, "Image_LogoBG", &loading);
    UiObject(scene, "RawImage_Logo", &logoBackground);

    // Has no parent and no rect transform, so it stands apart from the UI tree and alone is marked
    // to survive scene loads.
    platform::GameObject& gameManager = scene.CreateObject("GameManager");
    gameManager.setDontDestroyOnLoad(true);
}

}  // namespace quarnel::app
