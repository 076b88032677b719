/*
 * Stacks rows cloned from a template and opens or closes nested groups by scaling them along y.
 * SetTabCount builds the rows and leaves the group folded; Show and ShowDirect then open it. Two
 * timelines run in Update: the fold belongs to the group that opens or closes, while the offset
 * belongs to the group around it, whose rows move to make room. Opening a group nested in another
 * also closes open groups found under the other rows.
 */
#include "ui/UIScaleTabGroup.h"

#include "platform/engine/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RefRemap.h"
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace quarnel {

using namespace platform;

RectTransform& UIScaleTabGroup::rectTransform() const { return gameObject()->UseRectTransform(); }

void UIScaleTabGroup::Awake() { AdoptTemplate(); }

// A template set after the wake (by a script) is taken on first use.
void UIScaleTabGroup::AdoptTemplate() {
    RectTransform* row = baseObject.get();
    // The template itself becomes row 0, and a filled list means it was already taken. The row
    // size is measured only this once, so a later resize of the template does not change the
    // spacing.
    if (!row || !objects_.empty()) return;
    objects_.emplace_back(row->gameObject());
    objectSize_ = row->size();
}

std::vector<GameObject*> UIScaleTabGroup::SetTabCount(int count) {
    AdoptTemplate();
    currentCount_ = count;
    GameObject* row0 = objects_.empty() ? nullptr : objects_.front().get();
    // The loop covers wanted and existing rows alike. With 5 rows, a count of 3 hides rows 3 and
    // 4, and a count of 7 adds two clones. Surplus rows are kept for reuse, so the returned list
    // can be longer than the count.
    const std::size_t total = std::max<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), objects_.size());
    for (std::size_t i = 0; i < total; ++i) {
        if (i == objects_.size()) {
            // Without a template there is nothing to clone, so the list stays shorter than asked.
            if (!row0) break;
            GameObject& clone = gameObject()->scene()->Instantiate(*row0, gameObject());
            clone.transform().localScale = {1, 1, 1};
            objects_.emplace_back(&clone);
        }
        if (GameObject* row = objects_[i].get()) row->SetActive(static_cast<int>(i) < count);
    }
    showOffsetIndex_ = hideOffsetIndex_ = -1;
    showOffsetSize_ = hideOffsetSize_ = {};
    offsetStartTime_.reset();
    LayOut(1);
    // Inactive at full progress means a y scale of 0. Clearing the start time as well keeps Update
    // from resuming an earlier fold.
    active_ = false;
    activeStartTime_.reset();
    Fold(1);
    std::vector<GameObject*> rows;
    for (const auto& row : objects_) rows.push_back(row.get());
    return rows;
}

void UIScaleTabGroup::Show() { Open(true); }
void UIScaleTabGroup::ShowDirect() { Open(false); }

void UIScaleTabGroup::Open(bool animated) {
    GameObject* parent = gameObject()->parent();
    // The search starts at the parent so that it cannot find this group itself.
    UIScaleTabGroup* outer = parent ? parent->GetComponentInParent<UIScaleTabGroup>() : nullptr;
    if (!outer) {
        active_ = true;
        StartFold(animated);
        return;
    }
    // Offsets of the previous switch are dropped first, so a row that neither opens nor closes now
    // adds no gap.
    outer->showOffsetIndex_ = outer->hideOffsetIndex_ = -1;
    outer->showOffsetSize_ = outer->hideOffsetSize_ = {};
    for (std::size_t k = 0; k < outer->objects_.size(); ++k) {
        GameObject* row = outer->objects_[k].get();
        UIScaleTabGroup* sub = row ? row->GetComponentInChildren<UIScaleTabGroup>() : nullptr;
        if (sub == this) {
            outer->showOffsetIndex_ = static_cast<int>(k);
            // The gap equals this group's own length, which its LayOut derives from the row count,
            // so SetTabCount should come before Show.
            outer->showOffsetSize_ = rectTransform().size();
            active_ = true;
            StartFold(animated);
        } else if (sub && sub->active_) {
            outer->hideOffsetIndex_ = static_cast<int>(k);
            outer->hideOffsetSize_ = sub->rectTransform().size();
            // Fold reads this flag to choose its direction, so it has to be set before the fold
            // starts.
            sub->active_ = false;
            sub->StartFold(animated);
        }
    }
    GameObject* holder = outer->gameObject()->parent();
    // Only a scroll view directly on the outer group's parent is followed. A zero size stands for
    // none and makes LayOut skip the scrolling.
    ScrollRect* scroll = holder ? holder->GetComponent<ScrollRect>() : nullptr;
    outer->scrollRectSize_ = scroll ? scroll->gameObject()->UseRectTransform().size() : Vector2{};
    if (animated) {
        outer->offsetStartTime_ = Time::time();
    } else {
        outer->offsetStartTime_.reset();
        outer->LayOut(1);
    }
}

void UIScaleTabGroup::StartFold(bool animated) {
    if (animated) {
        activeStartTime_ = Time::time();
    } else {
        // A fold still running would overwrite the final scale at the next Update, so it is
        // cancelled first.
        activeStartTime_.reset();
        Fold(1);
    }
}

