/*
 * Shows a long list through a small pool of items by turning the content's anchored position into
 * a first line and placing the pool from one line before it. Awake finds the references and growth
 * directions, Initialize fixes the cell counts, builds the pool and subscribes to the scroll view.
 * After that Reset, both Refresh overloads and scroll events end in ItemPass, which asks the owner
 * for entries. The sizing and placing steps share the cell counts, so Initialize has to precede
 * Reset and Refresh.
 */
#include "ui/UIScrollContent.h"

#include "platform/core/Error.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RefRemap.h"
#include "platform/ui/ScrollRect.h"
#include "ui/UIScrollOnCenter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quarnel {
namespace {

using namespace platform;

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

// Entry indices are computed in 64 bits; narrowing saturates, so an index far outside the int
// range doesn't wrap to the other sign.
int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, kIntMin, kIntMax)); }

// ⌊quotient⌋, with an infinite (or undefined) quotient as the smallest int.
int FloorOrMin(float quotient) {
    if (!std::isfinite(quotient)) return kIntMin;
    return static_cast<int>(std::clamp<double>(std::floor(quotient), kIntMin, kIntMax));
}

// Items kept along one axis: the window's cells, plus one on each side when
// the list scrolls that way.
int CellCount(float window, float pitch, bool scrolls) {
    // A window of 450 with pitch 100 gives ceil(4.5) + 2 = 7 cells when it scrolls and floor(4.5)
    // = 4 when it doesn't. The result is at least 1, so callers may divide by it, and a zero pitch
    // also gives 1.
    float quotient = window / pitch;
    if (!std::isfinite(quotient)) return 1;
    double count = scrolls ? std::ceil(quotient) + 2 : std::floor(quotient);
    return count < 2 ? 1 : static_cast<int>(std::min<double>(count, kIntMax));
}

// Integer division drops the fraction, so one is added when the exact quotient is positive: 10 / 3
// gives 4, while -10 / 3 is already rounded up at -3.
int CeilDiv(int numerator, int denominator) {
    int quotient = numerator / denominator;
    bool inexact = numerator % denominator != 0;
    return inexact && (numerator > 0) == (denominator > 0) ? quotient + 1 : quotient;
}

}  // namespace

RectTransform& UIScrollContent::rectTransform() const { return gameObject()->UseRectTransform(); }

void UIScrollContent::Awake() {
    RectTransform& content = rectTransform();
    scrollRect_ = gameObject()->GetComponentInParent<ScrollRect>();
    if (!scrollRect_) throw StateError("UIScrollContent \"" + gameObject()->name() + "\": no scroll view at or above it");
    viewRect_ = &scrollRect_->gameObject()->UseRectTransform();
    defaultRect_ = viewRect_->rect();
    GameObject* item = gameObject()->FindChild(kTemplateName);
    if (!item) {
        throw StateError("UIScrollContent \"" + gameObject()->name() + "\": no child named \"" +
                         std::string(kTemplateName) + "\"");
    }
    template_ = &item->UseRectTransform();
    // Done before any cloning, so the pool's clones start from a template that shares the
    // content's anchors.
    template_->anchorMin = content.anchorMin;
    template_->anchorMax = content.anchorMax;
    companion_ = gameObject()->GetComponentInParent<UIScrollOnCenter>();
    // A content anchored at the right or top edge grows towards negative coordinates; these signs
    // turn line numbers into offsets that way.
    reversX_ = content.anchorMin.x == 1 ? -1 : 1;
    reversY_ = content.anchorMin.y == 1 ? -1 : 1;
    // The lowest line and entry number ItemPass accepts: an unrestricted scroll view may run into
    // negative entries, a bounded one stops at 0.
    checkMin_ = scrollRect_->movementType == ScrollRect::MovementType::Unrestricted ? kIntMin : 0;
}

bool UIScrollContent::Ready() const { return scrollRect_ && template_ && viewRect_; }

void UIScrollContent::ActivateUpToRoot() {
    if (gameObject()->activeInHierarchy()) return;
    for (GameObject* o = gameObject(); o; o = o->parent()) o->SetActive(true);
}

