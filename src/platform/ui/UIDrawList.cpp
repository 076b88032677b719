/*
 * Flattens the canvases of a scene into one list of draw items. Collect starts a walk at each
 * active root canvas, and Visit passes transform, alpha and clip down by value, so siblings do not
 * affect each other. Each sorted canvas fills its own batch; the batches are ordered and joined at
 * the end.
 */
#include "platform/ui/UIDrawList.h"

#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"

#include <algorithm>

namespace quarnel::platform {
namespace {

struct Batch {
    int sortingOrder;
    std::vector<DrawItem> items;
};

struct Context {
    Affine2D parentToWorld;
    float alpha;
    std::optional<Rect> clip;
};

// Axis-aligned box around the four mapped corners, so a rotated mask clips to its bounding box: a
// unit square turned by 45 degrees gives a box about 1.41 wide.
Rect ScreenBounds(const Affine2D& m, Rect r) {
    Vector2 corners[] = {m.Apply({r.x, r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
                         m.Apply({r.xMax(), r.y})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vector2 c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Clamping keeps disjoint masks as an empty clip: spans 0 to 100 and 150 to 200 give width 0,
    // not -50.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

class Collector {
public:
    std::vector<Batch> batches;

    void VisitCanvas(GameObject& object, Context context) {
        // Batches are addressed by index because a nested canvas grows the vector, which can
        // invalidate references.
        std::size_t index = batches.size();
        batches.push_back({object.GetComponent<Canvas>()->sortingOrder, {}});
        Visit(object, context, index, true);
    }

private:
    void Visit(GameObject& object, Context context, std::size_t batch, bool canvasRoot) {
        if (!object.activeSelf()) return;
        // The flag stops a canvas with its own sorting from being sent back to VisitCanvas
        // endlessly. Such a nested canvas still inherits transform, alpha and clip.
        if (!canvasRoot) {
            if (auto* c = object.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) {
                VisitCanvas(object, context);
                return;
            }
        }
        auto* rt = dynamic_cast<RectTransform*>(&object.transform());
        Affine2D localToWorld = rt ? context.parentToWorld * rt->LocalToParentMatrix() : context.parentToWorld;
        for (CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            // Nested groups multiply, so 0.5 inside 0.5 gives 0.25, unless a group ignores what
            // lies above it.
            context.alpha = group->ignoreParentGroups ? group->alpha : context.alpha * group->alpha;
        }
        if (auto* mask = object.GetComponent<RectMask2D>(); mask && mask->enabled() && rt) {
            Rect bounds = ScreenBounds(localToWorld, rt->rect());
            context.clip = context.clip ? Intersect(*context.clip, bounds) : bounds;
        }
        for (Graphic* graphic : object.GetComponents<Graphic>()) {
            if (!graphic->enabled()) continue;
            Color tint = graphic->rendererColor();
            tint.a *= context.alpha;
            batches[batch].items.push_back({graphic, localToWorld, tint, context.clip});
        }
        Context childContext{localToWorld, context.alpha, context.clip};
        for (const auto& child : object.children()) Visit(*child, childContext, batch, false);
    }
};

}  // namespace

std::vector<DrawItem> UIDrawList::Collect(const Scene& scene) {
    Collector collector;
    scene.ForEachObject([&](GameObject& object) {
        auto* canvas = object.GetComponent<Canvas>();
        if (!canvas || !canvas->enabled() || !canvas->isRootCanvas() || !object.activeInHierarchy()) return;
        collector.VisitCanvas(object, {Affine2D{}, 1, std::nullopt});
    });
    // The stable sort preserves visiting order among canvases with equal sorting order.
    std::stable_sort(collector.batches.begin(), collector.batches.end(),
                     [](const Batch& a, const Batch& b) { return a.sortingOrder < b.sortingOrder; });
    std::vector<DrawItem> items;
    for (auto& batch : collector.batches) items.insert(items.end(), batch.items.begin(), batch.items.end());
    return items;
}

}  // namespace quarnel::platform
