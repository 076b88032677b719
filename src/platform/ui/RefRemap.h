#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace quarnel::platform {

// Points a widget's reference into the copy after an instantiate, when it
// referred to something inside the copied tree.
template <class T>
void RemapRef(const ReferenceMap& map, Ref<T>& ref) {
    if (T* original = ref.get()) ref = dynamic_cast<T*>(map.Remap(original));
}

}  // namespace quarnel::platform
