/*
 * Shows a running average of the frame time on a canvas of its own. Start sets the frame rate and
 * builds the overlay, Update restores the rate settings if they changed and rewrites the label,
 * and OnDestroy removes the overlay. Both object references are checked for null before use, so
 * Update carries on without a label.
 */
#include "ui/FPSDisplay.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <cstdio>

namespace quarnel {

using platform::Application;

// Halves round away from zero, as the overlay's number formats do.
std::string FPSDisplay::Describe(float frameSeconds) {
    // 0.01667 s becomes 166.7, rounds to 167 and shows as 16.7 ms; 1 / 0.01667 is 59.99 and shows
    // as 60 fps. A zero time shows 0 fps instead of dividing by zero.
    const double milliseconds = std::round(static_cast<double>(frameSeconds) * 10000.0) / 10.0;
    const double fps = frameSeconds > 0 ? std::round(1.0 / static_cast<double>(frameSeconds)) : 0.0;
    char line[64];
    std::snprintf(line, sizeof line, "%.1f ms (%.0f fps)", milliseconds, fps);
    return line;
}

void FPSDisplay::ApplyFrameRate() const {
    Application::SetVSyncCount(0);
    Application::SetTargetFrameRate(target);
}

void FPSDisplay::Start() {
    ApplyFrameRate();
    platform::Scene& scene = *gameObject()->scene();
    platform::GameObject& overlay = scene.CreateObject("FPSDisplay Overlay");
    auto* canvas = overlay.AddComponent<platform::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = kOverlaySortingOrder;
    platform::GameObject& labelObject = scene.CreateObject("FPSDisplay Text", &overlay);
    auto* label = labelObject.AddComponent<platform::Text>();
    label->raycastTarget = false;
    label->setColor({0, 0, 0.5f, 1});
    label->setAlignment(platform::TextAnchor::MiddleLeft);
    label->setHorizontalOverflow(platform::HorizontalWrapMode::Overflow);
    label->setVerticalOverflow(platform::VerticalWrapMode::Overflow);
    overlay_ = &overlay;
    label_ = label;
    PlaceLabel(*label);
}

// Update repeats this each frame because the sizes follow the current screen height.
void FPSDisplay::PlaceLabel(platform::Text& label) const {
    const float height = static_cast<float>(platform::Screen::height());
    platform::RectTransform& rt = label.rectTransform();
    rt.anchorMin = {0, 0.5f};
    rt.anchorMax = {1, 0.5f};
    rt.pivot = {0, 0.5f};
    rt.anchoredPosition = {};
    rt.sizeDelta = {0, height * 2 / 100};
    // At a screen height of 1080 the font size is 43 but the box is only 21.6 high, so the label
    // relies on the overflow modes set in Start.
    label.setFontSize(static_cast<int>(height / 25));
}

void FPSDisplay::Update() {
    if (Application::targetFrameRate() != target || Application::vSyncCount() != 0) ApplyFrameRate();
    const float frame = platform::Engine::Current()->unscaledDeltaTime();
    // Each frame closes a tenth of the gap. From 0, steady 0.02 s frames give 0.002, then 0.0038,
    // so the first readings show far too high a rate.
    smoothed_ += (frame - smoothed_) * 0.1f;
    if (platform::Text* label = label_.get()) {
        PlaceLabel(*label);
        label->setText(Describe(smoothed_));
    }
}

void FPSDisplay::OnDestroy() {
    // The overlay was created without this object as its parent, so it is destroyed explicitly.
    if (platform::GameObject* overlay = overlay_.get()) {
        if (platform::Engine* engine = platform::Engine::Current()) engine->Destroy(*overlay);
    }
}

void FPSDisplay::ReadFields(const nlohmann::json& fields) { platform::ReadField(fields, "target", target); }

void FPSDisplay::WriteFields(nlohmann::json& fields) const { fields["target"] = target; }

}  // namespace quarnel
