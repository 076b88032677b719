/*
 * Holds a string with its layout settings and has TextGenerator turn them into glyph quads and
 * preferred sizes. Setters store a setting and call Changed, which drops the cached sizes and
 * marks the graphic dirty; OnPopulateMesh then lays the text out again. Measuring and mesh
 * building both get their input from Settings, so they agree on font and style. The mesh also
 * records the version of the font texture it was built with, which lets MeshOutdated notice a
 * later change.
 */
#include "platform/ui/Text.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/scene/JsonFields.h"

#include <algorithm>

namespace quarnel::platform {

void Text::Changed() {
    // Negative marks a size as not measured; the getters measure again when they find it.
    cachedPreferredWidth_ = cachedPreferredHeight_ = cachedHeightForWidth_ = -1;
    SetAllDirty();
}

void Text::setText(std::string text) {
    // Setting the same text again costs no new layout.
    if (text == text_) return;
    text_ = std::move(text);
    Changed();
}

void Text::setFont(FontPtr font) {
    font_ = std::move(font);
    Changed();
}

void Text::setFontSize(int size) {
    settings_.fontSize = std::max(size, 1);
    Changed();
}

void Text::setFontStyle(FontStyle style) {
    settings_.fontStyle = style;
    Changed();
}

void Text::setLineSpacing(float spacing) {
    settings_.lineSpacing = spacing;
    Changed();
}

void Text::setAlignment(TextAnchor alignment) {
    settings_.alignment = alignment;
    Changed();
}

void Text::setHorizontalOverflow(HorizontalWrapMode mode) {
    settings_.horizontalOverflow = mode;
    Changed();
}

void Text::setVerticalOverflow(VerticalWrapMode mode) {
    settings_.verticalOverflow = mode;
    Changed();
}

void Text::setSupportRichText(bool rich) {
    settings_.richText = rich;
    Changed();
}

// A missing UI font leaves texts empty; it is reported once.
Font* Text::EnsureFont() const {
    // The default font is kept in font_ once loaded. After a failure font_ stays null, so each
    // later call tries again; the static flag limits only the logging, and it is shared by all
    // texts.
    if (font_) return font_.get();
    static bool reported = false;
    try {
        font_ = Font::Default();
    } catch (const Error& e) {
        if (!reported) Log::Error(std::string("UI font unavailable: ") + e.what());
        reported = true;
    }
    return font_.get();
}

// Works on a copy: font, colour and rectangle are filled in per call, so settings_ need not be
// kept in step with them.
TextGenerationSettings Text::Settings(Rect rect) const {
    TextGenerationSettings s = settings_;
    s.font = EnsureFont();
    s.color = color();
    s.rect = rect;
    return s;
}

const Texture2D* Text::mainTexture() const {
    Font* font = EnsureFont();
    return font ? font->texture(settings_.fontSize).get() : nullptr;
}

float Text::preferredWidth() const {
    if (cachedPreferredWidth_ < 0) cachedPreferredWidth_ = TextGenerator::PreferredWidth(text_, Settings({}));
    return cachedPreferredWidth_;
}

float Text::preferredHeight() const {
    Rect r = rectTransform().rect();
    // Wrapping makes the height depend on the width, so a cached height counts only for the width
    // it was measured at. A rectangle that goes from 200 to 150 wide is measured again even though
    // no setter ran.
    if (cachedPreferredHeight_ < 0 || cachedHeightForWidth_ != r.width) {
        cachedPreferredHeight_ = TextGenerator::PreferredHeight(text_, Settings(r));
        cachedHeightForWidth_ = r.width;
    }
    return cachedPreferredHeight_;
}

const TextGenerator& Text::cachedTextGenerator() {
    // Asked for first because generator_ is filled only by OnPopulateMesh, as part of building the
    // vertices.
    vertices();
    return generator_;
}

void Text::OnPopulateMesh(std::vector<UIVertex>& quads) {
    Font* font = EnsureFont();
    generator_.Populate(text_, Settings(rectTransform().rect()));
    // Read after Populate, so a texture change caused by this very layout does not make the new
    // mesh count as outdated.
    builtTextureVersion_ = font ? font->textureVersion(settings_.fontSize) : -1;
    quads = generator_.vertices();
}

bool Text::MeshOutdated() const {
    // Tests font_ directly instead of calling EnsureFont, so this check never loads a font;
    // without one the mesh is not outdated.
    return font_ && font_->textureVersion(settings_.fontSize) != builtTextureVersion_;
}

void Text::ReadFields(const nlohmann::json& fields) {
    Color c = color();
    ReadField(fields, "color", c);
    setColor(c);
    ReadField(fields, "raycastTarget", raycastTarget);
    // Stored directly, not through the virtual setText, so an override of it does not see text
    // loaded here.
    ReadField(fields, "text", text_);
    ReadField(fields, "fontSize", settings_.fontSize);
    ReadField(fields, "lineSpacing", settings_.lineSpacing);
    ReadField(fields, "supportRichText", settings_.richText);
    int style = static_cast<int>(settings_.fontStyle);
    ReadField(fields, "fontStyle", style);
    // Out-of-range numbers are pulled to the nearest valid one, not rejected: a style of 7 becomes
    // 3.
    settings_.fontStyle = static_cast<FontStyle>(std::clamp(style, 0, 3));
    int alignment = static_cast<int>(settings_.alignment);
    ReadField(fields, "alignment", alignment);
    settings_.alignment = static_cast<TextAnchor>(std::clamp(alignment, 0, 8));
    int h = static_cast<int>(settings_.horizontalOverflow), v = static_cast<int>(settings_.verticalOverflow);
    ReadField(fields, "horizontalOverflow", h);
    ReadField(fields, "verticalOverflow", v);
    // Any number other than 1 selects Wrap here and Truncate below.
    settings_.horizontalOverflow = h == 1 ? HorizontalWrapMode::Overflow : HorizontalWrapMode::Wrap;
    settings_.verticalOverflow = v == 1 ? VerticalWrapMode::Overflow : VerticalWrapMode::Truncate;
    // The same lower limit as in setFontSize, which this path bypasses.
    settings_.fontSize = std::max(settings_.fontSize, 1);
    // One call covers all the fields written directly above.
    Changed();
}

// Enums are written as the integers that ReadFields expects. The font is not among the fields, so
// a loaded text uses the font it already has or the default.
void Text::WriteFields(nlohmann::json& fields) const {
    fields["color"] = ToJson(color());
    fields["raycastTarget"] = raycastTarget;
    fields["text"] = text_;
    fields["fontSize"] = settings_.fontSize;
    fields["lineSpacing"] = settings_.lineSpacing;
    fields["supportRichText"] = settings_.richText;
    fields["fontStyle"] = static_cast<int>(settings_.fontStyle);
    fields["alignment"] = static_cast<int>(settings_.alignment);
    fields["horizontalOverflow"] = static_cast<int>(settings_.horizontalOverflow);
    fields["verticalOverflow"] = static_cast<int>(settings_.verticalOverflow);
}

}  // namespace quarnel::platform
