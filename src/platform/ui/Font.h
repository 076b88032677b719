#pragma once

#include "platform/core/Math.h"
#include "platform/render/Texture2D.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace quarnel::platform {

class AppConfig;

// How a glyph is drawn: bold and italic are made from the regular outline
// (emboldened, slanted) unless the face itself is bold or italic.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// A FreeType font face with one glyph texture (Alpha8) per pixel size.
// Glyphs are rendered into their size's texture the first time they are
// asked for; a full texture doubles its height, which bumps textureVersion so
// that texts rebuild their texture coordinates. A character the face lacks
// is drawn from the first fallback font that has it, into this font's
// texture, so one text mixes scripts with one texture. Main thread only.
class Font {
public:
    struct Glyph {
        // Pixel rectangle in the texture, x right and y down from the top row.
        int x = 0, y = 0, width = 0, height = 0;
        int bearingX = 0, bearingY = 0;
        float advance = 0;
    };
    struct Metrics {
        float ascender = 0, descender = 0, lineHeight = 0;
    };

    // Throws IoError when the file cannot be read as a font.
    explicit Font(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // One face per file for the process.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file);
    // The UI font file: app.json key "font" (relative to the read-only
    // directory or absolute), else the installed WenQuanYi Micro Hei.
    static std::filesystem::path ConfiguredFile(const AppConfig& config, const std::filesystem::path& readonlyDir);
    // The fallback files: app.json key "fallbackFonts" (a list, each relative
    // to the read-only directory or absolute), else the installed WenQuanYi
    // Micro Hei (CJK) and DejaVu Sans (symbols).
    static std::vector<std::filesystem::path> ConfiguredFallbackFiles(const AppConfig& config,
                                                                      const std::filesystem::path& readonlyDir);
    // The face of ConfiguredFile with the configured fallbacks that can be
    // read. Throws IoError when the face itself cannot.
    static std::shared_ptr<Font> Default();
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static constexpr const char* kSymbolFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Fonts asked, in order, for characters this face lacks.
    void setFallbacks(std::vector<std::shared_ptr<Font>> fallbacks) { fallbacks_ = std::move(fallbacks); }
    const std::vector<std::shared_ptr<Font>>& fallbacks() const { return fallbacks_; }

    const std::string& name() const { return name_; }
    const Glyph& GetGlyph(char32_t codepoint, int size, FontStyle style = FontStyle::Normal);
    // In this face itself (fallbacks not asked).
    bool HasCharacter(char32_t codepoint) const;
    Metrics GetMetrics(int size);
    // The glyph texture of that size (created empty on first use).
    const Texture2DPtr& texture(int size);
    int textureVersion(int size);
    // Texture coordinates of a glyph: x, y = bottom-left; z, w = top-right.
    Vector4 GlyphUV(const Glyph& glyph, int size);

    // Told, for any font, when one of its glyph textures was rebuilt larger
    // (its glyphs' texture coordinates moved). The id removes the listener.
    using TextureRebuiltListener = std::function<void(Font&)>;
    static int AddTextureRebuiltListener(TextureRebuiltListener listener);
    static void RemoveTextureRebuiltListener(int id);

private:
    struct SizeAtlas;
    SizeAtlas& Atlas(int size);
    void Place(SizeAtlas& atlas, Glyph& glyph, const unsigned char* pixels, int pitch);
    // This face, or the first fallback's that has the character; null when none has it.
    Font* FaceFor(char32_t codepoint);
    Glyph Render(char32_t codepoint, int size, FontStyle style, SizeAtlas& atlas);

    struct Face;
    std::unique_ptr<Face> face_;
    std::vector<std::shared_ptr<Font>> fallbacks_;
    std::string name_;
    std::unordered_map<int, std::unique_ptr<SizeAtlas>> atlases_;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace quarnel::platform