void UIScrollContent::Initialize(int count) {
    ActivateUpToRoot();
    maxCount = count;
    if (!Ready()) return;
    // The template itself is item 0, so the loop below clones one fewer than the wanted number.
    if (items_.empty()) items_.emplace_back(template_);
    // The centre of entry 0. The sign covers border.x but not border.y, which carries its own:
    // border.y -10, spacing.y 100 and reversY_ -1 give -10 - 50 = -60.
    itemStartPosition_ = {(border.x + spacing.x * 0.5f) * static_cast<float>(reversX_),
                          border.y + spacing.y * 0.5f * static_cast<float>(reversY_)};

    ScrollRect& scroll = *scrollRect_;
    scroll.content = &rectTransform();
    horizontal_ = scroll.horizontal;
    vertical_ = scroll.vertical;
    // Filling order and sizing need a main axis, so a scroll view locked both ways is laid out as
    // horizontal.
    if (!horizontal_ && !vertical_) horizontal_ = true;
    // Every Initialize adds one more; the later ones find nothing crossed.
    scroll.onValueChanged.AddListener([self = Ref<UIScrollContent>(this)](Vector2) {
        // The listener holds a Ref and tests it, because the scroll view can outlive this list.
        if (UIScrollContent* list = self.get()) list->ItemPass(false, false);
    });

    Vector2 window = viewRect_->size();
    horizontalCount_ = CellCount(window.x, spacing.x, horizontal_);
    verticalCount_ = CellCount(window.y, spacing.y, vertical_);
    const std::size_t wanted = static_cast<std::size_t>(horizontalCount_) * static_cast<std::size_t>(verticalCount_);
    GameObject& original = *template_->gameObject();
    while (items_.size() < wanted) {
        GameObject& clone = gameObject()->scene()->Instantiate(original, original.parent());
        items_.emplace_back(&clone.UseRectTransform());
    }
    // The position in this vector is the itemIndex later passed to onItemChange, so the owner can
    // cache its widgets by it. The call comes before the first ItemPass.
    if (onInitialize) {
        std::vector<RectTransform*> pool;
        for (const auto& item : items_) pool.push_back(item.get());
        onInitialize(pool);
    }
    ResizeContent(true, 0);
    ItemPass(true, true);
}

void UIScrollContent::Reset(int count, int dataIndex) {
    maxCount = count;
    if (!Ready()) return;
    ResizeContent(true, dataIndex);
    ItemPass(true, false);
    // Comes last, because the companion reads this list's spacing and then eases the content from
    // where ScrollTo left it.
    if (UIScrollOnCenter* companion = companion_.get()) companion->Initialize(count, dataIndex);
}

void UIScrollContent::Refresh() { ItemPass(true, false); }

void UIScrollContent::Refresh(int count) {
    maxCount = count;
    if (!Ready()) return;
    ResizeContent(false, 0);
    ItemPass(true, false);
}

void UIScrollContent::AddOnValueChange(ValueChangeListener listener) {
    if (ScrollRect* scroll = scrollRect_.get()) scroll->onValueChanged.AddListener(std::move(listener));
}

void UIScrollContent::ResizeContent(bool resetPosition, int dataIndex) {
    RectTransform& content = rectTransform();
    // The scrolling axis grows with the entry count, the other keeps its cell count. With 23
    // entries in 5 columns a vertical list has 5 rows; at spacing.y 100 and border.y -10 its
    // height is 500 + 20 = 520.
    int columns = horizontal_ ? CeilDiv(maxCount, verticalCount_) : horizontalCount_;
    int rows = vertical_ ? CeilDiv(maxCount, horizontalCount_) : verticalCount_;
    Vector2 size{2 * border.x + spacing.x * static_cast<float>(columns),
                 spacing.y * static_cast<float>(rows) - 2 * border.y};
    content.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
    content.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
    // Measured against the size taken in Awake rather than the current one, so a view shrunk for a
    // short list can widen again.
    if (autoFit && horizontal_) {
        viewRect_->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, std::min(defaultRect_.width, size.x));
    }
    if (autoFit && vertical_) {
        viewRect_->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, std::min(defaultRect_.height, size.y));
    }
    if (resetPosition) ScrollTo(dataIndex, size);
}

// Puts the line of `dataIndex` at the start of the window. Only a content
// that grows leftwards or downwards is kept from scrolling past its end.
void UIScrollContent::ScrollTo(int dataIndex, Vector2 contentSize) {
    // Read after ResizeContent may have shrunk the view, since the end limit below depends on the
    // final window.
    Vector2 window = viewRect_->size();
    if (horizontal_) {
        int i = scrollRect_->horizontal ? dataIndex : 0;
        // Entry 12 with 5 rows is in column 2; at spacing 100 that is x = -200, or +200 when the
        // content grows leftwards.
        float x = spacing.x * static_cast<float>(i / verticalCount_) * static_cast<float>(-reversX_);
        x = std::min(x, std::max(contentSize.x - window.x, 0.0f));
        rectTransform().anchoredPosition = {x, 0};
    } else {
        int i = scrollRect_->vertical ? dataIndex : 0;
        float y = spacing.y * static_cast<float>(i / horizontalCount_) * static_cast<float>(-reversY_);
        y = std::min(y, std::max(contentSize.y - window.y, 0.0f));
        rectTransform().anchoredPosition = {0, y};
    }
}

