/*
 * Walks the object tree four times to lay it out, passing the step to run as a member pointer so
 * that both axes share the same two walks. Calculate climbs from the leaves so a parent can sum up
 * its children; Control descends so a child sees the size its parent gave it. A last walk brings
 * the local positions in line with the new rectangles.
 */
#include "platform/ui/LayoutRebuilder.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/ILayoutElement.h"

namespace quarnel::platform {
namespace {

template <class Interface, class Action>
void ForEachEnabled(GameObject& object, Action action) {
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        if (auto* target = dynamic_cast<Interface*>(component.get())) action(*target);
    }
}

void Calculate(GameObject& object, void (ILayoutElement::*step)()) {
    // An inactive object cuts off its whole subtree, in Control as well.
    if (!object.activeSelf()) return;
    for (const auto& child : object.children()) Calculate(*child, step);
    ForEachEnabled<ILayoutElement>(object, [&](ILayoutElement& e) { (e.*step)(); });
}

void Control(GameObject& object, void (ILayoutController::*step)()) {
    if (!object.activeSelf()) return;
    ForEachEnabled<ILayoutSelfController>(object, [&](ILayoutSelfController& c) { (c.*step)(); });
    for (const auto& component : object.components()) {
        // Self controllers already ran above; skipping them here keeps a component from being run
        // twice in one pass.
        if (!component->enabled() || dynamic_cast<ILayoutSelfController*>(component.get())) continue;
        if (auto* controller = dynamic_cast<ILayoutController*>(component.get())) (controller->*step)();
    }
    for (const auto& child : object.children()) Control(*child, step);
}

void SyncPositions(GameObject& object) {
    // Unlike the layout walks this one also visits inactive objects, and passes through those
    // without a RectTransform to reach their children.
    if (auto* rect = dynamic_cast<RectTransform*>(&object.transform())) rect->SyncLocalPosition();
    for (const auto& child : object.children()) SyncPositions(*child);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    GameObject& object = *root.gameObject();
    Calculate(object, &ILayoutElement::CalculateLayoutInputHorizontal);
    Control(object, &ILayoutController::SetLayoutHorizontal);
    Calculate(object, &ILayoutElement::CalculateLayoutInputVertical);
    Control(object, &ILayoutController::SetLayoutVertical);
    SyncPositions(object);
}

}  // namespace quarnel::platform
