/*
 * Turns rich text into positioned quads, and measures such text without drawing it. Prepare runs
 * Parser, which strips the tags and yields a flat list of Characters, then fills in their advances
 * from the font. Layout splits that list into index ranges, one per line, which the public methods
 * either measure or, in Populate, place and pass to EmitCharacter. The ranges index the prepared
 * list, so it must not change while lines are in use. Glyphs are looked up at the base font size
 * and scaled, and y grows upwards.
 */
#include "platform/ui/TextGenerator.h"

#include "platform/core/Utf8.h"
#include "platform/ui/Font.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace quarnel::platform {
namespace {

struct Character {
    char32_t code = 0;
    FontStyle style = FontStyle::Normal;
    Color color;
    float size = 0;
    float quadSize = -1;  // >= 0 for a <quad> placeholder
    // Filled in by Prepare, not by the parser; stays 0 for line feeds and when there is no font.
    float advance = 0;
};

// Accepts '#' plus 6 or 8 hex digits; with 6 the alpha keeps its preset 255. "#FF8000" gives 1,
// 128 / 255 = 0.502, 0 and alpha 1. A failed parse leaves out untouched.
bool ParseHexColor(std::string_view v, Color& out) {
    if (v.size() != 7 && v.size() != 9) return false;
    unsigned channels[4] = {0, 0, 0, 255};
    for (std::size_t k = 0; k < (v.size() - 1) / 2; ++k) {
        auto r = std::from_chars(v.data() + 1 + 2 * k, v.data() + 3 + 2 * k, channels[k], 16);
        // from_chars stops without an error at the first bad digit, so "1G" would pass as 1 if the
        // end pointer were not compared too.
        if (r.ec != std::errc() || r.ptr != v.data() + 3 + 2 * k) return false;
    }
    out = {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
    return true;
}

bool ParseColor(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') return ParseHexColor(v, out);
    static const std::unordered_map<std::string_view, Color> names = {
        {"aqua", {0, 1, 1, 1}},          {"black", {0, 0, 0, 1}},        {"blue", {0, 0, 1, 1}},
        {"brown", {0.647f, 0.165f, 0.165f, 1}}, {"cyan", {0, 1, 1, 1}},  {"darkblue", {0, 0, 0.627f, 1}},
        {"fuchsia", {1, 0, 1, 1}},       {"green", {0, 0.502f, 0, 1}},   {"grey", {0.502f, 0.502f, 0.502f, 1}},
        {"gray", {0.502f, 0.502f, 0.502f, 1}}, {"lightblue", {0.678f, 0.847f, 0.902f, 1}}, {"lime", {0, 1, 0, 1}},
        {"magenta", {1, 0, 1, 1}},       {"maroon", {0.502f, 0, 0, 1}},  {"navy", {0, 0, 0.502f, 1}},
        {"olive", {0.502f, 0.502f, 0, 1}}, {"orange", {1, 0.647f, 0, 1}}, {"purple", {0.502f, 0, 0.502f, 1}},
        {"red", {1, 0, 0, 1}},           {"silver", {0.753f, 0.753f, 0.753f, 1}}, {"teal", {0, 0.502f, 0.502f, 1}},
        {"white", {1, 1, 1, 1}},         {"yellow", {1, 1, 0, 1}}};
    auto it = names.find(v);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

bool ParseNumber(std::string_view v, float& out) {
    if (!v.empty() && v.back() == '%') v.remove_suffix(1);
    if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
    // strtof needs a terminated string, while the view points into the middle of the text.
    std::string copy(v);
    char* end = nullptr;
    out = std::strtof(copy.c_str(), &end);
    // The whole value must be consumed, so "12px" fails. out has been written by then even when
    // the result is false.
    return !copy.empty() && end == copy.c_str() + copy.size();
}

// Value of `name=` inside a tag body, up to the next space.
std::string_view Attribute(std::string_view body, std::string_view name) {
    std::size_t at = 0;
    while ((at = body.find(name, at)) != std::string_view::npos) {
        // Only a match at the start of a word counts: looking for "size" skips the one inside
        // "fontsize=3".
        bool startsWord = at == 0 || body[at - 1] == ' ';
        if (startsWord && at + name.size() < body.size() && body[at + name.size()] == '=') {
            std::size_t from = at + name.size() + 1;
            std::size_t to = body.find(' ', from);
            return body.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
        }
        at += name.size();
    }
    return {};
}

class Parser {
public:
    Parser(const TextGenerationSettings& s) : settings_(s) {}

    std::vector<Character> Parse(std::string_view text) {
        std::vector<Character> out;
        // Each stack starts with the base value and the closing tags never pop it, so back() is
        // valid throughout the parse.
        colors_ = {settings_.color};
        sizes_ = {static_cast<float>(settings_.fontSize)};
        bold_ = italic_ = 0;
        std::size_t i = 0;
        while (i < text.size()) {
            if (settings_.richText && text[i] == '<') {
                std::size_t close = text.find('>', i);
                // A tag that ApplyTag rejects falls through and its '<' is decoded as plain text,
                // so "<foo>" shows as five characters.
                if (close != std::string_view::npos && ApplyTag(text.substr(i + 1, close - i - 1), out)) {
                    i = close + 1;
                    continue;
                }
            }
            Character c;
            const Utf8Character decoded = DecodeUtf8(text, i);
            c.code = decoded.code;
            i += decoded.length;
            c.style = Style();
            c.color = colors_.back();
            c.size = sizes_.back();
            out.push_back(c);
        }
        return out;
    }

private:
    // Nested <b> and <i> count: the style ends with the last closing tag.
    FontStyle Style() const {
        int style = static_cast<int>(settings_.fontStyle);
        if (bold_ > 0) style |= static_cast<int>(FontStyle::Bold);
        if (italic_ > 0) style |= static_cast<int>(FontStyle::Italic);
        return static_cast<FontStyle>(style);
    }

    // Takes the text between the brackets and returns whether it was consumed as a tag. The false
    // paths leave the style stacks and out unchanged, which lets Parse show the tag literally.
    bool ApplyTag(std::string_view body, std::vector<Character>& out) {
        if (body == "b" || body == "i") {
            ++(body == "b" ? bold_ : italic_);
            return true;
        }
        if (body == "/b" || body == "/i") {
            int& depth = body == "/b" ? bold_ : italic_;
            // The floor at 0 keeps a stray closing tag from cancelling an opening tag that comes
            // later.
            depth = std::max(depth - 1, 0);
            return true;
        }
        if (body == "/material" || body.starts_with("material=")) return true;
        if (body == "/color") {
            if (colors_.size() > 1) colors_.pop_back();
            return true;
        }
        if (body == "/size") {
            if (sizes_.size() > 1) sizes_.pop_back();
            return true;
        }
        if (body.starts_with("color=")) {
            Color c;
            if (!ParseColor(body.substr(6), c)) return false;
            // Tag colours fade with the text as a whole: a tag alpha of 0.5 under a settings alpha
            // of 0.5 ends up as 0.25.
            c.a *= settings_.color.a;
            colors_.push_back(c);
            return true;
        }
        if (body.starts_with("size=")) {
            float size;
            if (!ParseNumber(body.substr(5), size) || size <= 0) return false;
            sizes_.push_back(size);
            return true;
        }
        if (body.starts_with("quad")) {
            float size = sizes_.back();
            std::string_view value = Attribute(body, "size");
            if (!value.empty() && !ParseNumber(value, size)) return false;
            Character c;
            // The code is neither a space nor a line feed and lies outside the IsCjk ranges, so
            // line breaking treats the placeholder like a letter. Drawing checks quadSize before
            // it would look up a glyph.
            c.code = 0xFFFC;
            c.color = colors_.back();
            c.size = sizes_.back();
            c.quadSize = size;
            out.push_back(c);
            return true;
        }
        return false;
    }

    // Held by reference, so the settings must outlive the parser; Prepare uses it within a single
    // expression.
    const TextGenerationSettings& settings_;
    std::vector<Color> colors_;
    std::vector<float> sizes_;
    int bold_ = 0;
    int italic_ = 0;
};

// Decides where a line may break without a space: NextLine allows a break on either side of a
// character in these inclusive ranges.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// Indices count parsed characters, not bytes of the source text. The width leaves out trailing
// spaces although they may lie within the range, and size is the largest font size on the line.
struct LaidLine {
    std::size_t begin, end;  // [begin, end) of characters drawn on this line
    float width;
    float size;
};

class Layout {
public:
    Layout(const TextGenerationSettings& s, std::vector<Character>& chars) : settings_(s), chars_(chars) {}

    std::vector<LaidLine> Break(bool wrap, float maxWidth) {
        std::vector<LaidLine> lines;
        std::size_t begin = 0;
        while (true) {
            lines.push_back(NextLine(begin, wrap, maxWidth));
            // A next_ of size + 1 means the text is finished, while size means it ended in a line
            // feed and one empty line is still due. "a\n" therefore gives two lines, and empty
            // text gives one.
            if (next_ > chars_.size()) break;
            begin = next_;
        }
        return lines;
    }

    float LineSize(std::size_t begin, std::size_t end) const {
        // Starting from the base size gives empty lines a height and stops smaller runs from
        // shrinking a line. With a base of 14, a run of 30 gives 30 and a run of 8 gives 14.
        float size = static_cast<float>(settings_.fontSize);
        for (std::size_t k = begin; k < end; ++k) size = std::max(size, chars_[k].size);
        return size;
    }

private:
    // A line ends at a line feed, or when wrapping at the last break
    // opportunity: after a space (which is dropped) or next to a CJK
    // character; a single word wider than the line is cut where it overflows.
    LaidLine NextLine(std::size_t begin, bool wrap, float maxWidth) {
        float x = 0;
        // The line would end at breakEnd and the next begin at breakNext; they differ by the
        // dropped space. breakNext equal to begin means no break has been found yet.
        std::size_t breakEnd = begin, breakNext = begin;
        for (std::size_t k = begin; k < chars_.size(); ++k) {
            const Character& c = chars_[k];
            if (c.code == '\n') return Finish(begin, k, k + 1);
            // Spaces skip the overflow test, so they may hang past the edge. With advances of 10
            // and a maxWidth of 40, "ab cd" records a break at the space and overflows at 'd' (40
            // + 10), giving "ab" and then "cd".
            if (c.code == ' ') {
                breakEnd = k;
                breakNext = k + 1;
                x += c.advance;
                continue;
            }
            // Recorded before the overflow test, so that this character itself can move to the
            // next line.
            if (k > begin && (IsCjk(c.code) || IsCjk(chars_[k - 1].code))) {
                breakEnd = k;
                breakNext = k;
            }
            // Requiring k > begin puts at least one character on each wrapped line, so the loop
            // advances even if maxWidth is 0. The small tolerance absorbs float rounding in the
            // summed advances.
            if (wrap && k > begin && x + c.advance > maxWidth + 0.001f) {
                if (breakNext > begin) return Finish(begin, breakEnd, breakNext);
                return Finish(begin, k, k);
            }
            x += c.advance;
        }
        return Finish(begin, chars_.size(), chars_.size() + 1);
    }

    LaidLine Finish(std::size_t begin, std::size_t end, std::size_t next) {
        next_ = next;
        return {begin, end, TrimmedWidth(begin, end), LineSize(begin, end)};
    }

    // Ignoring trailing spaces keeps them from shifting centred or right-aligned lines.
    float TrimmedWidth(std::size_t begin, std::size_t end) const {
        while (end > begin && chars_[end - 1].code == ' ') --end;
        float w = 0;
        for (std::size_t k = begin; k < end; ++k) w += chars_[k].advance;
        return w;
    }

    const TextGenerationSettings& settings_;
    std::vector<Character>& chars_;
    // Set by Finish and read by Break: where the next line starts.
    std::size_t next_ = 0;
};

struct Prepared {
    std::vector<Character> chars;
    float lineHeightRatio = 1.2f;
    float ascenderRatio = 1;
};

// Without a font the default ratios remain and the advances stay 0, so the preferred width is 0
// while the height still counts lines. With one, a run of size 28 over a base of 14 has its
// advances doubled.
Prepared Prepare(const std::string& text, const TextGenerationSettings& settings) {
    Prepared p;
    p.chars = Parser(settings).Parse(text);
    if (!settings.font) return p;
    Font& font = *settings.font;
    // The minimum of 1 prevents division by zero below. Populate applies the same clamp, so
    // measuring and drawing use the same glyph size.
    int base = std::max(settings.fontSize, 1);
    Font::Metrics m = font.GetMetrics(base);
    p.lineHeightRatio = m.lineHeight / static_cast<float>(base);
    p.ascenderRatio = m.ascender / static_cast<float>(base);
    for (Character& c : p.chars) {
        float scale = c.size / static_cast<float>(base);
        if (c.quadSize >= 0) {
            c.advance = c.quadSize;
        } else if (c.code != '\n') {
            c.advance = font.GetGlyph(c.code, base, c.style).advance * scale;
        }
    }
    return p;
}

// Distance from one line's top to the next: size 20 with ratio 1.2 and spacing 1.5 gives 36.
float LineStep(const Prepared& p, float size, const TextGenerationSettings& s) { return size * p.lineHeightRatio * s.lineSpacing; }

// A truncating text keeps only the lines that fit the rectangle's height.
// Returns the height of the lines kept.
float KeepLinesThatFit(const Prepared& p, const TextGenerationSettings& settings, std::vector<LaidLine>& lines) {
    float blockHeight = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        float step = LineStep(p, lines[k].size, settings);
        // With a rectangle height of 50 and steps of 20, the third line would reach 60, so two are
        // kept and 40 is returned. Even the first line is dropped if it does not fit.
        if (settings.verticalOverflow == VerticalWrapMode::Truncate &&
            blockHeight + step > settings.rect.height + 0.001f) {
            lines.resize(k);
            break;
        }
        blockHeight += step;
    }
    return blockHeight;
}

// Four vertices, top-left first, clockwise. An inline quad (<quad>) has no glyph.
void PushQuad(std::vector<UIVertex>& out, float left, float top, float right, float bottom, Color32 color, Vector4 uv) {
    // uv holds the left, bottom, right and top texture edges as x, y, z and w, so the upper
    // corners take w.
    out.push_back({{left, top, 0}, color, {uv.x, uv.w}});
    out.push_back({{right, top, 0}, color, {uv.z, uv.w}});
    out.push_back({{right, bottom, 0}, color, {uv.z, uv.y}});
    out.push_back({{left, bottom, 0}, color, {uv.x, uv.y}});
}

void EmitCharacter(std::vector<UIVertex>& out, const Character& c, Font& font, int baseSize, float x, float baseline) {
    Color32 color = ToColor32(c.color);
    if (c.quadSize >= 0) {
        // A placeholder stands on the baseline as a square with all texture coordinates at 0.
        PushQuad(out, x, baseline + c.quadSize, x + c.quadSize, baseline, color, {0, 0, 0, 0});
        return;
    }
    const Font::Glyph& g = font.GetGlyph(c.code, baseSize, c.style);
    float scale = c.size / static_cast<float>(baseSize);
    float left = x + static_cast<float>(g.bearingX) * scale;
    float glyphTop = baseline + static_cast<float>(g.bearingY) * scale;
    float right = left + static_cast<float>(g.width) * scale;
    float bottom = glyphTop - static_cast<float>(g.height) * scale;
    PushQuad(out, left, glyphTop, right, bottom, color, font.GlyphUV(g, baseSize));
}

}  // namespace

float TextGenerator::PreferredWidth(const std::string& text, const TextGenerationSettings& settings) {
    Prepared p = Prepare(text, settings);
    float width = 0;
    // Break returns its vector by value, which the loop keeps alive after the temporary Layout is
    // gone.
    for (const LaidLine& line : Layout(settings, p.chars).Break(false, 0)) width = std::max(width, line.width);
    return width;
}

// Wraps exactly as Populate does but never truncates, so the result can exceed the rectangle's
// height.
float TextGenerator::PreferredHeight(const std::string& text, const TextGenerationSettings& settings) {
    Prepared p = Prepare(text, settings);
    bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    float height = 0;
    for (const LaidLine& line : Layout(settings, p.chars).Break(wrap, settings.rect.width)) {
        height += LineStep(p, line.size, settings);
    }
    return height;
}

void TextGenerator::Populate(const std::string& text, const TextGenerationSettings& settings) {
    // Cleared before the font check, so a missing font leaves empty results and not those of the
    // previous call.
    vertices_.clear();
    lines_.clear();
    if (!settings.font) return;
    Prepared p = Prepare(text, settings);
    bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    std::vector<LaidLine> lines = Layout(settings, p.chars).Break(wrap, settings.rect.width);
    const float blockHeight = KeepLinesThatFit(p, settings, lines);

    const Rect& r = settings.rect;
    int alignment = static_cast<int>(settings.alignment);
    // Relies on the anchors being numbered row by row in threes: 5 gives alignX 1 and alignY 0.5,
    // the right edge at half height.
    float alignX = static_cast<float>(alignment % 3) * 0.5f;
    float alignY = static_cast<float>(alignment / 3) * 0.5f;
    // Only the leftover height is shared out. With a height of 100, a block of 40 and alignY 0.5,
    // the text starts 30 below the top edge.
    float top = r.yMax() - (r.height - blockHeight) * alignY;
    const int baseSize = std::max(settings.fontSize, 1);
    vertices_.reserve(p.chars.size() * 4);
    for (const LaidLine& line : lines) {
        float step = LineStep(p, line.size, settings);
        // Line spacing is split evenly above and below the text. Size 20, ratio 1.2 and spacing
        // 1.5 give a step of 36 against a natural 24, so the baseline moves down by 6.
        float baseline = top - line.size * p.ascenderRatio - (step - line.size * p.lineHeightRatio) * 0.5f;
        lines_.push_back({static_cast<int>(line.begin), line.width, top});
        // Only the line's start and its baseline are rounded; advances then add up unrounded, so
        // spacing errors do not build up along the line.
        float x = std::round(r.x + (r.width - line.width) * alignX);
        baseline = std::round(baseline);
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const Character& c = p.chars[k];
            if (c.code != ' ' && c.code != '\n') EmitCharacter(vertices_, c, *settings.font, baseSize, x, baseline);
            x += c.advance;
        }
        top -= step;
    }
}

}  // namespace quarnel::platform
