#pragma once

namespace quarnel::platform {

// Registers the audio component types by name for scene and prefab files.
// Idempotent; the app calls it once at start-up.
void RegisterAudioComponents();

}  // namespace quarnel::platform
