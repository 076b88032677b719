/*
 * Draws a scene's UI and particles through an SDL renderer, either into a window or into a surface
 * in memory, and turns SDL events into input events. Draw updates the canvases, paints the
 * collected items in list order, puts the particles on top and then frees textures the frame did
 * not use. Present shows the frame in a window, while ReadPixels and SavePng read it back, so Draw
 * has to come before them. The engine side has y pointing up and SDL has it pointing down, so
 * positions are flipped wherever they cross over. The backend owns the SDL objects, the texture
 * cache and the geometry buffers that the drawing steps share.
 */
#include "platform/present/Presenter.h"

#include "platform/core/Error.h"
#include "platform/core/FileReplacement.h"
#include "platform/engine/Application.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureFormat.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIDrawList.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace quarnel::platform {
namespace {

// Side, in texels, of the checkerboard squares that stand in for a texture whose pixels cannot be
// read.
constexpr int kPlaceholderCell = 8;

// Scales a value of the given bit width to 0..255, adding half the divisor so that the division
// rounds to nearest. For 5 bits, 16 gives (4080 + 15) / 31 = 132, and the maximum 31 gives 255.
std::uint8_t Expand(unsigned v, unsigned bits) { return static_cast<std::uint8_t>((v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1)); }

// RGBA bytes, top row first, for any texture; with `blackIsClear`, pure
// black texels are left clear.
std::vector<std::uint8_t> ToRgba(const Texture2D& texture, bool blackIsClear) {
    const int w = texture.width(), h = texture.height();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    auto format = static_cast<TextureFormat>(texture.formatCode());
    auto bpp = BytesPerPixel(format);
    const auto& raw = texture.rawData();
    for (int y = 0; y < h; ++y) {
        std::uint8_t* dst = &out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4];
        // Raw rows run from the bottom up and the output from the top down: with a height of 4,
        // output row 0 reads raw row 3.
        int sourceRow = h - 1 - y;
        for (int x = 0; x < w; ++x, dst += 4) {
            // A format without a per-pixel byte size, or a texture without data, becomes an opaque
            // magenta and black checkerboard. The continue also skips the black-to-clear step
            // below, so the black squares stay visible.
            if (!bpp || raw.empty()) {
                bool magenta = ((x / kPlaceholderCell) + (y / kPlaceholderCell)) % 2 == 0;
                dst[0] = magenta ? 255 : 0;
                dst[1] = 0;
                dst[2] = magenta ? 255 : 0;
                dst[3] = 255;
                continue;
            }
            const std::uint8_t* p = &raw[(static_cast<std::size_t>(sourceRow) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * *bpp];
            switch (format) {
            case TextureFormat::RGBA32: std::copy_n(p, 4, dst); break;
            case TextureFormat::RGB24: dst[0] = p[0], dst[1] = p[1], dst[2] = p[2], dst[3] = 255; break;
            case TextureFormat::Alpha8: dst[0] = dst[1] = dst[2] = 255, dst[3] = p[0]; break;
            case TextureFormat::RGB565: {
                // The 16-bit value is put together low byte first, whatever the machine's byte
                // order. Red sits in the top bits: 0xF800 has red 31 and nothing else, which
                // expands to pure red.
                unsigned v = static_cast<unsigned>(p[0] | (p[1] << 8));
                dst[0] = Expand(v >> 11, 5), dst[1] = Expand((v >> 5) & 63, 6), dst[2] = Expand(v & 31, 5), dst[3] = 255;
                break;
            }
            case TextureFormat::RGBA4444: {
                // The same byte order, with red in the highest four bits and alpha in the lowest.
                unsigned v = static_cast<unsigned>(p[0] | (p[1] << 8));
                dst[0] = Expand(v >> 12, 4), dst[1] = Expand((v >> 8) & 15, 4), dst[2] = Expand((v >> 4) & 15, 4),
                dst[3] = Expand(v & 15, 4);
                break;
            }
            default: {
                // Formats without a direct case go through the texture's own decoder one pixel at
                // a time. It gets the raw row number, so these texels are flipped like the others.
                Color c = texture.DecodePixel(x, sourceRow);
                auto b = [](float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
                dst[0] = b(c.r), dst[1] = b(c.g), dst[2] = b(c.b), dst[3] = b(c.a);
            }
            }
            // Runs on the converted bytes, so the test works alike for all source formats. A texel
            // with any colour left, such as (1, 0, 0), keeps its alpha.
            if (blackIsClear && dst[0] == 0 && dst[1] == 0 && dst[2] == 0) dst[3] = 0;
        }
    }
    return out;
}

// Multiplies a vertex colour by a tint, channel by channel. A tint above 1 brightens up to the
// limit: 200 at 0.5 gives 100, and 200 at 1.5 is held at 255.
SDL_Color VertexColor(Color32 c, Color tint) {
    auto mul = [](std::uint8_t v, float t) { return static_cast<Uint8>(std::lround(std::clamp(v * t, 0.0f, 255.0f))); };
    return {mul(c.r, tint.r), mul(c.g, tint.g), mul(c.b, tint.b), mul(c.a, tint.a)};
}

// Maps the editing and navigation keys that the engine knows. Other keys give nothing and are
// dropped by Translate; typed characters arrive separately as text events.
std::optional<InputKey> WindowKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE: return InputKey::Backspace;
    case SDLK_DELETE: return InputKey::Delete;
    case SDLK_LEFT: return InputKey::Left;
    case SDLK_RIGHT: return InputKey::Right;
    case SDLK_UP: return InputKey::Up;
    case SDLK_DOWN: return InputKey::Down;
    case SDLK_HOME: return InputKey::Home;
    case SDLK_END: return InputKey::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return InputKey::Return;
    case SDLK_ESCAPE: return InputKey::Escape;
    default: return std::nullopt;
    }
}

