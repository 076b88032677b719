#pragma once

#include "platform/scene/Component.h"

#include <set>

namespace quarnel::platform {
class Font;
}

namespace quarnel {

// Notes each font whose glyph texture was rebuilt and, at the next late
// frame step, tells every text in the scene that uses one of them to lay
// its glyphs out again.
class DynamicFontChecker final : public platform::ComponentOf<DynamicFontChecker> {
public:
    static constexpr std::string_view kTypeName = "DynamicFontChecker";

    DynamicFontChecker() = default;
    DynamicFontChecker(const DynamicFontChecker& other) : ComponentOf(other) {}
    ~DynamicFontChecker() override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void StopListening();

    int listener_ = 0;
    // Compared only, never used: a font may be gone by the late step.
    std::set<const platform::Font*> rebuilt_;
};

}  // namespace quarnel
