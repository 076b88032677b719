#pragma once

#include "platform/scene/Scene.h"

#include <filesystem>
#include <optional>

namespace quarnel::app {

// The character viewer screen: a canvas with the viewer's lists, number
// fields, toggles, buttons, sliders, the character and its palette, driven
// by a PlayerViewer on the "PlayerViewer" object. Role pictures come from
// the store's archive folder, or from pictureFolder (an artist's folder of
// .jmxa files) when given.
void BuildViewerScene(platform::Scene& scene, const std::optional<std::filesystem::path>& pictureFolder);

}  // namespace quarnel::app
