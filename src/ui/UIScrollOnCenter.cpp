/*
 * Turns the content's x offset into a page number and eases the content onto that page. Initialize
 * derives the page width and count from the list; it, the arrow moves and the end of a drag go
 * through GoToPage, which sets the target and raises lerpToCenter_. Update then moves the content
 * until it is close enough, and a new drag clears the flag. Before Initialize the page width and
 * count are 0.
 */
#include "ui/UIScrollOnCenter.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RefRemap.h"
#include "platform/ui/ScrollRect.h"
#include "ui/UIScrollContent.h"

#include <algorithm>
#include <cmath>

namespace quarnel {

using namespace platform;

UIScrollContent* UIScrollOnCenter::List() {
    // A successful search is cached; a failed one is repeated on the next call, so the list may be
    // added later.
    if (!list_) list_ = gameObject()->GetComponentInChildren<UIScrollContent>();
    return list_.get();
}

RectTransform* UIScrollOnCenter::Content() {
    UIScrollContent* list = List();
    return list ? &list->rectTransform() : nullptr;
}

void UIScrollOnCenter::Initialize(int dataCount, int dataIndex) {
    UIScrollContent* list = List();
    if (!list) return;
    pageSize_ = list->spacing.x;
    // With a page width of 400 and moveRange 0.5 the push is 100.
    pageCheckOffset_ = list->spacing.x * moveRange * 0.5f;
    // Entries per page are the whole rows that fit this object's height: 350 at spacing 100 gives
    // 3. Then 10 entries make 4 pages, and entry 7 is on page 2. If no row fits, or the spacing is
    // 0, any data counts as one page.
    float rows = std::floor(gameObject()->UseRectTransform().size().y / list->spacing.y);
    const int perPage = std::isfinite(rows) && rows > 0 ? static_cast<int>(rows) : 0;
    if (perPage == 0) {
        maxPage_ = dataCount == 0 ? 0 : 1;
    } else {
        maxPage_ = dataCount / perPage + (dataCount % perPage != 0 ? 1 : 0);
    }
    GrowDots();
    if (GameObject* arrows = pageSwitch.get()) {
        previousArrow_ = arrows->FindDescendant(kPreviousName);
        nextArrow_ = arrows->FindDescendant(kNextName);
    }
    GoToPage(perPage == 0 ? 0 : dataIndex / perPage);
}

// Dot 0 is the template; the highlight is its authored colour.
void UIScrollOnCenter::GrowDots() {
    RectTransform* container = pagePoint.get();
    GameObject* point = container ? container->gameObject()->FindChild(kDotName) : nullptr;
    Image* templateDot = point ? point->GetComponent<Image>() : nullptr;
    if (!templateDot) return;
    // Taken once, because ShowDots repaints dot 0 and a later read could pick up the grey.
    if (!colourTaken_) {
        pageColor_ = ToColor32(templateDot->color());
        colourTaken_ = true;
    }
    if (dots_.empty()) dots_.emplace_back(templateDot);
    Image* first = dots_.front().get();
    // The row of dots grows but doesn't shrink; ShowDots hides the surplus.
    while (first && static_cast<int>(dots_.size()) < maxPage_) {
        GameObject& clone = gameObject()->scene()->Instantiate(*first->gameObject(), container->gameObject());
        clone.transform().localScale = {1, 1, 1};
        dots_.emplace_back(clone.GetComponent<Image>());
    }
}

// A lower bound of 0 goes first, so no pages leave page -1.
void UIScrollOnCenter::GoToPage(int page) {
    page = std::min(std::max(page, 0), maxPage_ - 1);
    currentPage_ = page;
    currentPagePosition_ = {-pageSize_ * static_cast<float>(page), 0};
    ShowDots();
    if (GameObject* previous = previousArrow_.get()) previous->SetActive(page > 0);
    // On page -1 this test fails as well as the one above, so an empty list hides both arrows.
    if (GameObject* next = nextArrow_.get()) next->SetActive(page < maxPage_ - 1);
    // Leftover inertia would otherwise work against the easing.
    if (auto* scroll = gameObject()->GetComponent<ScrollRect>()) scroll->StopMovement();
    lerpToCenter_ = true;
}

void UIScrollOnCenter::ShowDots() {
    RectTransform* container = pagePoint.get();
    if (!container) return;
    if (OnePageClosePoint && maxPage_ <= 1) {
        container->gameObject()->SetActive(false);
        return;
    }
    container->gameObject()->SetActive(true);
    for (std::size_t k = 0; k < dots_.size(); ++k) {
        Image* dot = dots_[k].get();
        if (!dot) continue;
        const int index = static_cast<int>(k);
        dot->gameObject()->SetActive(index < maxPage_);
        dot->setColor(ToColor(index == currentPage_ ? pageColor_ : kOtherPageColor));
    }
}

void UIScrollOnCenter::Update() {
    RectTransform* content = Content();
    if (!lerpToCenter_ || !content) return;
    float t = std::clamp(moveSpeed, 0.0f, 1.0f);
    // The step depends on frames, not time: 400 away at moveSpeed 0.2 leaves 320, then 256, and
    // about 30 frames bring it within 0.5.
    content->anchoredPosition = content->anchoredPosition + (currentPagePosition_ - content->anchoredPosition) * t;
    // Shrinking steps approach the target without a definite end, so the last bit is a jump.
    if (std::abs(currentPagePosition_.x - content->anchoredPosition.x) <= stopThreshold) {
        content->anchoredPosition = currentPagePosition_;
        if (auto* scroll = gameObject()->GetComponent<ScrollRect>()) scroll->StopMovement();
        lerpToCenter_ = false;
    }
}

void UIScrollOnCenter::OnBeginDrag(PointerEventData&) {
    // Without this Update would pull the content away from the finger.
    lerpToCenter_ = false;
    if (RectTransform* content = Content()) beginDragPosition_ = content->anchoredPosition.x;
}

// The drag is pushed on by part of a page in its direction, then the
// nearest page wins (ties to even).
void UIScrollOnCenter::OnEndDrag(PointerEventData&) {
    RectTransform* content = Content();
    if (!content) return;
    float x = content->anchoredPosition.x;
    // From page 0 with width 400 and push 100, a drag to -110 counts as -210, or 0.525 pages, and
    // lands on page 1. Unpushed it would be 0.275 and fall back.
    if (x < beginDragPosition_) x -= pageCheckOffset_;
    if (x > beginDragPosition_) x += pageCheckOffset_;
    x = std::clamp(x, -content->size().x, 0.0f);
    float pages = std::nearbyint(std::abs(x) / pageSize_);
    // A page width of 0 leads to page 0. The cap keeps the cast within int, and GoToPage then
    // limits the number to the last page.
    GoToPage(std::isfinite(pages) ? static_cast<int>(std::min(pages, 1e9f)) : 0);
}

void UIScrollOnCenter::RemapReferences(const ReferenceMap& map) {
    RemapRef(map, pagePoint);
    RemapRef(map, pageSwitch);
    RemapRef(map, list_);
    for (auto& dot : dots_) RemapRef(map, dot);
    RemapRef(map, previousArrow_);
    RemapRef(map, nextArrow_);
}

void UIScrollOnCenter::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "moveSpeed", moveSpeed);
    ReadField(fields, "stopThreshold", stopThreshold);
    ReadField(fields, "moveRange", moveRange);
    ReadField(fields, "OnePageClosePoint", OnePageClosePoint);
}

void UIScrollOnCenter::WriteFields(nlohmann::json& fields) const {
    fields["moveSpeed"] = moveSpeed;
    fields["stopThreshold"] = stopThreshold;
    fields["moveRange"] = moveRange;
    fields["OnePageClosePoint"] = OnePageClosePoint;
}

}  // namespace quarnel
