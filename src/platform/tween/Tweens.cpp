/*
 * Builds tweens that animate transforms, graphics, canvas groups and plain floats. Each factory
 * wraps a getter and a setter into a FunctionTween: the start value is read when the tween is
 * first shown, and later steps blend from it towards the end. Start values live in shared pointers
 * because the startup and apply functions are separate closures that need the same storage. Most
 * factories capture a raw pointer to the object and pass through Targeted, so that rendering stops
 * once the object is gone.
 */
#include "platform/tween/Tweens.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

#include <cmath>
#include <memory>
#include <random>

namespace quarnel::platform {
namespace {

constexpr float kPi = 3.14159265358979f;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }
// Rounds what is written, not the stored start or end, so the blend itself stays smooth.
Vector3 Snap(Vector3 v, bool snapping) {
    return snapping ? Vector3{std::round(v.x), std::round(v.y), std::round(v.z)} : v;
}

// For a rectangle the position is worked out from the anchors, since the plain field may lag
// behind them.
Vector3 GetLocalPosition(Transform& t) {
    if (auto* rect = dynamic_cast<RectTransform*>(&t)) return rect->LocalPosition();
    return t.localPosition;
}

void SetLocalPosition(Transform& t, Vector3 p) {
    if (auto* rect = dynamic_cast<RectTransform*>(&t)) {
        rect->SetLocalPosition(p);
    } else {
        t.localPosition = p;
    }
}

// Leaves out the transform's own scale, which does not affect where it sits in its parent.
Vector3 ParentScale(const Transform& t) {
    Vector3 s{1, 1, 1};
    for (GameObject* a = t.gameObject() ? t.gameObject()->parent() : nullptr; a; a = a->parent()) {
        const Vector3& ls = a->transform().localScale;
        s = {s.x * ls.x, s.y * ls.y, s.z * ls.z};
    }
    return s;
}

Vector3 GetWorldPosition(Transform& t) {
    if (auto* rect = dynamic_cast<RectTransform*>(&t)) {
        // The pivot is the local origin, so mapping (0, 0) gives its place in canvas space. The z
        // value stays local.
        Vector2 p = rect->LocalToWorldMatrix().Apply({0, 0});
        return {p.x, p.y, rect->localPosition.z};
    }
    return t.position();
}

void SetWorldPosition(Transform& t, Vector3 world) {
    if (auto* rect = dynamic_cast<RectTransform*>(&t)) {
        RectTransform* parent = rect->parentRect();
        // The parent's inverse matrix undoes its rotation as well as its scale and offset. A root
        // rectangle takes the canvas point as it is.
        Vector2 local = parent ? parent->LocalToWorldMatrix().Inverse().Apply({world.x, world.y}) : Vector2{world.x, world.y};
        rect->SetLocalPosition({local.x, local.y, world.z});
        return;
    }
    GameObject* parent = t.gameObject() ? t.gameObject()->parent() : nullptr;
    if (!parent) {
        t.localPosition = world;
        return;
    }
    Vector3 origin = parent->transform().position();
    Vector3 scale = ParentScale(t);
    // A zero scale puts the local coordinate at 0, whereas Transform::SetPosition keeps the
    // unscaled offset.
    auto divide = [](float v, float s) { return s == 0 ? 0 : v / s; };
    t.localPosition = {divide(world.x - origin.x, scale.x), divide(world.y - origin.y, scale.y),
                       divide(world.z - origin.z, scale.z)};
}

// Adds the ancestors' angles axis by axis, which matches their combined rotation when they all
// turn about the same axis.
Vector3 ParentEuler(const Transform& t) {
    Vector3 e;
    for (GameObject* a = t.gameObject() ? t.gameObject()->parent() : nullptr; a; a = a->parent()) {
        e = e + a->transform().localEulerAngles;
    }
    return e;
}

// Picks the equivalent end angle at most half a turn away. From 350 to 10 the difference is -340,
// which becomes 20, so the result is 370; leaving it above 360 is what makes the blend go forwards
// through 0.
float ShortestEnd(float start, float end) {
    float diff = std::fmod(end - start, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    return start + diff;
}

// Setting the target is what protects the raw pointers in the closures: GotoPosition checks it
// before it calls Render.
TweenPtr Targeted(const std::shared_ptr<FunctionTween>& tween, Object& target) {
    tween->SetTarget(&target);
    return tween;
}

// Shared base for the vector tweens. The end is computed from the start on first showing, so
// callers can derive it from the object's state at that moment, after any delay, rather than at
// creation.
TweenPtr Vector3Tween(Transform& target, float duration, std::function<Vector3()> get, std::function<void(Vector3)> set,
                      std::function<Vector3(Vector3)> endFromStart) {
    auto start = std::make_shared<Vector3>();
    auto end = std::make_shared<Vector3>();
    auto tween = FunctionTween::Create(
        duration,
        [=] {
            *start = get();
            *end = endFromStart(*start);
        },
        [=](float eased, float) { set(Lerp(*start, *end, eased)); });
    return Targeted(tween, target);
}

TweenPtr Rotate(Transform& target, Vector3 endEuler, float duration, RotateMode mode, bool world) {
    Transform* t = &target;
    return Vector3Tween(
        target, duration, [t] { return t->localEulerAngles; }, [t](Vector3 v) { t->localEulerAngles = v; },
        [t, endEuler, mode, world](Vector3 start) {
            // Parent angles are taken off once, when the tween starts; parents that turn later are
            // not followed.
            Vector3 end = world ? endEuler - ParentEuler(*t) : endEuler;
            // Fast takes the shortest way, so 0 to 720 does not move at all. Other modes blend the
            // raw numbers and make two full turns.
            if (mode == RotateMode::Fast) end = {ShortestEnd(start.x, end.x), ShortestEnd(start.y, end.y), ShortestEnd(start.z, end.z)};
            return end;
        });
}

}  // namespace

// Sets no target, so whatever the getter and setter refer to must outlive the tween unless the
// caller adds SetTarget.
TweenPtr Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    auto start = std::make_shared<float>(0);
    return FunctionTween::Create(
        duration, [=] { *start = getter(); }, [=](float eased, float) { setter(Lerp(*start, endValue, eased)); });
}

