#pragma once

namespace quarnel::platform {

// Registers the particle component types by name for scene and prefab files.
// Idempotent; the app calls it once at start-up.
void RegisterParticleComponents();

}  // namespace quarnel::platform
