/*
 * Collects the fonts reported as rebuilt, then refreshes the texts that use them in the late step.
 * The listener is registered from OnEnable until OnDisable or destruction, and a `listener_` of 0
 * means there is none.
 */
#include "ui/DynamicFontChecker.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

namespace quarnel {

// The listener captures `this`, so it must not outlast the object.
DynamicFontChecker::~DynamicFontChecker() { StopListening(); }

void DynamicFontChecker::OnEnable() {
    if (listener_) return;
    listener_ = platform::Font::AddTextureRebuiltListener([this](platform::Font& font) { rebuilt_.insert(&font); });
}

void DynamicFontChecker::OnDisable() { StopListening(); }

void DynamicFontChecker::StopListening() {
    if (listener_) platform::Font::RemoveTextureRebuiltListener(listener_);
    listener_ = 0;
}

void DynamicFontChecker::LateUpdate() {
    if (rebuilt_.empty()) return;
    // Taken out first, so a font rebuilt while the texts refresh lands in `rebuilt_` for the next
    // late step and does not change the set being searched.
    const auto fonts = std::move(rebuilt_);
    rebuilt_.clear();
    gameObject()->scene()->ForEachObject([&fonts](platform::GameObject& object) {
        for (platform::Text* text : object.GetComponents<platform::Text>()) {
            if (fonts.contains(text->font().get())) text->FontTextureChanged();
        }
    });
}

}  // namespace quarnel
