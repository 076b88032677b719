#pragma once

#include "platform/ui/MeshEffect.h"

#include <string>

namespace quarnel {

// Extra room (in pixels) after each character of the text on its object:
// chineseSpacing after CJK ideographs, englishSpacing after Latin letters,
// digitSpacing after digits, spacing after anything else. Lines keep their
// alignment; rich-text tags take no room. It works on the glyph quads as the
// text built them, so it goes before any outline effect on the object.
class LetterSpacing final : public platform::ComponentOf<LetterSpacing, platform::BaseMeshEffect> {
public:
    static constexpr std::string_view kTypeName = "LetterSpacing";

    float spacing = 0;
    float chineseSpacing = 0;
    float englishSpacing = 0;
    float digitSpacing = 0;

    // The characters that are drawn or take room: the text without its
    // <b>, <i>, <size=...>, <color=...> and <material=...> tags and their
    // closing tags (a value runs to the nearest '>' on its line).
    static std::string WithoutTags(const std::string& text);
    float SpacingAfter(char32_t c) const;

    void Start() override;
    void ModifyMesh(std::vector<platform::UIVertex>& quads) override;

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;
};

}  // namespace quarnel
