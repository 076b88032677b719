/*
 * Makes the particle emitter known to the component registry, which keys on the type.
 */
#include "platform/particles/ParticleComponents.h"

#include "platform/particles/ParticleSystem.h"
#include "platform/scene/ComponentRegistry.h"

namespace quarnel::platform {

void RegisterParticleComponents() { ComponentRegistry::Register<ParticleSystem>(); }

}  // namespace quarnel::platform
