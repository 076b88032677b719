/*
 * Hands out textures by exact width, height and format, reusing free ones before creating more.
 * One process-wide state holds a free list, a list of handed-out textures and a clamped megabyte
 * estimate. Get puts its result on the in-use list and adds its size; Recycle moves a texture to
 * the free list and subtracts it. Free textures are held until a later Get takes them or Clear
 * drops them.
 */
#include "sprite/TexturePool.h"

#include "platform/core/Log.h"
#include "platform/render/TextureFormat.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace quarnel::sprite {
namespace {

// `max` bounds `limit` only when a size is added, so lowering it takes effect at the next
// addition, not at once.
struct PoolState {
    std::vector<platform::Texture2DPtr> poolTextures;
    std::vector<platform::Texture2DPtr> usingTextures;
    float limit = 0.0f;
    float total = 0.0f;
    float max = 150.0f;
};

// The pool lives for the whole process. It is never destroyed, so textures
// still pooled at exit do not outlive the engine's object table.
PoolState& State() {
    static PoolState* state = new PoolState;
    return *state;
}

void AddOnce(std::vector<platform::Texture2DPtr>& textures, const platform::Texture2DPtr& texture) {
    if (std::find(textures.begin(), textures.end(), texture) == textures.end()) textures.push_back(texture);
}

void Remove(std::vector<platform::Texture2DPtr>& textures, const platform::Texture2DPtr& texture) {
    textures.erase(std::remove(textures.begin(), textures.end(), texture), textures.end());
}

bool Matches(const platform::Texture2D& texture, int width, int height, int format) {
    return texture.width() == width && texture.height() == height && texture.formatCode() == format;
}

std::string FormatName(int format) {
    if (auto name = platform::TextureFormatName(format)) return std::string(*name);
    return std::to_string(format);
}

// Shortest text that reads back as the same float, never in exponent form.
std::string PlainDecimal(float value) {
    // 64 characters hold any finite float in fixed form: the largest has 39 digits before the
    // point, the smallest fewer than 50 after it.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return std::string(text, result.ptr);
}

}  // namespace

platform::Texture2DPtr TexturePool::Get(const platform::Texture2DPtr& texture, int width, int height, int format) {
    PoolState& state = State();
    platform::Texture2DPtr result;
    if (texture) {
        if (Matches(*texture, width, height, format)) {
            result = texture;
        } else {
            // The recycled texture has just failed the match, so the pool search below cannot hand
            // it straight back.
            Recycle(texture);
        }
    }
    if (!result) {
        auto found = std::find_if(state.poolTextures.begin(), state.poolTextures.end(),
                                  [&](const platform::Texture2DPtr& pooled) { return Matches(*pooled, width, height, format); });
        if (found != state.poolTextures.end()) {
            result = *found;
            state.poolTextures.erase(found);
        }
    }
    // Counted after Recycle has taken the old texture's size off: swapping 2 MB for 1 MB at a
    // limit of 10 gives 8, then 9.
    CalMemoryAllocated(width, height, format, true);
    if (!result) {
        platform::Log::Warning("Get New Texture !! " + std::to_string(width) + " * " + std::to_string(height) + " " +
                               FormatName(format));
        result = std::make_shared<platform::Texture2D>(width, height, format, false);
        result->setFilterMode(platform::FilterMode::Point);
    }
    AddOnce(state.usingTextures, result);
    return result;
}

void TexturePool::Recycle(const platform::Texture2DPtr& texture) {
    if (!texture) return;
    PoolState& state = State();
    Remove(state.usingTextures, texture);
    CalMemoryAllocated(texture->width(), texture->height(), texture->formatCode(), false);
    AddOnce(state.poolTextures, texture);
}

void TexturePool::Clear() { State().poolTextures.clear(); }

void TexturePool::SetMaxTextureSize(float value) { State().max = value; }

float TexturePool::TextureMegabytes(int width, int height, int format) {
    using platform::TextureFormat;
    const auto kind = static_cast<TextureFormat>(format);
    const int bits = kind == TextureFormat::RGB565 ? 16 : kind == TextureFormat::RGBA4444 ? 8 : 1;
    // Widened before multiplying, since 16384 * 16384 * 16 is 2^32 and would overflow a 32-bit
    // int. A 1024 * 1024 RGB565 texture has 16777216 bits, which the factors 1/8, 1/1024 and
    // 1/1024 turn into 2 MB.
    const auto bitCount = static_cast<float>(static_cast<long long>(width) * height * bits);
    return bitCount * 0.125f * 0.0009765625f * 0.0009765625f;
}

void TexturePool::CalMemoryAllocated(int width, int height, int format, bool bAdd) {
    PoolState& state = State();
    const float size = TextureMegabytes(width, height, format);
    // Clamping loses the part cut off: at a max of 150, 149 + 4 becomes 150, and taking the 4 off
    // again leaves 146. Reaching `max` does not stop Get from creating textures.
    state.limit = bAdd ? std::min(state.limit + size, state.max) : std::max(state.limit - size, 0.0f);
}

void TexturePool::ShowTextures() {
    const PoolState& state = State();
    platform::Log::Error("using : " + std::to_string(state.usingTextures.size()) + " limit : " +
                         PlainDecimal(state.limit) + " mb");
}

float TexturePool::limit() { return State().limit; }
float TexturePool::total() { return State().total; }
void TexturePool::setTotal(float value) { State().total = value; }
float TexturePool::max() { return State().max; }
void TexturePool::setMax(float value) { State().max = value; }
const std::vector<platform::Texture2DPtr>& TexturePool::poolTextures() { return State().poolTextures; }
const std::vector<platform::Texture2DPtr>& TexturePool::usingTextures() { return State().usingTextures; }

}  // namespace quarnel::sprite
