/*
 * Plays child tweens and callbacks from a list of items sorted by start time. The building calls
 * adopt a tween, place it and stretch the duration; Render then turns the sequence's time into
 * each child's own time and moves it there directly. The reached and finished flags keep callbacks
 * from repeating until time goes back before the item's start.
 */
#include "platform/tween/Sequence.h"

#include "platform/core/Error.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>

namespace quarnel::platform {

std::shared_ptr<Sequence> Sequence::Create() {
    std::shared_ptr<Sequence> sequence = TweenManager::Reuse<Sequence>();
    if (sequence) {
        sequence->ResetState(0);
        // ResetState leaves OutQuad behind, so the constructor's choice is repeated here.
        sequence->SetEase(Ease::Linear);
        sequence->items_.clear();
        sequence->lastInsertTime_ = 0;
    } else {
        sequence.reset(new Sequence());
    }
    TweenManager::Add(sequence);
    return sequence;
}

float Sequence::Length(const Item& item) { return item.tween ? item.tween->delay() + item.tween->Duration() : 0; }

void Sequence::Adopt(const TweenPtr& tween) {
    if (!tween || tween.get() == this || tween->isNested() || !tween->IsActive()) {
        throw StateError("a sequence takes only free, live tweens");
    }
    tween->nested_ = true;
    // The manager gives up its reference, and the item placed afterwards keeps the child alive.
    TweenManager::Remove(*tween);
}

void Sequence::Place(Item item) {
    float end = item.start + Length(item);
    items_.push_back(std::move(item));
    // A stable sort keeps items with equal starts in the order they were added, which is also the
    // order Render runs them in.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
    setDuration(std::max(Duration(false), end));
}

void Sequence::ShiftAll(float seconds) {
    for (Item& item : items_) item.start += seconds;
    setDuration(Duration(false) + seconds);
}

Sequence& Sequence::Append(const TweenPtr& tween) { return Insert(Duration(false), tween); }

Sequence& Sequence::Join(const TweenPtr& tween) { return Insert(lastInsertTime_, tween); }

Sequence& Sequence::Prepend(const TweenPtr& tween) {
    Adopt(tween);
    Item item{0, tween, {}};
    // Shifting comes before placing, so the new item stays at 0. Prepending 1 second to a 2 second
    // sequence moves the others by 1 and gives 3.
    ShiftAll(Length(item));
    Place(std::move(item));
    lastInsertTime_ = 0;
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const TweenPtr& tween) {
    Adopt(tween);
    lastInsertTime_ = std::max(0.0f, atSeconds);
    Place({lastInsertTime_, tween, {}});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    setDuration(Duration(false) + std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    ShiftAll(std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) { return InsertCallback(Duration(false), std::move(callback)); }

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    Place({std::max(0.0f, atSeconds), nullptr, std::move(callback)});
    return *this;
}

void Sequence::Render(float seconds) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        if (seconds < item.start) {
            // Going back before the start rewinds the child and clears the flags, so the item can
            // run again.
            if (item.reached && item.tween) item.tween->GotoPosition(0);
            item.reached = item.finished = false;
            continue;
        }
        if (!item.tween) {
            if (!item.reached) {
                item.reached = true;
                // A copy is called because the callback may add items and move the stored one.
                auto callback = item.callback;
                if (callback) callback();
            }
            continue;
        }
        item.reached = true;
        Tween& child = *item.tween;
        // With start 1, delay 0.5 and duration 2, time 2 gives 0.5 and time 4 is held at 2. A
        // negative result means the delay is still running.
        float local = std::min(seconds - item.start - child.delay(), child.Duration());
        if (local < 0) continue;
        child.GotoPosition(local);
        if (local >= child.Duration() && !item.finished) {
            item.finished = true;
            child.complete_ = true;
            auto onComplete = child.onComplete_;
            if (onComplete) onComplete();
        }
    }
}

}  // namespace quarnel::platform
