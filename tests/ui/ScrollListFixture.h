#pragma once

#include "../platform_ui/UiFixture.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "ui/UIScrollContent.h"
#include "ui/UIScrollOnCenter.h"

#include <utility>
#include <vector>

namespace quarnel {

// A scroll view whose window's bottom-left corner is at (100, 100) on the
// 800 x 600 canvas, with a content anchored at the window's top-left corner
// (or top-right, for leftward lists) holding a "ScrollItem" template, and a
// recycling list on the content that logs what it asks; with `paged` set,
// a paged companion on the scroll view.
class ScrollListFixture : public platform::testing::UiFixture {
public:
    // (data index, item index) in the order asked.
    using Asked = std::vector<std::pair<int, int>>;

protected:

    void BuildList(platform::Vector2 window, platform::Vector2 spacing, bool vertical = true,
                   platform::ScrollRect::MovementType movement = platform::ScrollRect::MovementType::Elastic,
                   platform::Vector2 contentAnchor = {0, 1}) {
        using namespace platform;
        GameObject& view = Box("Scroll", {100, 100, window.x, window.y});
        view.AddComponent<Image>()->setColor({0.1f, 0.1f, 0.1f, 1});
        view.AddComponent<RectMask2D>();
        scroll = view.AddComponent<ScrollRect>();
        scroll->horizontal = !vertical;
        scroll->vertical = vertical;
        scroll->movementType = movement;
        scroll->inertia = false;
        if (paged) pager = view.AddComponent<UIScrollOnCenter>();

        GameObject& contentObject = scene().CreateObject("Content", &view);
        RectTransform& content = contentObject.UseRectTransform();
        content.anchorMin = content.anchorMax = content.pivot = contentAnchor;
        content.sizeDelta = window;
        GameObject& item = scene().CreateObject(std::string(UIScrollContent::kTemplateName), &contentObject);
        RectTransform& itemRect = item.UseRectTransform();
        itemRect.sizeDelta = spacing;
        item.AddComponent<Image>();

        list = contentObject.AddComponent<UIScrollContent>();
        list->spacing = spacing;
        list->onItemChange = [this](int dataIndex, int itemIndex) {
            asked.emplace_back(dataIndex, itemIndex);
            return dataIndex != hideFrom;
        };
        list->onRootChange = [this](int dataIndex) { roots.push_back(dataIndex); };
        Layout();
    }

    platform::RectTransform& content() { return list->rectTransform(); }
    platform::RectTransform& item(int k) { return *list->items().at(static_cast<std::size_t>(k)).get(); }
    platform::Vector3 itemPosition(int k) { return item(k).LocalPosition(); }
    bool itemShown(int k) { return item(k).gameObject()->activeSelf(); }
    Asked TakeAsked() { return std::exchange(asked, {}); }

    // A finger pressed inside the window, moved far enough to start a drag,
    // then moved `by` more (in canvas units; y up).
    void DragBy(platform::Vector2 by, platform::Vector2 from = {250, 150}) {
        constexpr int kFinger = 0;
        platform::Vector2 started = from + platform::Vector2{0, 20};
        eventSystem->PointerDown(kFinger, from);
        eventSystem->PointerMove(kFinger, started);
        eventSystem->PointerMove(kFinger, started + by);
        heldFinger = started + by;
    }
    void Release() { eventSystem->PointerUp(0, heldFinger); }

    bool paged = false;
    platform::ScrollRect* scroll = nullptr;
    UIScrollOnCenter* pager = nullptr;
    UIScrollContent* list = nullptr;
    Asked asked;
    std::vector<int> roots;
    int hideFrom = -1000;
    platform::Vector2 heldFinger;
};

}  // namespace quarnel
