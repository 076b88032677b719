/*
 * Rasterizes characters with FreeType and packs them into one growing alpha texture per pixel
 * size. GetGlyph answers from the size's cache or renders the character, from a fallback face if
 * needed, and places it in a pixel buffer on the CPU. That buffer reaches the texture only when
 * texture() is next called, so glyphs must be requested before the texture is fetched for drawing.
 * Growth changes texture coordinates but not glyph pixel positions, so listeners are told and the
 * version goes up.
 */
#include "platform/ui/Font.h"

#include "platform/config/AppConfig.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/engine/Application.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace quarnel::platform {
namespace {

// The width never changes. Growing therefore only appends rows, and pixels already placed keep
// their offsets in the buffer.
constexpr int kAtlasWidth = 512;
constexpr int kInitialAtlasHeight = 256;
constexpr int kMaxAtlasHeight = 8192;
// An empty pixel around glyphs keeps filtered sampling at an edge from picking up a neighbour.
constexpr int kPadding = 1;

FT_Library Library() {
    // If start-up throws, the static stays unset and the next call tries again.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) throw IoError("FreeType could not start");
        return lib;
    }();
    return library;
}

// Slant of a made-up italic: x moves right by a fifth of the height above the baseline (16.16 fixed point).
constexpr FT_Fixed kItalicSlant = 0x3333;

// FreeType's 26.6 format counts in 64ths of a pixel: 96 becomes 1.5.
float FromFixed(FT_Pos v) { return static_cast<float>(v) / 64.0f; }

bool Has(FontStyle style, FontStyle part) { return (static_cast<int>(style) & static_cast<int>(part)) != 0; }

// One cache entry per character and style.
std::uint32_t GlyphKey(char32_t codepoint, FontStyle style) {
    // Code points end at 0x10FFFF, which fits in 21 bits, so the style sits above them without
    // overlap: a bold A is 0x41 | 1 << 21 = 0x200041.
    return static_cast<std::uint32_t>(codepoint) | (static_cast<std::uint32_t>(style) << 21);
}

// Has to run after loading and before rendering, while the slot still holds an outline. Glyphs
// that come as bitmaps are left unchanged.
void Synthesize(FT_Face face, FontStyle style) {
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
    if (Has(style, FontStyle::Italic) && !(face->style_flags & FT_STYLE_FLAG_ITALIC)) {
        FT_Matrix slant{0x10000, kItalicSlant, 0, 0x10000};
        // A point 10 pixels above the baseline moves about 2 to the right; parts below the
        // baseline move left.
        FT_Outline_Transform(&slot->outline, &slant);
    }
    if (Has(style, FontStyle::Bold) && !(face->style_flags & FT_STYLE_FLAG_BOLD)) FT_GlyphSlot_Embolden(slot);
}

std::map<int, Font::TextureRebuiltListener>& RebuiltListeners() {
    static std::map<int, Font::TextureRebuiltListener> listeners;
    return listeners;
}

// A listener may remove itself (or others) while being told.
void NotifyTextureRebuilt(Font& font) {
    // Iterates over a copy, since erasing from the live map would break the loop. The lookup skips
    // listeners removed meanwhile; ones added meanwhile are not told this time.
    auto listeners = RebuiltListeners();
    for (const auto& [id, listener] : listeners) {
        if (RebuiltListeners().contains(id)) listener(font);
    }
}

}  // namespace

// A FreeType face has one current size, shared by all atlases of this font and by fonts using it
// as a fallback. SetSize must therefore precede loading a glyph or reading metrics.
struct Font::Face {
    FT_Face face = nullptr;
    int currentSize = 0;
    void SetSize(int size) {
        if (currentSize == size) return;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        currentSize = size;
    }
};

struct Font::SizeAtlas {
    int size = 0;
    Metrics metrics;
    int height = kInitialAtlasHeight;
    // Top row first; uploaded into the texture bottom row first.
    std::vector<std::uint8_t> pixels;
    Texture2DPtr texture;
    // Goes up by one for each doubling of the height.
    int version = 0;
    bool dirty = false;
    // Glyphs fill rows from left to right; the tallest one so far decides where the next row
    // starts.
    int penX = kPadding, penY = kPadding, rowHeight = 0;
    std::unordered_map<std::uint32_t, Glyph> glyphs;
};

Font::Font(const std::filesystem::path& file) : face_(std::make_unique<Face>()), name_(file.stem().string()) {
    // Index 0 picks the first face of a collection file.
    if (FT_New_Face(Library(), file.c_str(), 0, &face_->face) != 0) {
        throw IoError("cannot open font " + file.string());
    }
}

