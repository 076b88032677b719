/*
 * Passes the UI component types to ComponentRegistry, one Register call per type, with the type
 * itself as the template argument. The includes serve only to supply those types, and the function
 * keeps no state of its own.
 */
#include "platform/ui/UIComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/MeshEffect.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace quarnel::platform {

// A new UI component needs its header included above and a line here, or this function will not
// register it. Listing a derived type does not list its base: Toggle appears, but the Selectable
// it derives from does not. Shadow and Outline have their own lines, as do the horizontal and
// vertical layout groups.
void RegisterUIComponents() {
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<CanvasGroup>();
    ComponentRegistry::Register<ContentSizeFitter>();
    ComponentRegistry::Register<Dropdown>();
    ComponentRegistry::Register<EventSystem>();
    ComponentRegistry::Register<GridLayoutGroup>();
    ComponentRegistry::Register<HorizontalLayoutGroup>();
    ComponentRegistry::Register<VerticalLayoutGroup>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<InputField>();
    ComponentRegistry::Register<LayoutElement>();
    ComponentRegistry::Register<Shadow>();
    ComponentRegistry::Register<Outline>();
    ComponentRegistry::Register<RawImage>();
    ComponentRegistry::Register<RectMask2D>();
    ComponentRegistry::Register<ScrollRect>();
    ComponentRegistry::Register<Slider>();
    ComponentRegistry::Register<Text>();
    ComponentRegistry::Register<Toggle>();
    ComponentRegistry::Register<ToggleGroup>();
}

}  // namespace quarnel::platform
