/*
 * Keeps a tween's clock, loops, delay and end of life, leaving the visible effect to Render.
 * Advance uses up the delay and moves the position, GotoPosition folds that position into one
 * loop, and Finish runs the completion and usually leads to Kill. Kill takes the tween off the
 * manager's timeline and may hand it over for reuse. Tweens must be owned by a shared_ptr, since
 * Finish and Kill call shared_from_this.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace quarnel::platform {

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops || loops_ <= 1) return duration_;
    return duration_ * static_cast<float>(loops_);
}

// The flag tells a target that has been destroyed from one that was never set.
bool Tween::TargetGone() const { return hasTarget_ && !target_.get(); }

Tween& Tween::Play() {
    playing_ = true;
    return *this;
}

Tween& Tween::Pause() {
    playing_ = false;
    return *this;
}

Tween& Tween::Restart() {
    complete_ = false;
    delayElapsed_ = 0;
    GotoPosition(0);
    playing_ = true;
    return *this;
}

Tween& Tween::Goto(float seconds, bool andPlay) {
    complete_ = false;
    GotoPosition(std::clamp(seconds, 0.0f, Duration()));
    if (position_ >= Duration() && loops_ != -1) Finish();
    playing_ = andPlay;
    return *this;
}

void Tween::Complete() {
    // An endless tween has no end to jump to.
    if (killed_ || loops_ == -1) return;
    GotoPosition(Duration());
    Finish();
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !complete_) {
        GotoPosition(Duration());
        complete_ = true;
        if (onComplete_) onComplete_();
    }
    // Set before onKill_, so a Kill call from that callback returns at once.
    killed_ = true;
    playing_ = false;
    if (onKill_) onKill_();
    TweenManager::Remove(*this);
    if (recyclable_) TweenManager::Retire(shared_from_this());
}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}

Tween& Tween::SetRecyclable(bool recyclable) {
    recyclable_ = recyclable;
    return *this;
}

// Must cover every field with a default, as a reused object skips the constructor. Subclasses
// clear their own state.
void Tween::ResetState(float duration) {
    duration_ = duration;
    delay_ = delayElapsed_ = position_ = 0;
    loops_ = 1;
    loopType_ = LoopType::Restart;
    ease_ = Ease::OutQuad;
    playing_ = true;
    killed_ = complete_ = nested_ = hasTarget_ = recyclable_ = false;
    autoKill_ = true;
    target_ = nullptr;
    onComplete_ = onUpdate_ = onKill_ = nullptr;
}

Tween& Tween::SetTarget(Object* target) {
    target_ = target;
    hasTarget_ = target != nullptr;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    onKill_ = std::move(callback);
    return *this;
}

void Tween::GotoPosition(float position) {
    position_ = position;
    if (TargetGone()) return;
    float loopLength = duration_;
    if (loopLength <= 0) {
        Render(0);
        return;
    }
    // With a 2 second loop, position 3 is loop 1 at 1 second.
    float loopIndex = std::floor(position / loopLength);
    float local = position - loopIndex * loopLength;
    bool atEnd = loops_ != -1 && position >= Duration();
    // Position 6 of three 2 second loops would fold to loop 3 at 0; this shows loop 2 at its end
    // instead. A yoyo with two loops ends in loop 1, played backwards, and so back at its start.
    if (atEnd) {
        loopIndex = static_cast<float>(std::max(loops_, 1) - 1);
        local = loopLength;
    }
    bool backwards = loopType_ == LoopType::Yoyo && static_cast<long>(loopIndex) % 2 == 1;
    Render(backwards ? loopLength - local : local);
}

void Tween::Finish() {
    complete_ = true;
    playing_ = false;
    // The callback or Kill may release the last other reference while this method is still
    // running.
    auto keepAlive = shared_from_this();
    if (onComplete_) onComplete_();
    if (autoKill_ && !nested_) Kill();
}

void Tween::Advance(float seconds) {
    if (!IsPlaying() || complete_) return;
    if (TargetGone()) {
        Kill();
        return;
    }
    if (delayElapsed_ < delay_) {
        delayElapsed_ += seconds;
        if (delayElapsed_ < delay_) return;
        // Time beyond the delay is carried over: with a 0.5 delay, two steps of 0.3 leave 0.1 to
        // play.
        seconds = delayElapsed_ - delay_;
    }
    float next = position_ + seconds;
    bool done = loops_ != -1 && next >= Duration();
    GotoPosition(done ? Duration() : next);
    if (onUpdate_) onUpdate_();
    // The update callback may have killed the tween, in which case completion is skipped.
    if (done && !killed_) Finish();
}

}  // namespace quarnel::platform
