#pragma once

#include "platform/core/Math.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UIVertex.h"

#include <string>
#include <vector>

namespace quarnel::platform {

class Font;
enum class FontStyle;

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    Font* font = nullptr;
    int fontSize = 14;
    // The style of text outside <b> and <i>.
    FontStyle fontStyle{};
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool richText = true;
    Color color{1, 1, 1, 1};
    // The rectangle in local space (origin at the pivot).
    Rect rect;
};

// Lays out UTF-8 text with a font: rich-text tags (<color=#RRGGBB[AA]> or a
// colour name, <size=N>, <b> (bold), <i> (italic), <material=...>, each with its closing tag,
// and <quad .../> as one placeholder glyph), word wrapping (CJK characters
// break anywhere), line spacing, alignment and vertical truncation. Emits
// four vertices per drawn glyph (top-left, top-right, bottom-right,
// bottom-left); spaces, line breaks and tags emit none.
class TextGenerator {
public:
    struct Line {
        int firstCharacter = 0;
        float width = 0;
        float top = 0;
    };

    void Populate(const std::string& text, const TextGenerationSettings& settings);
    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<Line>& lines() const { return lines_; }

    // Widest line without wrapping.
    static float PreferredWidth(const std::string& text, const TextGenerationSettings& settings);
    // Height of all lines, wrapped at settings.rect.width.
    static float PreferredHeight(const std::string& text, const TextGenerationSettings& settings);

private:
    std::vector<UIVertex> vertices_;
    std::vector<Line> lines_;
};

}  // namespace quarnel::platform
