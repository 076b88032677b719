#pragma once

#include "platform/render/Texture2D.h"

#include <vector>

namespace quarnel::sprite {

// Process-wide pool of atlas textures: returned textures are handed out
// again for an exact match of width, height and format, and `limit` keeps a
// running estimate (megabytes, single precision) of what is handed out,
// clamped to 0..max. Main thread only.
class TexturePool {
public:
    TexturePool() = delete;

    // The caller's texture when it matches, else a pooled match, else a new
    // texture (point filtering, no mipmaps). A non-matching caller's texture
    // is recycled. Every call adds the request's size to `limit`.
    static platform::Texture2DPtr Get(const platform::Texture2DPtr& texture, int width, int height, int format);
    static void Recycle(const platform::Texture2DPtr& texture);
    // Drops every pooled (free) texture; handed-out ones and `limit` stay.
    static void Clear();
    static void SetMaxTextureSize(float value);
    static void CalMemoryAllocated(int width, int height, int format, bool bAdd);
    // Logs "using : <count> limit : <limit> mb" as an error-level line.
    static void ShowTextures();

    // Estimated megabytes of one texture: width * height * bits / 8 / 1024 / 1024,
    // with 16 bits for RGB 5-6-5, 8 for RGBA 4-4-4-4 and 1 for every other format.
    static float TextureMegabytes(int width, int height, int format);

    static float limit();
    static float total();
    static void setTotal(float value);
    static float max();
    static void setMax(float value);
    // In the order they were returned (reuse takes the earliest match).
    static const std::vector<platform::Texture2DPtr>& poolTextures();
    static const std::vector<platform::Texture2DPtr>& usingTextures();
};

}  // namespace quarnel::sprite
