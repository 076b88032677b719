#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ILayoutElement.h"
#include "platform/ui/TextGenerator.h"

#include <string>

namespace quarnel::platform {

// A text widget laid out with FreeType (see TextGenerator for the rules).
// Without a font set it uses Font::Default() when first laid out.
class Text : public ComponentOf<Text, Graphic>, public ILayoutElement {
public:
    static constexpr std::string_view kTypeName = "Text";

    const std::string& text() const { return text_; }
    // Virtual: rich-text widgets process what they are given first.
    virtual void setText(std::string text);
    const FontPtr& font() const { return font_; }
    void setFont(FontPtr font);
    int fontSize() const { return settings_.fontSize; }
    void setFontSize(int size);
    FontStyle fontStyle() const { return settings_.fontStyle; }
    void setFontStyle(FontStyle style);
    float lineSpacing() const { return settings_.lineSpacing; }
    void setLineSpacing(float spacing);
    TextAnchor alignment() const { return settings_.alignment; }
    void setAlignment(TextAnchor alignment);
    HorizontalWrapMode horizontalOverflow() const { return settings_.horizontalOverflow; }
    void setHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return settings_.verticalOverflow; }
    void setVerticalOverflow(VerticalWrapMode mode);
    bool supportRichText() const { return settings_.richText; }
    void setSupportRichText(bool rich);

    const Texture2D* mainTexture() const override;
    float preferredWidth() const override;
    float preferredHeight() const override;
    // Lays the glyphs out again: the font's glyph texture was rebuilt.
    void FontTextureChanged() { SetAllDirty(); }
    // The glyph layout behind the current vertices.
    const TextGenerator& cachedTextGenerator();

    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

protected:
    void OnPopulateMesh(std::vector<UIVertex>& quads) override;
    bool MeshOutdated() const override;

private:
    TextGenerationSettings Settings(Rect rect) const;
    Font* EnsureFont() const;
    void Changed();

    std::string text_;
    mutable FontPtr font_;
    TextGenerationSettings settings_;
    TextGenerator generator_;
    int builtTextureVersion_ = -1;
    mutable float cachedPreferredWidth_ = -1;
    mutable float cachedPreferredHeight_ = -1;
    mutable float cachedHeightForWidth_ = -1;
};

}  // namespace quarnel::platform