// Number of straight pieces that stand in for the circle; more make it rounder at the cost of more
// vertices.
constexpr int kCircleSegments = 128;

// SDL places a rectangle by its top edge, which is yMax on the y-up side. On a screen 600 high, a
// box with y 100 and height 50 has yMax 150 and starts at SDL row 450.
SDL_Rect ToSdlRect(const Rect& r, float screenHeight) {
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(screenHeight - r.yMax())),
            static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
}

// The screen box around a graphic's quads, canvas space.
Rect ScreenBounds(const DrawItem& item, const std::vector<UIVertex>& quads) {
    // Needs at least one vertex, as the first one seeds the limits; Draw skips graphics without
    // any. Corners are transformed before they are compared, so a rotated graphic gets the upright
    // box around it.
    Vector2 first = item.localToWorld.Apply({quads[0].position.x, quads[0].position.y});
    float minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    for (const UIVertex& v : quads) {
        Vector2 p = item.localToWorld.Apply({v.position.x, v.position.y});
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The focus shader: a ring from the clear circle out past the farthest
// corner of the graphic's box, clipped to that box, in the graphic's colour.
void BuildDimmingRing(const Rect& box, Vector2 centre, float radius, SDL_Color colour, float screenHeight,
                      std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    // A negative radius would turn the inner circle inside out. At zero the inner points all fall
    // on the centre and the whole box is covered.
    radius = std::max(radius, 0.0f);
    float farthest = 0;
    for (Vector2 corner : {Vector2{box.x, box.y}, Vector2{box.xMax(), box.y}, Vector2{box.x, box.yMax()},
                           Vector2{box.xMax(), box.yMax()}}) {
        farthest = std::max(farthest, std::hypot(corner.x - centre.x, corner.y - centre.y));
    }
    const float step = 2 * 3.14159265358979f / kCircleSegments;
    // The outer polygon's edges must stay beyond the farthest corner.
    const float outer = (std::max(farthest, radius) + 1) / std::cos(step / 2);
    // The last pair is the first again, exactly, so that the seam is one edge.
    for (int k = 0; k <= kCircleSegments; ++k) {
        const float angle = step * static_cast<float>(k % kCircleSegments);
        const float c = std::cos(angle), s = std::sin(angle);
        vertices.push_back({{centre.x + radius * c, screenHeight - (centre.y + radius * s)}, colour, {0, 0}});
        vertices.push_back({{centre.x + outer * c, screenHeight - (centre.y + outer * s)}, colour, {0, 0}});
    }
    for (int k = 0; k < kCircleSegments; ++k) {
        // Pair k holds its inner point at 2k and its outer point at 2k + 1. Two triangles sharing
        // a diagonal fill the gap to the next pair, and the extra last pair lets this work without
        // wrapping the index.
        int i = 2 * k;
        for (int corner : {i, i + 1, i + 3, i + 3, i + 2, i}) indices.push_back(corner);
    }
}

}  // namespace

// Owns what SDL has created for one presenter. The factories fill it step by step, so when one
// throws halfway, the destructor releases just what exists by then.
struct Presenter::Backend {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Set once the video subsystem has been started here, so that the destructor's quit matches a
    // successful start.
    bool ownsVideo = false;
    // The window's renderer starts synced to the display.
    int appliedVSyncCount = 1;

    // An uploaded texture with a snapshot of the source properties it was made from; a difference
    // in any of them means a new upload.
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        std::int64_t instanceId = 0;
        int applyCount = -1;
        std::size_t dataSize = 0;
        int width = 0, height = 0, format = 0;
        bool blackIsClear = false;
        // Marks an entry as wanted since the last DropUnused, which clears it again.
        bool used = false;
    };
    std::unordered_map<const Texture2D*, CachedTexture> textures;
    // Scratch buffers, cleared before each batch and kept so that their memory is reused from
    // frame to frame.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    // The order matters: textures belong to the renderer, and the renderer draws into the surface
    // or window, so each goes before what it depends on. The video subsystem is shut down last.
    ~Backend() {
        for (auto& [key, cached] : textures) SDL_DestroyTexture(cached.texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Returns the uploaded copy of a texture, making it anew when the source has changed. The
    // cache keeps ownership, so callers must not destroy the result or hold it beyond the frame.
    // Null means that SDL could not create it; the entry then stays empty and the next call tries
    // again.
    SDL_Texture* TextureFor(const Texture2D& texture, bool blackIsClear) {
        CachedTexture& cached = textures[&texture];
        // The cache key is an address, which a new texture can take over after an old one is gone,
        // so the instance id is compared as well.
        bool stale = cached.texture == nullptr || cached.instanceId != texture.instanceId() ||
                     cached.applyCount != texture.applyCount() || cached.dataSize != texture.rawData().size() ||
                     cached.width != texture.width() || cached.height != texture.height() ||
                     cached.format != texture.formatCode() || cached.blackIsClear != blackIsClear;
        cached.used = true;
        if (!stale) return cached.texture;
        if (cached.texture) SDL_DestroyTexture(cached.texture);
        // On a little-endian machine this format lies in memory as R, G, B, A, the byte order
        // ToRgba writes.
        cached.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, texture.width(),
                                           texture.height());
        if (!cached.texture) return nullptr;
        std::vector<std::uint8_t> rgba = ToRgba(texture, blackIsClear);
        SDL_UpdateTexture(cached.texture, nullptr, rgba.data(), texture.width() * 4);
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(cached.texture,
                                texture.filterMode() == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        cached.instanceId = texture.instanceId();
        cached.applyCount = texture.applyCount();
        cached.dataSize = texture.rawData().size();
        cached.width = texture.width();
        cached.height = texture.height();
        cached.format = texture.formatCode();
        cached.blackIsClear = blackIsClear;
        return cached.texture;
    }

    // Every live particle of every active system, as an untextured square
    // over the canvases, in scene order.
    void DrawParticles(Scene& scene, float screenHeight) {
        vertices.clear();
        indices.clear();
        // Collects all particles into one batch. They share the lack of a texture, so a single
        // draw call is enough, and the order of the indices decides which square covers which.
        scene.ForEachObject([&](GameObject& object) {
            if (!object.activeInHierarchy()) return;
            for (ParticleSystem* system : object.GetComponents<ParticleSystem>()) {
                if (!system->enabled()) continue;
                const Vector2 origin = system->ScreenOrigin();
                for (const ParticleSystem::Particle& particle : system->particles()) AddParticle(*system, origin, particle, screenHeight);
            }
        });
        if (indices.empty()) return;
        SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
    }

    void AddParticle(const ParticleSystem& system, Vector2 origin, const ParticleSystem::Particle& particle,
                     float screenHeight) {
        // The size is the full side of the square, so corners lie half of it from the centre. On a
        // screen 600 high, a particle of size 4 centred at (100, 200) spans x 98 to 102 and SDL
        // rows 398 to 402.
        const float half = system.SizeOf(particle) / 2;
        if (half <= 0) return;
        const SDL_Color color = VertexColor({255, 255, 255, 255}, system.ColorOf(particle));
        const Vector2 centre = origin + particle.position;
        // Indices count from the start of the shared buffer, so the square's four corners are
        // offset by what is already there.
        const int first = static_cast<int>(vertices.size());
        for (Vector2 corner : {Vector2{-half, half}, Vector2{half, half}, Vector2{half, -half}, Vector2{-half, -half}}) {
            vertices.push_back({{centre.x + corner.x, screenHeight - (centre.y + corner.y)}, color, {0, 0}});
        }
        for (int k : {0, 1, 2, 2, 3, 0}) indices.push_back(first + k);
    }

    // Frees the textures that no draw has asked for since the previous call, and unmarks the rest
    // for the next frame. It has to run after the frame's drawing; earlier, it would free textures
    // still to be drawn. One that returns later is uploaded again.
    void DropUnused() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (!it->second.used) {
                SDL_DestroyTexture(it->second.texture);
                it = textures.erase(it);
            } else {
                it->second.used = false;
                ++it;
            }
        }
    }
};

