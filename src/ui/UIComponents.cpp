#include "ui/UIComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "ui/NonBreakingSpace.h"
#include "ui/UIAnimationEvent.h"
#include "ui/UIController.h"
#include "ui/UIEvent.h"
#include "ui/UIGifImage.h"
#include "ui/UIPolygon.h"
#include "ui/UIScaleTabGroup.h"
#include "ui/UIScrollContent.h"
#include "ui/UIScrollController.h"
#include "ui/UIScrollOnCenter.h"
#include "ui/UIScrollSnap.h"
#include "ui/UISlider.h"
#include "ui/UIText.h"
#include "ui/UITextBestFit.h"
#include "ui/UITextGif.h"

namespace quarnel {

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
}

}  // namespace quarnel
