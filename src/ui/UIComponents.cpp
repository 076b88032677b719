/*
 * Enters the host's widget types in the platform's component registry, one call for each type. The
 * includes bring in the complete class that each call needs as its template argument. There is no
 * other state or logic here: the whole effect lies in the registry.
 */
#include "ui/UIComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "ui/DynamicFontChecker.h"
#include "ui/FPSDisplay.h"
#include "ui/GradientColor.h"
#include "ui/LetterSpacing.h"
#include "ui/ModifiedShadow.h"
#include "ui/NonBreakingSpace.h"
#include "ui/OutlineEffects.h"
#include "ui/SizeFitter.h"
#include "ui/UIAnimationEvent.h"
#include "ui/UIController.h"
#include "ui/UIDropdown.h"
#include "ui/UIEvent.h"
#include "ui/UIFocusEffect.h"
#include "ui/UIGifImage.h"
#include "ui/UIInputField.h"
#include "ui/UIPolygon.h"
#include "ui/UIRawImage.h"
#include "ui/UIRawImageEx.h"
#include "ui/UIRawImageRaycastMask.h"
#include "ui/UIScaleTabGroup.h"
#include "ui/UIScrollContent.h"
#include "ui/UIScrollController.h"
#include "ui/UIScrollOnCenter.h"
#include "ui/UIScrollSnap.h"
#include "ui/UISlider.h"
#include "ui/UIState.h"
#include "ui/UIText.h"
#include "ui/UITextBestFit.h"
#include "ui/UITextGif.h"

namespace quarnel {

// Has to run before a scene or prefab file that names one of these types is loaded. A new widget
// needs its include above and its own line here.
void RegisterHostUIComponents() {
    platform::ComponentRegistry::Register<UIEvent>();
    platform::ComponentRegistry::Register<UIEventDrag>();
    platform::ComponentRegistry::Register<UIAnimationEvent>();
    platform::ComponentRegistry::Register<UISlider>();
    platform::ComponentRegistry::Register<UIScrollContent>();
    platform::ComponentRegistry::Register<UIScrollController>();
    platform::ComponentRegistry::Register<UIScrollOnCenter>();
    platform::ComponentRegistry::Register<UIScrollSnap>();
    platform::ComponentRegistry::Register<UIPolygon>();
    platform::ComponentRegistry::Register<UIScaleTabGroup>();
    platform::ComponentRegistry::Register<UIText>();
    platform::ComponentRegistry::Register<UIGifImage>();
    platform::ComponentRegistry::Register<UITextGif>();
    platform::ComponentRegistry::Register<UITextBestFit>();
    platform::ComponentRegistry::Register<NonBreakingSpace>();
    platform::ComponentRegistry::Register<UIController>();
    platform::ComponentRegistry::Register<UIRawImage>();
    platform::ComponentRegistry::Register<UIRawImageEx>();
    platform::ComponentRegistry::Register<UIRawImageRaycastMask>();
    platform::ComponentRegistry::Register<UIDropdown>();
    platform::ComponentRegistry::Register<UIInputField>();
    platform::ComponentRegistry::Register<UIFocusEffect>();
    platform::ComponentRegistry::Register<GradientColor>();
    // Adds only a type name to the platform's fitter, so files can ask for it under that name.
    platform::ComponentRegistry::Register<SizeFitter>();
    platform::ComponentRegistry::Register<UIState>();
    // The base of the outlines is registered as well, since it works alone as a single shadow at
    // effectDistance.
    platform::ComponentRegistry::Register<ModifiedShadow>();
    // The four outlines derive from ModifiedShadow, but each has its own type name and so needs
    // its own entry; registering the base doesn't cover them.
    platform::ComponentRegistry::Register<CustomOutline>();
    platform::ComponentRegistry::Register<BoxOutline>();
    platform::ComponentRegistry::Register<CircleOutline>();
    platform::ComponentRegistry::Register<Outline8>();
    platform::ComponentRegistry::Register<LetterSpacing>();
    platform::ComponentRegistry::Register<DynamicFontChecker>();
    platform::ComponentRegistry::Register<FPSDisplay>();
}

}  // namespace quarnel