Presenter::Presenter(int width, int height, std::unique_ptr<Backend> backend)
    : width_(width), height_(height), backend_(std::move(backend)) {}

// Defined here because destroying the backend pointer needs the complete Backend type.
Presenter::~Presenter() = default;

// Builds a presenter that needs no window or display: a software renderer paints straight into a
// surface in memory, from which ReadPixels copies. Throws on a size that is not positive or when
// SDL fails.
std::unique_ptr<Presenter> Presenter::CreateOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) throw ArgumentError("presenter size must be positive");
    auto backend = std::make_unique<Backend>();
    backend->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!backend->surface) throw StateError(std::string("cannot create the offscreen surface: ") + SDL_GetError());
    backend->renderer = SDL_CreateSoftwareRenderer(backend->surface);
    if (!backend->renderer) throw StateError(std::string("cannot create the software renderer: ") + SDL_GetError());
    return std::unique_ptr<Presenter>(new Presenter(width, height, std::move(backend)));
}

// Opens a window with a renderer for it. A failure at any step throws, and the backend then cleans
// up the steps before it.
std::unique_ptr<Presenter> Presenter::CreateWindow(int width, int height, const std::string& title) {
    if (width <= 0 || height <= 0) throw ArgumentError("presenter size must be positive");
    auto backend = std::make_unique<Backend>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw StateError(std::string("cannot open a display: ") + SDL_GetError());
    backend->ownsVideo = true;
    backend->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (!backend->window) throw StateError(std::string("cannot open a window: ") + SDL_GetError());
    backend->renderer = SDL_CreateRenderer(backend->window, -1, SDL_RENDERER_PRESENTVSYNC);
    // Falls back to software rendering when no renderer with display sync can be had.
    if (!backend->renderer) backend->renderer = SDL_CreateRenderer(backend->window, -1, SDL_RENDERER_SOFTWARE);
    if (!backend->renderer) throw StateError(std::string("cannot create a renderer: ") + SDL_GetError());
    // The density is optional: when the display does not report one, the Screen value is left as
    // it was.
    if (float dpi = 0; SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(backend->window), &dpi, nullptr, nullptr) == 0) {
        Screen::SetDpi(dpi);
    }
    // SDL sends typed characters as text events while text input is on; Translate relies on these
    // for Text.
    SDL_StartTextInput();
    return std::unique_ptr<Presenter>(new Presenter(width, height, std::move(backend)));
}

