/*
 * Chooses an animation number from the state flags, direction and trigger, and draws its frames
 * into a texture at a fixed pace. UpdateJMP builds the character and replaces picture, palette
 * copy and texture together; Update does the drawing and draws nothing until that has succeeded
 * once. The setters and triggers only change fields and set animationTime to 0, which makes the
 * next Update draw without waiting.
 */
#include "sprite/RoleController.h"

#include "platform/core/Error.h"
#include "platform/engine/Time.h"
#include "sprite/RolePicManager.h"

#include <array>

namespace quarnel::sprite {

void RoleController::Update() {
    const double now = platform::Time::time();
    if (now < animationTime) return;
    // Counted from now and not from the missed due time, so a long pause yields one frame and no
    // burst to catch up.
    animationTime = now + frameInterval;
    animationId = ChooseAnimation();
    if (!jmp) return;
    const int drawn = DrawnAnimation();
    mirrored = drawn != animationId;
    jmp->Draw(*texture, colorTable, drawn, animationFrame);
    ++animationFrame;
    // With four frames, 0 to 3 are drawn, then the count reaches 4 and starts over. The trigger
    // ends here too, so an action plays once and the next draw returns to the basic state.
    if (animationFrame >= jmp->GetAnimationFrameCount(drawn)) {
        animationTrigger = EAnimationTrigger::None;
        // A dead character asks past the end; the frame lookup keeps showing the last one.
        if (!isDead) animationFrame = 0;
    }
}

// Right-facing directions are usually stored only as their left-facing
// source; without frames of their own the source is drawn and shown flipped.
int RoleController::DrawnAnimation() const {
    if (jmp->GetAnimationFrameCount(animationId) > 0) return animationId;
    const int source = Jmp::GetAnimationMirrorId(animationId, false);
    // When the source has no frames either, the requested id is kept, and mirrored stays false.
    return jmp->GetAnimationFrameCount(source) > 0 ? source : animationId;
}

int RoleController::ChooseAnimation() const { return inBattle ? BattleAnimation() : PeaceAnimation(); }

int RoleController::BattleAnimation() const {
    // In battle the direction is a side, 0 or 1: a hit on side 1 gives 30 + 1 = 31. Death beats
    // jumping, and both beat a pending action.
    if (isDead) return 26 + direction;
    if (isJumping) return 32 + direction;
    switch (animationTrigger) {
    case EAnimationTrigger::Block: return 28 + direction;
    case EAnimationTrigger::Hit: return 30 + direction;
    case EAnimationTrigger::OneHandAttack: return 34 + direction;
    case EAnimationTrigger::TwoHandAttack: return 38 + direction;
    case EAnimationTrigger::MagicAttack: return 42 + direction;
    case EAnimationTrigger::RangeAttack: return 44 + direction;
    default: return 16 + direction;
    }
}

int RoleController::PeaceAnimation() const {
    // Sitting has one animation for two neighbouring directions: 4 and 5 both give 48. The order
    // of the tests sets the priority, so a greeting shows only while standing still.
    if (isSitting) return 46 + direction / 2;
    if (isRiding) return 18 + direction;
    if (isMoving) return direction;
    if (animationTrigger == EAnimationTrigger::Hello) return 50 + direction;
    return 8 + direction;
}

void RoleController::UpdateJMP() {
    const std::array<std::pair<ERolePart, std::uint16_t>, 7> layers = {{
        {ERolePart::Body, bodyId},
        {ERolePart::Hair, hairId},
        {ERolePart::Helm, helmId},
        {ERolePart::Wrist, wristId},
        {ERolePart::Boots, bootsId},
        {ERolePart::Clothes, clothesId},
        {ERolePart::Weapon, weaponId},
    }};
    std::vector<JmpPtr> loaded;
    // The body must stay first, as front() is tested for it below. Layers with id 0 enter the list
    // as null.
    for (const auto& [part, picId] : layers) loaded.push_back(RolePicManager::GetJMP(part, picId));
    if (!loaded.front()) return;
    JmpPtr composed = Jmp::Combine(loaded);
    if (!composed) return;
    // Replaced only after both checks, so a failed build leaves the old character with its
    // matching palette and texture.
    jmp = std::move(composed);
    // Tinting changes this copy; the palette inside jmp stays as the source for later tints.
    VasheColor::Copy(jmp->colorTable, colorTable);
    texture = std::make_shared<platform::Texture2D>(jmp->width, jmp->height,
                                                    static_cast<int>(platform::TextureFormat::RGB24), false);
    texture->setFilterMode(platform::FilterMode::Point);
}

void RoleController::ColorTint(EColorPart colorPart, int tintR, int tintG, int tintB) {
    if (!jmp) throw platform::StateError("no character has been built to tint");
    VasheColor::Tint(colorTable, jmp->colorTable, colorPart, tintR, tintG, tintB);
}

void RoleController::SetState(bool& flag, bool value) {
    // Setting the same value again must not throw the running animation back to its first frame.
    if (flag == value) return;
    flag = value;
    animationFrame = 0;
    animationTime = 0;
}

void RoleController::SetInBattle(bool value) { SetState(inBattle, value); }
void RoleController::SetIsDead(bool value) { SetState(isDead, value); }
void RoleController::SetIsRiding(bool value) { SetState(isRiding, value); }
void RoleController::SetIsMoving(bool value) { SetState(isMoving, value); }
void RoleController::SetIsSitting(bool value) { SetState(isSitting, value); }
void RoleController::SetIsJumping(bool value) { SetState(isJumping, value); }

void RoleController::SetDirection(std::int32_t value) {
    if (direction == value) return;
    direction = value;
    // The frame number is kept, so a walking character turns in mid-stride.
    animationTime = 0;
}

void RoleController::Trigger(EAnimationTrigger trigger) {
    animationTrigger = trigger;
    animationFrame = 0;
    animationTime = 0;
}

}  // namespace quarnel::sprite
