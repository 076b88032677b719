#pragma once

namespace quarnel::sprite {

// Registers the character components scene files may name.
void RegisterSpriteComponents();

}  // namespace quarnel::sprite