void Presenter::Draw(Scene& scene) {
    // The size is set before the canvases update, so that whatever reads Screen during the update
    // gets this presenter's size.
    Screen::SetSize(width_, height_);
    CanvasUpdate::Run(scene);
    SDL_Renderer* r = backend_->renderer;
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    const float h = static_cast<float>(height_);
    for (const DrawItem& item : UIDrawList::Collect(scene)) {
        // An invisible item is skipped before its texture is requested. If nothing else uses that
        // texture, DropUnused frees it at the end of this frame.
        if (item.tint.a <= 0) continue;
        const std::vector<UIVertex>& quads = item.graphic->vertices();
        if (quads.empty()) continue;
        const Texture2D* texture = item.graphic->mainTexture();
        const Material* material = item.graphic->material().get();
        const bool blackIsClear = material && material->shaderName() == Material::kBlackIsClearShader;
        // A null texture, whether the graphic has none or the upload failed, makes SDL fill the
        // quads with their vertex colours.
        SDL_Texture* sdlTexture = texture ? backend_->TextureFor(*texture, blackIsClear) : nullptr;
        auto& vertices = backend_->vertices;
        auto& indices = backend_->indices;
        vertices.clear();
        indices.clear();
        std::optional<SDL_Rect> clip;
        if (item.clip) clip = ToSdlRect(*item.clip, h);
        // This material replaces the graphic's own quads with a ring around a clear circle. The
        // centre is compared directly with the graphic's screen box, so it has to be in the same
        // y-up pixels.
        if (material && material->shaderName() == Material::kFocusDimShader) {
            const Vector4 centre = material->GetVector("_Center");
            const Rect bounds = ScreenBounds(item, quads);
            BuildDimmingRing(bounds, {centre.x, centre.y}, material->GetFloat("_Radius"),
                             VertexColor(quads[0].color, item.tint), h, vertices, indices);
            SDL_Rect box = ToSdlRect(bounds, h);
            SDL_Rect both = box;
            // The ring reaches beyond the graphic, so it is cut to the box and also to the item's
            // own clip if there is one. Without an overlap nothing can show, and the item is
            // skipped.
            if (clip && !SDL_IntersectRect(&box, &*clip, &both)) continue;
            clip = both;
            sdlTexture = nullptr;
        } else {
            for (const UIVertex& v : quads) {
                Vector2 p = item.localToWorld.Apply({v.position.x, v.position.y});
                // The texture coordinate is flipped along with the position: v is 0 at the bottom
                // of the graphic, while uploaded rows start at the top.
                vertices.push_back({{p.x, h - p.y}, VertexColor(v.color, item.tint), {v.uv0.x, 1 - v.uv0.y}});
            }
            // Four vertices in a row form a quad, drawn as two triangles. An incomplete group at
            // the end is ignored: 10 vertices give quads at 0 and 4, and the last two are left
            // out.
            for (int q = 0; q + 3 < static_cast<int>(quads.size()); q += 4) {
                for (int k : {0, 1, 2, 2, 3, 0}) indices.push_back(q + k);
            }
        }
        // Set for each drawn item, with null lifting the limit, so that a clip does not carry over
        // from the item before.
        SDL_RenderSetClipRect(r, clip ? &*clip : nullptr);
        SDL_RenderGeometry(r, sdlTexture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
    }
    // Otherwise the last item's clip would also cut the particles.
    SDL_RenderSetClipRect(r, nullptr);
    backend_->DrawParticles(scene, h);
    backend_->DropUnused();
}

// Follows the application's vertical sync setting, which a diagnostic
// overlay may switch off while the game runs.
void Presenter::Present() {
    // An offscreen presenter has nothing to show; its picture is already in the surface.
    if (!backend_->window) return;
    // The renderer is told just when the setting differs from the one last applied, not on every
    // frame. Any count above zero means sync on.
    if (const int vSync = Application::vSyncCount(); vSync != backend_->appliedVSyncCount) {
        SDL_RenderSetVSync(backend_->renderer, vSync > 0 ? 1 : 0);
        backend_->appliedVSyncCount = vSync;
    }
    SDL_RenderPresent(backend_->renderer);
}

// Returns the picture as RGBA bytes, four per pixel, top row first and without gaps between rows.
std::vector<std::uint8_t> Presenter::ReadPixels() const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    if (backend_->surface) {
        SDL_Surface* s = backend_->surface;
        for (int y = 0; y < height_; ++y) {
            // A surface row can be longer in memory than its visible pixels, so rows are found by
            // pitch and copied one by one.
            const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
            std::copy_n(row, static_cast<std::size_t>(width_) * 4, &pixels[static_cast<std::size_t>(y) * width_ * 4]);
        }
    } else {
        // Reads the window's back buffer, whose content is not dependable after Present, so call
        // this between Draw and Present.
        SDL_RenderReadPixels(backend_->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), width_ * 4);
    }
    return pixels;
}

