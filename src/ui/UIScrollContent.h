#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace quarnel::platform {
class ScrollRect;
}

namespace quarnel {

class UIScrollOnCenter;

// A list or grid of any length on a scroll view's content, drawn with only as
// many clones of the "ScrollItem" template as fit the window plus a margin.
// Items that leave one end move to the other, and the owner is asked to put
// entry d into item k. The content's position is its anchored position (what
// the scroll view moves); an item's position is its local position, relative
// to the content's pivot.
class UIScrollContent final : public platform::ComponentOf<UIScrollContent> {
public:
    static constexpr std::string_view kTypeName = "UIScrollContent";
    static constexpr std::string_view kTemplateName = "ScrollItem";

    using OnInitialize = std::function<void(const std::vector<platform::RectTransform*>& items)>;
    // Fills item `itemIndex` with entry `dataIndex`; true shows it.
    using OnItemChange = std::function<bool(int dataIndex, int itemIndex)>;
    using OnRootChange = std::function<void(int dataIndex)>;
    using ValueChangeListener = std::function<void(platform::Vector2 normalizedPosition)>;

    int maxCount = 0;
    // Distance between neighbouring item centres.
    platform::Vector2 spacing;
    // x: inward margin; y: signed offset of the first row.
    platform::Vector2 border;
    // Shrinks the scroll view to a content smaller than it.
    bool autoFit = false;
    OnInitialize onInitialize;
    OnItemChange onItemChange;
    OnRootChange onRootChange;

    // Builds the pool and lays the list out with every item hidden.
    void Initialize(int count);
    // Sets the count and scrolls so that `dataIndex` is at the start, then
    // refills every item and starts the paged companion there.
    void Reset(int count, int dataIndex = 0);
    // Refills every item where the list stands.
    void Refresh();
    // Sets the count and resizes without moving, then refills every item.
    void Refresh(int count);
    void AddOnValueChange(ValueChangeListener listener);

    platform::RectTransform& rectTransform() const;
    const std::vector<platform::Ref<platform::RectTransform>>& items() const { return items_; }
    int horizontalCount() const { return horizontalCount_; }
    int verticalCount() const { return verticalCount_; }
    int rootDataIndex() const { return rootDataIndex_; }

    // Finds the scroll view, the template and a paged companion; throws
    // StateError when the scroll view or the template is missing.
    void Awake() override;
    void RemapReferences(const platform::ReferenceMap& map) override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    bool Ready() const;
    void ActivateUpToRoot();
    void ResizeContent(bool resetPosition, int dataIndex);
    void ScrollTo(int dataIndex, platform::Vector2 contentSize);
    void ItemPass(bool reset, bool initialising);
    platform::Vector2 CellCentre(std::int64_t dataIndex) const;
    bool AskVisible(std::int64_t dataIndex, int itemIndex) const;

    platform::Ref<platform::ScrollRect> scrollRect_;
    platform::Ref<platform::RectTransform> viewRect_;
    platform::Ref<platform::RectTransform> template_;
    platform::Ref<UIScrollOnCenter> companion_;
    bool horizontal_ = false;
    int horizontalCount_ = 1;
    bool vertical_ = false;
    int verticalCount_ = 1;
    std::vector<platform::Ref<platform::RectTransform>> items_;
    platform::Vector2 itemStartPosition_;
    int rootVerticalIndex_ = 0;
    int rootHorizontalIndex_ = 0;
    int rootDataIndex_ = 0;
    int reversX_ = 1;
    int reversY_ = 1;
    int checkMin_ = 0;
    platform::Rect defaultRect_;
};

}  // namespace quarnel
