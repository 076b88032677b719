/*
 * Spreads the glyphs of a text apart after layout by sliding their quads sideways. ModifyMesh
 * first gets the string that is really shown, with rich-text tags stripped, then walks its
 * characters and the quads in step, summing the extra room owed before each glyph and the extra
 * width of each line. A second pass moves the quads, once the line widths needed for alignment are
 * known. The fields are read from and written to scene JSON, and reading them marks the graphic
 * dirty.
 */
#include "ui/LetterSpacing.h"

#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/ui/Text.h"

#include <array>
#include <limits>
#include <string_view>

namespace quarnel {
namespace {

// Covers the unified ideographs, Extension A and the compatibility ideographs. CJK punctuation,
// kana and ideographs above U+FFFF fall through to the plain spacing.
bool IsChinese(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF);
}

// Where one drawn glyph's quad sits among the laid-out lines.
struct PlacedGlyph {
    // Index of the first of the glyph's four consecutive vertices.
    std::size_t firstVertex;
    std::size_t line;
    float offset;
};

}  // namespace

namespace {

// The length of the tag at `at`, or 0: the whole tags, and the opening ones
// with a value up to the nearest '>' on the same line.
std::size_t TagLengthAt(std::string_view text, std::size_t at) {
    static constexpr std::array<std::string_view, 7> kWhole{"<b>", "</b>", "<i>", "</i>", "</size>", "</color>", "</material>"};
    static constexpr std::array<std::string_view, 3> kValued{"<size=", "<color=", "<material="};
    const std::string_view rest = text.substr(at);
    for (std::string_view tag : kWhole) {
        if (rest.starts_with(tag)) return tag.size();
    }
    for (std::string_view tag : kValued) {
        if (!rest.starts_with(tag)) continue;
        // Stopping at a line break as well leaves an unclosed tag as visible text. "<size=20>"
        // gives 9, while "<size=20" before a line break gives 0.
        const std::size_t close = rest.find_first_of(">\n", tag.size());
        if (close != std::string_view::npos && rest[close] == '>') return close + 1;
    }
    return 0;
}

}  // namespace

std::string LetterSpacing::WithoutTags(const std::string& text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t tag = text[at] == '<' ? TagLengthAt(text, at) : 0;
        if (tag > 0) {
            at += tag;
        } else {
            shown += text[at++];
        }
    }
    return shown;
}

float LetterSpacing::SpacingAfter(char32_t c) const {
    if (IsChinese(c)) return chineseSpacing;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return englishSpacing;
    if (c >= '0' && c <= '9') return digitSpacing;
    return spacing;
}

void LetterSpacing::Start() {
    if (!gameObject()->GetComponent<platform::Text>()) platform::Log::Warning("LetterSpacing: Missing Text component");
}

// Spaces and line breaks have no quad but still take room; a glyph left of
// the one before it starts a wrapped line.
void LetterSpacing::ModifyMesh(std::vector<platform::UIVertex>& quads) {
    const platform::Text* text = gameObject()->GetComponent<platform::Text>();
    if (!text || !isActiveAndEnabled() || quads.empty()) return;
    const std::string shown = text->supportRichText() ? WithoutTags(text->text()) : text->text();
    std::vector<PlacedGlyph> placed;
    std::vector<float> lineWidths{0};
    float offset = 0;
    // Minus infinity keeps the first glyph of a line from being taken for a wrap.
    float previousLeft = -std::numeric_limits<float>::infinity();
    std::size_t vertex = 0;
    auto newLine = [&] {
        lineWidths.push_back(0);
        offset = 0;
        previousLeft = -std::numeric_limits<float>::infinity();
    };
    // Stops when fewer than four vertices remain, so a string longer than its mesh never indexes
    // past the quads.
    for (std::size_t at = 0; at < shown.size() && vertex + 3 < quads.size();) {
        const platform::Utf8Character ch = platform::DecodeUtf8(shown, at);
        at += ch.length;
        if (ch.code == '\n') {
            newLine();
            continue;
        }
        if (ch.code != ' ') {
            const float left = quads[vertex].position.x;
            if (left < previousLeft) newLine();
            placed.push_back({vertex, lineWidths.size() - 1, offset});
            // The width is the offset of the last glyph, so room after it and trailing spaces
            // don't count. Three letters with englishSpacing 2 get offsets 0, 2, 4 and a width of
            // 4.
            lineWidths.back() = offset;
            previousLeft = left;
            vertex += 4;
        }
        offset += SpacingAfter(ch.code);
    }
    // The remainder by 3 is the column: 0, 1 and 2 give 0, 0.5 and 1, the share of the added width
    // taken back. With offsets 0, 2, 4 the middle column shifts glyphs by -2, 0 and 2, keeping the
    // line centred.
    const float alignX = static_cast<float>(static_cast<int>(text->alignment()) % 3) * 0.5f;
    for (const PlacedGlyph& glyph : placed) {
        const float shift = glyph.offset - lineWidths[glyph.line] * alignX;
        for (std::size_t k = 0; k < 4; ++k) quads[glyph.firstVertex + k].position.x += shift;
    }
}

void LetterSpacing::ReadFields(const nlohmann::json& fields) {
    platform::ReadField(fields, "spacing", spacing);
    platform::ReadField(fields, "chineseSpacing", chineseSpacing);
    platform::ReadField(fields, "englishSpacing", englishSpacing);
    platform::ReadField(fields, "digitSpacing", digitSpacing);
    MarkGraphicDirty();
}

void LetterSpacing::WriteFields(nlohmann::json& fields) const {
    fields["spacing"] = spacing;
    fields["chineseSpacing"] = chineseSpacing;
    fields["englishSpacing"] = englishSpacing;
    fields["digitSpacing"] = digitSpacing;
}

}  // namespace quarnel
