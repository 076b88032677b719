/*
 * Passes the one scroller reference through the map when references are remapped.
 */
#include "ui/UIState.h"

#include "platform/ui/RefRemap.h"

namespace quarnel {

void UIState::RemapReferences(const platform::ReferenceMap& map) { platform::RemapRef(map, logScroller); }

}  // namespace quarnel