Font::~Font() {
    if (face_->face) FT_Done_Face(face_->face);
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
    // Weak entries let a font be freed with its last user and loaded again later. A failed load
    // leaves an empty entry, so the next call retries.
    static std::map<std::filesystem::path, std::weak_ptr<Font>> cache;
    // Normalizing makes a/../ui.ttf and ui.ttf share one font; symbolic links are not resolved.
    auto key = std::filesystem::absolute(file).lexically_normal();
    if (auto found = cache[key].lock()) return found;
    auto font = std::make_shared<Font>(key);
    cache[key] = font;
    return font;
}

std::filesystem::path Font::ConfiguredFile(const AppConfig& config, const std::filesystem::path& readonlyDir) {
    return config.Path("font", readonlyDir).value_or(kDefaultFontFile);
}

std::vector<std::filesystem::path> Font::ConfiguredFallbackFiles(const AppConfig& config,
                                                                 const std::filesystem::path& readonlyDir) {
    auto listed = config.StringList("fallbackFonts");
    // A missing key gives the two defaults, while an empty list means no fallbacks.
    if (!listed) return {kDefaultFontFile, kSymbolFontFile};
    std::vector<std::filesystem::path> files;
    for (const std::string& entry : *listed) {
        std::filesystem::path file(entry);
        files.push_back(file.is_absolute() ? file : readonlyDir / file);
    }
    return files;
}

// A fallback that cannot be read is reported once and left out.
std::shared_ptr<Font> Font::Default() {
    const AppConfig& config = AppConfig::Current();
    const std::filesystem::path readonlyDir = Application::readonlyPath();
    auto font = Load(ConfiguredFile(config, readonlyDir));
    std::vector<std::shared_ptr<Font>> fallbacks;
    for (const auto& file : ConfiguredFallbackFiles(config, readonlyDir)) {
        try {
            auto fallback = Load(file);
            // With the default configuration the first fallback is the main font's own file, and
            // Load returns the same object. Adding it would make the font own itself and never be
            // freed.
            if (fallback != font) fallbacks.push_back(std::move(fallback));
        } catch (const IoError& e) {
            static std::set<std::filesystem::path> reported;
            if (reported.insert(file).second) Log::Warning(std::string("UI fallback font left out: ") + e.what());
        }
    }
    // The font is shared, so this replaces the list for all its users. Glyphs already cached are
    // not rendered again.
    font->setFallbacks(std::move(fallbacks));
    return font;
}

bool Font::HasCharacter(char32_t codepoint) const { return FT_Get_Char_Index(face_->face, codepoint) != 0; }

Font::SizeAtlas& Font::Atlas(int size) {
    // Zero and negative sizes share the atlas of size 1.
    size = std::max(size, 1);
    auto& slot = atlases_[size];
    if (!slot) {
        slot = std::make_unique<SizeAtlas>();
        slot->size = size;
        slot->pixels.assign(static_cast<std::size_t>(kAtlasWidth) * kInitialAtlasHeight, 0);
        slot->texture = std::make_shared<Texture2D>(kAtlasWidth, kInitialAtlasHeight, static_cast<int>(TextureFormat::Alpha8));
        slot->texture->setName(name_ + " " + std::to_string(size));
        // Makes the first texture() call upload the blank pixels even if no glyph was placed.
        slot->dirty = true;
        face_->SetSize(size);
        const FT_Size_Metrics& m = face_->face->size->metrics;
        // Taken from this face alone, so line height does not vary with the fallback that draws a
        // character.
        slot->metrics = {FromFixed(m.ascender), FromFixed(m.descender), FromFixed(m.height)};
    }
    return *slot;
}

Font::Metrics Font::GetMetrics(int size) { return Atlas(size).metrics; }

void Font::Place(SizeAtlas& atlas, Glyph& glyph, const unsigned char* pixels, int pitch) {
    // A space has no pixels and takes no room; its advance is kept.
    if (glyph.width == 0 || glyph.height == 0) return;
    // With the pen at 500, a glyph 14 wide needs 515 > 512 and starts a new row.
    if (atlas.penX + glyph.width + kPadding > kAtlasWidth) {
        atlas.penX = kPadding;
        atlas.penY += atlas.rowHeight + kPadding;
        atlas.rowHeight = 0;
    }
    const int versionBefore = atlas.version;
    // One doubling may not be enough for a tall glyph, hence the loop; listeners are told once,
    // after the last one.
    while (atlas.penY + glyph.height + kPadding > atlas.height && atlas.height < kMaxAtlasHeight) {
        atlas.height *= 2;
        atlas.pixels.resize(static_cast<std::size_t>(kAtlasWidth) * static_cast<std::size_t>(atlas.height), 0);
        ++atlas.version;
    }
    if (atlas.version != versionBefore) NotifyTextureRebuilt(*this);
    // A glyph that still does not fit becomes invisible but keeps its advance, so the text around
    // it stays spaced.
    if (atlas.penY + glyph.height + kPadding > atlas.height || glyph.width + 2 * kPadding > kAtlasWidth) {
        glyph.width = glyph.height = 0;
        return;
    }
    glyph.x = atlas.penX;
    glyph.y = atlas.penY;
    for (int row = 0; row < glyph.height; ++row) {
        // FreeType's rows are pitch bytes apart, which can exceed the width, so they are copied
        // one at a time.
        std::memcpy(&atlas.pixels[static_cast<std::size_t>(glyph.y + row) * kAtlasWidth + glyph.x], pixels + row * pitch,
                    static_cast<std::size_t>(glyph.width));
    }
    atlas.penX += glyph.width + kPadding;
    atlas.rowHeight = std::max(atlas.rowHeight, glyph.height);
    atlas.dirty = true;
}

