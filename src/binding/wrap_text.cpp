#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "platform/ui/EventData.h"
#include "ui/UIText.h"

namespace quarnel::binding {

using platform::PointerEventData;
using platform::Vector2;

// The rich text widget. The hit test's second argument (the camera the
// event system hit with) is accepted and not needed: positions are canvas
// space already.
void RegisterTextSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kUserInterface);
    Define<UIText>(binder, ClassKind::ComponentClass, "", "UIText")
        .BaseName("Text")
        .Property("text", [](UIText& t) { return t.text(); }, [](UIText& t, std::string text) { t.setText(std::move(text)); })
        .Field("raycastFilter", &UIText::raycastFilter)
        .Method("OnPointerClick", [](UIText& t, std::shared_ptr<PointerEventData> data) {
            if (!data) throw platform::ArgumentError("pointer event data expected");
            t.OnPointerClick(*data);
        })
        .Method("IsRaycastLocationValid", [](UIText& t, Vector2 screenPoint) { return t.IsRaycastLocationValid(screenPoint); })
        .Method("IsRaycastLocationValid",
                [](UIText& t, Vector2 screenPoint, VarArgs) { return t.IsRaycastLocationValid(screenPoint); });
}

}  // namespace quarnel::binding