void Presenter::SavePng(const std::filesystem::path& file) const {
    std::vector<std::uint8_t> pixels = ReadPixels();
    // Whole or not at all: a picture someone is comparing is never half written.
    FileReplacement::WriteThrough(file, [&](const std::filesystem::path& partial) {
        // The writer reports failure by returning 0, which becomes an exception here. The message
        // names the requested file, not the temporary path being written.
        if (stbi_write_png(partial.c_str(), width_, height_, 4, pixels.data(), width_ * 4) == 0) {
            throw IoError("cannot write " + file.string());
        }
    });
}

// Empties the SDL event queue and passes on what Translate understands. Returns false once a quit
// request was among the events, and leaves the closing to the caller.
bool Presenter::PumpEvents(const InputSink& sink) {
    const bool mayDim = Screen::sleepTimeout() == Screen::SleepTimeout::SystemSetting;
    // Compares with SDL's present state first, so the screen saver is switched on a change of the
    // setting and not on each pump.
    if (mayDim != static_cast<bool>(SDL_IsScreenSaverEnabled())) {
        if (mayDim) {
            SDL_EnableScreenSaver();
        } else {
            SDL_DisableScreenSaver();
        }
    }
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event)) {
        // The loop goes on after a quit request, so events queued behind it still reach the sink.
        if (event.type == SDL_QUIT) open = false;
        // Without a sink the queue is still drained, and quit requests are still noticed.
        if (!sink) continue;
        if (auto input = Translate(event)) sink(*input);
    }
    return open;
}