Vector2 UIScrollContent::CellCentre(std::int64_t dataIndex) const {
    // Truncating division: a negative entry of an endless list lies before
    // the first line, with a negative remainder.
    std::int64_t column, row;
    // A horizontal list fills a column before moving on: entry 7 with 3 rows is column 2, row 1. A
    // vertical list fills rows first.
    if (horizontal_) {
        column = dataIndex / verticalCount_;
        row = dataIndex % verticalCount_;
    } else {
        row = dataIndex / horizontalCount_;
        column = dataIndex % horizontalCount_;
    }
    return {itemStartPosition_.x + spacing.x * static_cast<float>(column) * static_cast<float>(reversX_),
            itemStartPosition_.y + spacing.y * static_cast<float>(row) * static_cast<float>(reversY_)};
}

bool UIScrollContent::AskVisible(std::int64_t dataIndex, int itemIndex) const {
    bool endless = scrollRect_->movementType == ScrollRect::MovementType::Unrestricted;
    // Past the end the owner isn't asked, so onItemChange needs no upper bound check in a bounded
    // list.
    if (dataIndex >= maxCount && !endless) return false;
    return onItemChange ? onItemChange(ClampToInt(dataIndex), itemIndex) : true;
}

void UIScrollContent::ItemPass(bool reset, bool initialising) {
    if (!Ready()) return;
    Vector2 p = rectTransform().anchoredPosition;
    float rx = static_cast<float>(reversX_), ry = static_cast<float>(reversY_);
    // The half cell moves the switch between lines: with spacing 100 and reversX_ 1, x = -230
    // gives floor(2.8) = 2 and x = -260 gives 3.
    int column = std::max(FloorOrMin((spacing.x * rx * 0.5f - p.x * rx) / spacing.x), checkMin_);
    int row = std::max(FloorOrMin((spacing.y * ry * 0.5f - p.y * ry) / spacing.y), checkMin_);
    // Scrolling within a line costs nothing more. A reset goes on, as the entries may have changed
    // under the same root.
    if (!reset && row == rootVerticalIndex_ && column == rootHorizontalIndex_) return;
    rootVerticalIndex_ = row;
    rootHorizontalIndex_ = column;
    std::int64_t root = horizontal_ ? row + std::int64_t{verticalCount_} * column
                                    : column + std::int64_t{horizontalCount_} * row;
    rootDataIndex_ = ClampToInt(root);
    // One line before the scroll position.
    std::int64_t stride = horizontal_ ? verticalCount_ : horizontalCount_;
    std::int64_t first = std::max<std::int64_t>(root - stride, checkMin_);

    const std::int64_t count = std::int64_t{horizontalCount_} * verticalCount_;
    // While initialising this starts false, so the whole pool is hidden without calling the owner.
    bool ask = !initialising;
    for (std::int64_t d = first; d < first + count; ++d) {
        // The remainder ties an entry to the same item for as long as it is in range. With 25
        // items, moving from entries 5..29 to 10..34 reuses just items 5..9. Adding count first
        // keeps negative entries valid: -1 maps to item 24.
        const int k = static_cast<int>(((d % count) + count) % count);
        RectTransform* item = static_cast<std::size_t>(k) < items_.size() ? items_[k].get() : nullptr;
        if (!item) continue;
        Vector2 target = CellCentre(d);
        Vector3 at = item->LocalPosition();
        float dx = at.x - target.x, dy = at.y - target.y;
        // An item already at its target holds the right entry, so it keeps its content and
        // visibility.
        if (!reset && dx * dx + dy * dy < 1e-10f) continue;
        // After the first hidden item no further one is asked.
        bool visible = ask && AskVisible(d, k);
        ask = visible;
        item->gameObject()->SetActive(visible);
        item->SetLocalPosition({target.x, target.y, at.z});
    }
    // Reports the entry at the scroll position, not the earlier one where the pool begins, and
    // does so once the items are in place.
    if (onRootChange) onRootChange(rootDataIndex_);
}

void UIScrollContent::RemapReferences(const ReferenceMap& map) {
    RemapRef(map, scrollRect_);
    RemapRef(map, viewRect_);
    RemapRef(map, template_);
    RemapRef(map, companion_);
    for (auto& item : items_) RemapRef(map, item);
}

void UIScrollContent::ReadFields(const nlohmann::json& fields) {
    // maxCount isn't stored; Initialize, Reset or Refresh(int) supplies it at run time.
    ReadField(fields, "spacing", spacing);
    ReadField(fields, "border", border);
    ReadField(fields, "autoFit", autoFit);
}

void UIScrollContent::WriteFields(nlohmann::json& fields) const {
    fields["spacing"] = ToJson(spacing);
    fields["border"] = ToJson(border);
    fields["autoFit"] = autoFit;
}

}  // namespace quarnel