float UIScaleTabGroup::Progress(double startTime) const {
    // A zero duration would divide by zero; it counts as complete instead. Otherwise the result
    // may exceed 1, and Fold and LayOut cap it.
    if (duration <= 0) return 1;
    return static_cast<float>((Time::time() - startTime) / duration);
}

bool UIScaleTabGroup::Finished(double startTime) const { return Time::time() - startTime >= duration; }

void UIScaleTabGroup::Update() {
    if (activeStartTime_) {
        // The step is applied before the end test, so the last one lands exactly on the final
        // state: with duration 0.2, a frame 0.25 after the start gives 1.25, capped to 1.
        Fold(Progress(*activeStartTime_));
        if (Finished(*activeStartTime_)) activeStartTime_.reset();
    }
    if (offsetStartTime_) {
        LayOut(Progress(*offsetStartTime_));
        if (Finished(*offsetStartTime_)) offsetStartTime_.reset();
    }
}

void UIScaleTabGroup::Fold(float progress) {
    float p = std::min(progress, 1.0f);
    // At progress 0.25 an opening group has y scale 0.25 and a closing one 0.75.
    transform().localScale = {1, active_ ? p : 1 - p, 1};
}

void UIScaleTabGroup::LayOut(float progress) {
    // Index -1 lies before every row, so the comparisons below would shift them all; a zero size
    // cancels that.
    if (showOffsetIndex_ < 0) showOffsetSize_ = {};
    if (hideOffsetIndex_ < 0) hideOffsetSize_ = {};
    const bool vertical = increaseDirect == Axis::Vertical;
    RectTransform& own = rectTransform();
    // The length takes its final value at once while the rows still slide. Padding 5, an opened
    // group of 100 and 3 rows of 40 give 10 + 100 + 120 = 230.
    own.SetSizeWithCurrentAnchors(vertical ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal,
                                  2 * Along(padding) + Along(showOffsetSize_) +
                                      Along(objectSize_) * static_cast<float>(currentCount_));
    const float p = std::min(progress, 1.0f);
    const float opening = p * Along(showOffsetSize_);
    const float closing = (1 - p) * Along(hideOffsetSize_);
    // Away from a pivot at the start edge, towards the far edge otherwise:
    // down or left, unless the pivot sits at the bottom or the left.
    const float direction = (vertical ? own.pivot.y : own.pivot.x) != 0 ? -1.0f : 1.0f;
    for (std::size_t k = 0; k < objects_.size(); ++k) {
        GameObject* row = objects_[k].get();
        if (!row) continue;
        const int index = static_cast<int>(k);
        // Only rows behind the opened or closed one move. With row 1 opening, row 3 closing, both
        // sizes 100 and p at 0.25, row 2 shifts by 25 and row 4 by 25 + 75 = 100.
        float shift = (index > showOffsetIndex_ ? opening : 0) + (index > hideOffsetIndex_ ? closing : 0);
        float distance = Along(padding) + shift + Along(objectSize_) * static_cast<float>(k);
        RectTransform& rect = row->UseRectTransform();
        Vector3 position = rect.LocalPosition();
        (vertical ? position.y : position.x) = direction * distance;
        rect.SetLocalPosition(position);
        // Running this at each layout step keeps the opened row in view while the rows above it
        // are still moving.
        if (scrollRectSize_ != Vector2{} && index == showOffsetIndex_) FollowRow(std::abs(distance), direction);
    }
}

// Scrolls the group (the scroll view's content) so that the row from
// `start` to start plus a row's length lies in the view. The view's offset
// into the group grows as the group moves against the stacking direction.
void UIScaleTabGroup::FollowRow(float start, float direction) {
    RectTransform& own = rectTransform();
    Vector3 g = own.LocalPosition();
    float& along = increaseDirect == Axis::Vertical ? g.y : g.x;
    float offset = -direction * along;
    // A row already in view leaves the offset alone. In a view of 300, a row of 40 starting at 320
    // with offset 0 ends at 360, so the offset becomes 60.
    if (start < offset) {
        offset = start;
    } else if (start + Along(objectSize_) - offset > Along(scrollRectSize_)) {
        offset = start + Along(objectSize_) - Along(scrollRectSize_);
    }
    along = -direction * offset;
    own.SetLocalPosition(g);
}

void UIScaleTabGroup::RemapReferences(const ReferenceMap& map) {
    RemapRef(map, baseObject);
    for (auto& row : objects_) RemapRef(map, row);
}

void UIScaleTabGroup::ReadFields(const nlohmann::json& fields) {
    int axis = static_cast<int>(increaseDirect);
    ReadField(fields, "increaseDirect", axis);
    // Any stored number other than 0 reads as vertical.
    increaseDirect = axis == 0 ? Axis::Horizontal : Axis::Vertical;
    ReadField(fields, "duration", duration);
    ReadField(fields, "padding", padding);
}

void UIScaleTabGroup::WriteFields(nlohmann::json& fields) const {
    fields["increaseDirect"] = static_cast<int>(increaseDirect);
    fields["duration"] = duration;
    fields["padding"] = ToJson(padding);
}

}  // namespace quarnel
