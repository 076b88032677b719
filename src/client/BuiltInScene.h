#pragma once

#include "platform/scene/Scene.h"

namespace quarnel::app {

// The first scene used when the installation ships none: the loading screen
// and dialog objects under "UI", and the "GameManager" object.
void BuildBuiltInScene(platform::Scene& scene);

}  // namespace quarnel::app