// Only the fallbacks' own faces are asked, not their fallbacks in turn.
Font* Font::FaceFor(char32_t codepoint) {
    if (HasCharacter(codepoint)) return this;
    for (const auto& fallback : fallbacks_) {
        if (fallback->HasCharacter(codepoint)) return fallback.get();
    }
    return nullptr;
}

// Rendered from the face that has the character (this face's missing-glyph
// box when none has it) into this font's texture.
Font::Glyph Font::Render(char32_t codepoint, int size, FontStyle style, SizeAtlas& atlas) {
    Glyph glyph;
    Font* source = FaceFor(codepoint);
    if (!source) source = this;
    source->face_->SetSize(size);
    FT_Face face = source->face_->face;
    // A failure here returns an empty glyph with no advance, which GetGlyph caches, so it is not
    // tried again.
    if (FT_Load_Char(face, codepoint, FT_LOAD_DEFAULT) != 0) return glyph;
    Synthesize(face, style);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.bearingX = face->glyph->bitmap_left;
    glyph.bearingY = face->glyph->bitmap_top;
    glyph.advance = FromFixed(face->glyph->advance.x);
    // The atlas holds one byte per pixel. Other bitmap formats, such as 1-bit, keep their advance
    // but are not drawn.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        Place(atlas, glyph, bitmap.buffer, bitmap.pitch);
    } else {
        glyph.width = glyph.height = 0;
    }
    return glyph;
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint, int size, FontStyle style) {
    SizeAtlas& atlas = Atlas(size);
    const std::uint32_t key = GlyphKey(codepoint, style);
    if (auto it = atlas.glyphs.find(key); it != atlas.glyphs.end()) return it->second;
    // Uses the clamped size. Entries are never erased and an unordered_map keeps references
    // through rehashing, so the returned one lasts as long as the font.
    return atlas.glyphs.emplace(key, Render(codepoint, atlas.size, style, atlas)).first->second;
}

const Texture2DPtr& Font::texture(int size) {
    SizeAtlas& atlas = Atlas(size);
    if (atlas.dirty) {
        // Growth changed only the buffer; the texture catches up here, and glyphs added since the
        // last call share one upload.
        if (atlas.texture->height() != atlas.height) {
            atlas.texture->Resize(kAtlasWidth, atlas.height, static_cast<int>(TextureFormat::Alpha8));
        }
        std::vector<std::uint8_t> flipped(atlas.pixels.size());
        for (int row = 0; row < atlas.height; ++row) {
            // Buffer row 0 is the top, texture row 0 the bottom: at height 256, row 0 goes to 255.
            std::memcpy(&flipped[static_cast<std::size_t>(atlas.height - 1 - row) * kAtlasWidth],
                        &atlas.pixels[static_cast<std::size_t>(row) * kAtlasWidth], kAtlasWidth);
        }
        atlas.texture->LoadRawTextureData(flipped);
        atlas.texture->Apply();
        atlas.dirty = false;
    }
    return atlas.texture;
}

int Font::textureVersion(int size) { return Atlas(size).version; }

int Font::AddTextureRebuiltListener(TextureRebuiltListener listener) {
    static int nextId = 0;
    // The first id is 1, so 0 is never handed out.
    RebuiltListeners().emplace(++nextId, std::move(listener));
    return nextId;
}

void Font::RemoveTextureRebuiltListener(int id) { RebuiltListeners().erase(id); }

Vector4 Font::GlyphUV(const Glyph& glyph, int size) {
    const SizeAtlas& atlas = Atlas(size);
    auto w = static_cast<float>(kAtlasWidth);
    auto h = static_cast<float>(atlas.height);
    // Flips y to match the upload. At height 256, a glyph with y 64 has its top at 0.75; after
    // growing to 512 it is 0.875, so stored coordinates must be recomputed. The size must be the
    // one the glyph was requested with.
    return {glyph.x / w, 1 - (glyph.y + glyph.height) / h, (glyph.x + glyph.width) / w, 1 - glyph.y / h};
}

}  // namespace quarnel::platform
