/*
 * Finds the pool's own handle for a raw texture pointer by a linear search, first of the textures
 * in use, then of the pooled ones.
 */
#include "binding/PooledTexture.h"

#include "platform/core/Error.h"
#include "sprite/TexturePool.h"

namespace quarnel::binding {

platform::Texture2DPtr PooledTexture(platform::Texture2D* texture) {
    if (!texture) return nullptr;
    using sprite::TexturePool;
    for (const auto* list : {&TexturePool::usingTextures(), &TexturePool::poolTextures()}) {
        for (const platform::Texture2DPtr& held : *list) {
            if (held.get() == texture) return held;
        }
    }
    throw platform::ArgumentError("the texture was not handed out by TexturePool");
}

}  // namespace quarnel::binding
