/*
 * Hands AudioSource to the ComponentRegistry, the only component type that audio registers here.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/ComponentRegistry.h"

namespace quarnel::platform {

void RegisterAudioComponents() { ComponentRegistry::Register<AudioSource>(); }

}  // namespace quarnel::platform
