#pragma once

#include "platform/core/Math.h"
#include "platform/render/Texture2D.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace quarnel::platform {

class AppConfig;

// A FreeType font face with one glyph texture (Alpha8) per pixel size.
// Glyphs are rendered into their size's texture the first time they are
// asked for; a full texture doubles its height, which bumps textureVersion so
// that texts rebuild their texture coordinates. Main thread only.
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
    // The face of ConfiguredFile. Throws IoError.
    static std::shared_ptr<Font> Default();
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    const std::string& name() const { return name_; }
    const Glyph& GetGlyph(char32_t codepoint, int size);
    bool HasCharacter(char32_t codepoint) const;
    Metrics GetMetrics(int size);
    // The glyph texture of that size (created empty on first use).
    const Texture2DPtr& texture(int size);
    int textureVersion(int size);
    // Texture coordinates of a glyph: x, y = bottom-left; z, w = top-right.
    Vector4 GlyphUV(const Glyph& glyph, int size);

private:
    struct SizeAtlas;
    SizeAtlas& Atlas(int size);
    void Place(SizeAtlas& atlas, Glyph& glyph, const unsigned char* pixels, int pitch);

    struct Face;
    std::unique_ptr<Face> face_;
    std::string name_;
    std::unordered_map<int, std::unique_ptr<SizeAtlas>> atlases_;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace quarnel::platform