TweenPtr Tweens::DOMove(Transform& target, Vector3 endValue, float duration, bool snapping) {
    Transform* t = &target;
    return Vector3Tween(
        target, duration, [t] { return GetWorldPosition(*t); },
        [t, snapping](Vector3 v) { SetWorldPosition(*t, Snap(v, snapping)); }, [endValue](Vector3) { return endValue; });
}

TweenPtr Tweens::DOLocalMove(Transform& target, Vector3 endValue, float duration, bool snapping) {
    Transform* t = &target;
    return Vector3Tween(
        target, duration, [t] { return GetLocalPosition(*t); },
        [t, snapping](Vector3 v) { SetLocalPosition(*t, Snap(v, snapping)); }, [endValue](Vector3) { return endValue; });
}

// Carries the 2D value through the vector helper with z at 0. The localPosition field is not
// touched; SyncLocalPosition brings it up to date.
TweenPtr Tweens::DOAnchorPos(RectTransform& target, Vector2 endValue, float duration, bool snapping) {
    RectTransform* t = &target;
    return Vector3Tween(
        target, duration, [t] { return Vector3{t->anchoredPosition.x, t->anchoredPosition.y, 0}; },
        [t, snapping](Vector3 v) {
            v = Snap(v, snapping);
            t->anchoredPosition = {v.x, v.y};
        },
        [endValue](Vector3) { return Vector3{endValue.x, endValue.y, 0}; });
}

TweenPtr Tweens::DORotate(Transform& target, Vector3 endEuler, float duration, RotateMode mode) {
    return Rotate(target, endEuler, duration, mode, true);
}

TweenPtr Tweens::DOLocalRotate(Transform& target, Vector3 endEuler, float duration, RotateMode mode) {
    return Rotate(target, endEuler, duration, mode, false);
}

TweenPtr Tweens::DOScale(Transform& target, Vector3 endValue, float duration) {
    Transform* t = &target;
    return Vector3Tween(
        target, duration, [t] { return t->localScale; }, [t](Vector3 v) { t->localScale = v; },
        [endValue](Vector3) { return endValue; });
}

TweenPtr Tweens::DOScale(Transform& target, float endValue, float duration) {
    return DOScale(target, Vector3{endValue, endValue, endValue}, duration);
}

TweenPtr Tweens::DOJump(Transform& target, Vector3 endValue, float jumpPower, int numJumps, float duration, bool snapping) {
    Transform* t = &target;
    auto start = std::make_shared<Vector3>();
    // At least one jump, so zero or negative counts still give an arc.
    int jumps = std::max(numJumps, 1);
    auto tween = FunctionTween::Create(
        duration, [=] { *start = GetWorldPosition(*t); },
        [=](float eased, float linear) {
            // The path follows the ease while the hops below use the linear fraction, which keeps
            // them evenly timed.
            Vector3 p = Lerp(*start, endValue, eased);
            float phase = linear * static_cast<float>(jumps);
            phase -= std::floor(phase);
            if (linear >= 1) phase = 0;
            // The parabola is 0 at both ends of a hop and 1 in the middle. With two jumps, a
            // linear fraction of 0.25 gives phase 0.5 and the full jumpPower; at 0.5 the object is
            // back on its path.
            p.y += jumpPower * 4 * phase * (1 - phase);
            SetWorldPosition(*t, Snap(p, snapping));
        });
    return Targeted(tween, target);
}

