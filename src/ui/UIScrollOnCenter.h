#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/ui/EventHandlers.h"

#include <string_view>
#include <vector>

namespace quarnel::platform {
class GameObject;
class Image;
class ScrollRect;
}  // namespace quarnel::platform

namespace quarnel {

class UIScrollContent;

// Page-by-page scrolling along x for a recycling list on this scroll view:
// each column of the list is a page. After a drag the content eases to the
// nearest page; a row of dots shows the page (the current one highlighted)
// and previous and next arrows show only when there is a page that way.
class UIScrollOnCenter final : public platform::ComponentOf<UIScrollOnCenter>,
                               public platform::IBeginDragHandler,
                               public platform::IEndDragHandler {
public:
    static constexpr std::string_view kTypeName = "UIScrollOnCenter";
    static constexpr std::string_view kDotName = "Point";
    static constexpr std::string_view kPreviousName = "Image_Prev";
    static constexpr std::string_view kNextName = "Image_Next";
    static constexpr platform::Color32 kOtherPageColor{140, 140, 140, 255};

    // Fraction of the remaining distance covered per frame.
    float moveSpeed = 0.2f;
    // Distance at which the easing snaps onto the page.
    float stopThreshold = 0.5f;
    // Half of this, in pages, is the extra push a drag gets.
    float moveRange = 0.5f;
    // Hides the dots when there is at most one page.
    bool OnePageClosePoint = false;
    // Holds the dot template "Point" (dot 0); null means no dots.
    platform::Ref<platform::RectTransform> pagePoint;
    // Holds the arrows; null means no arrows.
    platform::Ref<platform::GameObject> pageSwitch;

    // Called by the list's Reset: pages for `dataCount` entries, then the
    // page holding `dataIndex`.
    void Initialize(int dataCount, int dataIndex);
    void MoveToNext() { GoToPage(currentPage_ + 1); }
    void MoveToPrev() { GoToPage(currentPage_ - 1); }

    int maxPage() const { return maxPage_; }
    int currentPage() const { return currentPage_; }
    bool easing() const { return lerpToCenter_; }
    const std::vector<platform::Ref<platform::Image>>& dots() const { return dots_; }

    void OnBeginDrag(platform::PointerEventData& data) override;
    void OnEndDrag(platform::PointerEventData& data) override;
    // The easing step.
    void Update() override;
    void RemapReferences(const platform::ReferenceMap& map) override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    UIScrollContent* List();
    platform::RectTransform* Content();
    void GoToPage(int page);
    void ShowDots();
    void GrowDots();

    platform::Ref<UIScrollContent> list_;
    float pageSize_ = 0;
    float pageCheckOffset_ = 0;
    int maxPage_ = 0;
    int currentPage_ = 0;
    bool lerpToCenter_ = false;
    platform::Vector2 currentPagePosition_;
    float beginDragPosition_ = 0;
    std::vector<platform::Ref<platform::Image>> dots_;
    platform::Color32 pageColor_;
    bool colourTaken_ = false;
    platform::Ref<platform::GameObject> previousArrow_;
    platform::Ref<platform::GameObject> nextArrow_;
};

}  // namespace quarnel
