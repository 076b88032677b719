#pragma once

namespace quarnel::platform {

// Registers the UI component types by name for scene and prefab files.
// Idempotent; the app calls it once at start-up.
void RegisterUIComponents();

}  // namespace quarnel::platform
