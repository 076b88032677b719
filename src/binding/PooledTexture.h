#pragma once

#include "platform/render/Texture2D.h"

namespace quarnel::binding {

// Scripts see pooled textures as engine objects; the pool owns them. The
// pool's own handle of a texture a script gives back, null for nil. Throws
// ArgumentError for a texture the pool never handed out, since nothing
// would keep it alive while the host holds it.
platform::Texture2DPtr PooledTexture(platform::Texture2D* texture);

}  // namespace quarnel::binding