// Mouse and touch in screen pixels with y up; the touch-emulated mouse
// events are dropped (the finger events carry them).
std::optional<InputEvent> Presenter::Translate(const SDL_Event& event) const {
    using Kind = InputEvent::Kind;
    // On a window 600 high, SDL's y 100 becomes 500.
    auto flip = [this](float x, float y) { return Vector2{x, static_cast<float>(height_) - y}; };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        InputEvent input{.kind = event.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp,
                         .pointerId = EventSystem::kMousePointerId,
                         .position = flip(static_cast<float>(event.button.x), static_cast<float>(event.button.y))};
        input.button = event.button.button == SDL_BUTTON_RIGHT    ? InputButton::Right
                       : event.button.button == SDL_BUTTON_MIDDLE ? InputButton::Middle
                                                                  : InputButton::Left;
        return input;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        return InputEvent{.kind = Kind::PointerMove,
                          .pointerId = EventSystem::kMousePointerId,
                          .position = flip(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))};
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        int x = 0, y = 0;
        // The wheel event's x and y are scroll amounts, so the pointer's position is asked for
        // separately.
        SDL_GetMouseState(&x, &y);
        return InputEvent{.kind = Kind::Scroll,
                          .position = flip(static_cast<float>(x), static_cast<float>(y)),
                          .delta = {static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)}};
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const Kind kind = event.type == SDL_FINGERDOWN     ? Kind::PointerDown
                          : event.type == SDL_FINGERMOTION ? Kind::PointerMove
                                                           : Kind::PointerUp;
        // SDL gives finger positions as fractions of the window with y down. At 800 by 600, (0.25,
        // 0.25) becomes (200, 450). The id is cut to its low 31 bits so that it fits a
        // non-negative int.
        return InputEvent{.kind = kind,
                          .pointerId = static_cast<int>(event.tfinger.fingerId & 0x7FFFFFFF),
                          .position = {event.tfinger.x * static_cast<float>(width_),
                                       (1 - event.tfinger.y) * static_cast<float>(height_)}};
    }
    case SDL_TEXTINPUT: return InputEvent{.kind = Kind::Text, .text = event.text.text};
    // SDL repeats this event while a key is held, and the repeats are passed on too, so holding
    // Backspace sends a series of Key events.
    case SDL_KEYDOWN:
        if (auto key = WindowKey(event.key.keysym.sym)) return InputEvent{.kind = Kind::Key, .key = *key};
        return std::nullopt;
    case SDL_KEYUP:
        if (auto key = WindowKey(event.key.keysym.sym)) return InputEvent{.kind = Kind::KeyUp, .key = *key};
        return std::nullopt;
    // Quit ends up here as well; PumpEvents has already taken note of it.
    default: return std::nullopt;
    }
}

}  // namespace quarnel::platform
