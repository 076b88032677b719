#pragma once

#include "platform/render/Texture2D.h"
#include "sprite/EAnimationTrigger.h"
#include "sprite/Jmp.h"
#include "sprite/VasheColor.h"

#include <cstdint>
#include <vector>

namespace quarnel::sprite {

// Animates one composed character without an atlas: every 0.2 s the frame
// of the animation its state calls for is drawn into an RGB 8-8-8 texture
// with a tintable copy of the palette. Main thread only.
class RoleController {
public:
    static constexpr double frameInterval = 0.2;

    // Draws the next frame when it is due.
    void Update();
    // The animation the state, the direction and the pending trigger call for.
    int ChooseAnimation() const;
    // Reloads the layers from the role pictures; without a body nothing changes.
    void UpdateJMP();
    // Tints one palette region from the untinted palette. Throws StateError before any character was built.
    void ColorTint(EColorPart colorPart, int tintR, int tintG, int tintB);

    void SetInBattle(bool value);
    void SetIsDead(bool value);
    void SetIsRiding(bool value);
    void SetIsMoving(bool value);
    void SetIsSitting(bool value);
    void SetIsJumping(bool value);
    void SetDirection(std::int32_t value);

    void Hello() { Trigger(EAnimationTrigger::Hello); }
    void Block() { Trigger(EAnimationTrigger::Block); }
    void Hit() { Trigger(EAnimationTrigger::Hit); }
    void OneHandAttack() { Trigger(EAnimationTrigger::OneHandAttack); }
    void TwoHandAttack() { Trigger(EAnimationTrigger::TwoHandAttack); }
    void MagicAttack() { Trigger(EAnimationTrigger::MagicAttack); }
    void RangeAttack() { Trigger(EAnimationTrigger::RangeAttack); }

    JmpPtr jmp;
    std::vector<VasheColor> colorTable = std::vector<VasheColor>(VasheColor::COLOR_TABLE_SIZE);
    platform::Texture2DPtr texture;
    std::int32_t animationId = 0;
    std::int32_t animationFrame = 0;
    double animationTime = 0;
    std::uint16_t npcId = 0;
    std::uint16_t bodyId = 0;
    std::uint16_t hairId = 0;
    std::uint16_t clothesId = 0;
    std::uint16_t helmId = 0;
    std::uint16_t wristId = 0;
    std::uint16_t bootsId = 0;
    std::uint16_t weaponId = 0;
    std::int32_t direction = 0;
    EAnimationTrigger animationTrigger = EAnimationTrigger::None;
    bool inBattle = false;
    bool isDead = false;
    bool isJumping = false;
    bool isRiding = false;
    bool isMoving = false;
    bool isSitting = false;
    // The last frame drawn is the left-facing source's: show the texture flipped.
    bool mirrored = false;

private:
    int DrawnAnimation() const;
    // Stores a changed state flag and restarts the animation at once.
    void SetState(bool& flag, bool value);
    void Trigger(EAnimationTrigger trigger);
    int BattleAnimation() const;
    int PeaceAnimation() const;
};

}  // namespace quarnel::sprite
