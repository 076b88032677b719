/*
 * Makes the JmpDrawer component type known to the platform's component registry.
 */
#include "sprite/SpriteComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "sprite/JmpDrawer.h"

namespace quarnel::sprite {

void RegisterSpriteComponents() {
    platform::ComponentRegistry::Register<JmpDrawer>();
}

}  // namespace quarnel::sprite
