#pragma once

namespace quarnel {

// Registers the host widgets by type name, for scene and prefab files.
void RegisterHostUIComponents();

}  // namespace quarnel