TweenPtr Tweens::DOLookAt(Transform& target, Vector3 towards, float duration, Vector3 up) {
    Transform* t = &target;
    return Vector3Tween(
        target, duration, [t] { return t->localEulerAngles; }, [t](Vector3 v) { t->localEulerAngles = v; },
        [t, towards, up](Vector3 start) {
            // Measured once at the start, so the aim does not follow a target that moves during
            // the tween.
            Vector3 d = towards - GetWorldPosition(*t);
            float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
            float yaw = std::atan2(d.x, d.z) * 180 / kPi;
            // Negated so that a point above gives a negative pitch: equal rise and horizontal
            // distance give -45.
            float pitch = -std::atan2(d.y, horizontal) * 180 / kPi;
            float roll = up.y < 0 ? 180.0f : 0.0f;
            // A point at the object's own position has no direction, so the rotation stays as it
            // was.
            if (d.x == 0 && d.y == 0 && d.z == 0) return start;
            Vector3 end = Vector3{pitch, yaw, roll} - ParentEuler(*t);
            return Vector3{ShortestEnd(start.x, end.x), ShortestEnd(start.y, end.y), ShortestEnd(start.z, end.z)};
        });
}

TweenPtr Tweens::DOShakePosition(Transform& target, float duration, Vector3 strength, int vibrato, float randomness,
                                 bool snapping, bool fadeOut) {
    Transform* t = &target;
    auto start = std::make_shared<Vector3>();
    auto points = std::make_shared<std::vector<Vector3>>();
    // A vibrato of 10 over 0.5 seconds gives 5 segments. The minimum of 2 leaves at least one
    // displaced point between the two resting ends.
    int segments = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    auto tween = FunctionTween::Create(
        duration,
        [=] {
            *start = GetLocalPosition(*t);
            std::mt19937 random(std::random_device{}());
            std::uniform_real_distribution<float> spread(-randomness, randomness);
            float angle = std::uniform_real_distribution<float>(0, 360)(random);
            points->assign(1, Vector3{});
            for (int i = 1; i < segments; ++i) {
                // With five segments the strength falls from 0.8 at the first displaced point to
                // 0.2 at the fourth.
                float decay = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(segments) : 1;
                // Half a turn plus a random spread throws each point roughly opposite the one
                // before.
                angle += 180 + spread(random);
                float radians = angle * kPi / 180;
                float z = std::uniform_real_distribution<float>(-1, 1)(random);
                points->push_back({std::cos(radians) * strength.x * decay, std::sin(radians) * strength.y * decay,
                                   z * strength.z * decay});
            }
            // The closing zero offset brings the object back to its start.
            points->push_back(Vector3{});
        },
        [=](float, float linear) {
            float along = linear * static_cast<float>(points->size() - 1);
            // Five segments have six points, so a fraction of 0.5 gives 2.5, halfway between
            // points 2 and 3. At 1 the index is held at 4, which keeps index + 1 within the list
            // and blends fully to the last point.
            auto index = std::min(static_cast<std::size_t>(along), points->size() - 2);
            Vector3 offset = Lerp((*points)[index], (*points)[index + 1], along - static_cast<float>(index));
            SetLocalPosition(*t, Snap(*start + offset, snapping));
        });
    tween->SetEase(Ease::Linear);
    return Targeted(tween, target);
}

TweenPtr Tweens::DOColor(Graphic& target, Color endValue, float duration) {
    Graphic* g = &target;
    auto start = std::make_shared<Color>();
    auto tween = FunctionTween::Create(
        duration, [=] { *start = g->color(); },
        [=](float e, float) {
            g->setColor({Lerp(start->r, endValue.r, e), Lerp(start->g, endValue.g, e), Lerp(start->b, endValue.b, e),
                         Lerp(start->a, endValue.a, e)});
        });
    return Targeted(tween, target);
}

TweenPtr Tweens::DOFade(Graphic& target, float endAlpha, float duration) {
    Graphic* g = &target;
    auto start = std::make_shared<float>();
    auto tween = FunctionTween::Create(
        duration, [=] { *start = g->color().a; },
        [=](float e, float) {
            // The colour is read again on each step and only its alpha replaced, so red, green and
            // blue may change meanwhile. DOColor, by contrast, writes all four channels.
            Color c = g->color();
            c.a = Lerp(*start, endAlpha, e);
            g->setColor(c);
        });
    return Targeted(tween, target);
}

// Fades the group's single alpha value and leaves the colours of individual graphics alone.
TweenPtr Tweens::DOFade(CanvasGroup& target, float endAlpha, float duration) {
    CanvasGroup* group = &target;
    auto start = std::make_shared<float>();
    auto tween = FunctionTween::Create(
        duration, [=] { *start = group->alpha; }, [=](float e, float) { group->alpha = Lerp(*start, endAlpha, e); });
    return Targeted(tween, target);
}

}  // namespace quarnel::platform
