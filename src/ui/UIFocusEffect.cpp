/*
 * Narrows and reopens a circle by writing two properties of the image's material. Start fetches
 * the material and opens the circle, Play moves the centre at once and tweens the radius, and
 * Reset halts the tween and opens the circle again.
 */
#include "ui/UIFocusEffect.h"

#include "platform/core/Error.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace quarnel {
namespace {

constexpr const char* kRadius = "_Radius";
constexpr const char* kCenter = "_Center";

}  // namespace

void UIFocusEffect::Start() {
    const platform::Image* image = gameObject()->GetComponent<platform::Image>();
    focusMaterial = image ? image->material() : nullptr;
    if (focusMaterial) Open();
}

void UIFocusEffect::Open() {
    // The material is used unchecked here, so callers test focusMaterial first.
    focusMaterial->SetFloat(kRadius, maxRaduis);
    focusMaterial->SetVector(kCenter, {0, 0, 0, 0});
}

void UIFocusEffect::Play(platform::Vector3 pos, float hight) {
    if (!focusMaterial) throw platform::StateError("UIFocusEffect: the image on " + gameObject()->name() + " has no material");
    miniRaduis = hight;
    focusMaterial->SetVector(kCenter, {pos.x, pos.y, pos.z, 0});
    platform::MaterialPtr material = focusMaterial;
    // Two live tweens would both write the radius. The new one carries on from the radius the old
    // one had reached.
    if (narrowing_) narrowing_->Kill();
    narrowing_ = platform::Tweens::To([material] { return material->GetFloat(kRadius); },
                                      [material](float radius) { material->SetFloat(kRadius, radius); }, miniRaduis,
                                      kNarrowSeconds);
    narrowing_->SetTarget(this);
}

void UIFocusEffect::Reset() {
    // Paused before opening, or the tween's next step would overwrite maxRaduis.
    if (narrowing_) narrowing_->Pause();
    if (focusMaterial) Open();
}

void UIFocusEffect::ReadFields(const nlohmann::json& fields) {
    platform::ReadField(fields, "maxRaduis", maxRaduis);
    platform::ReadField(fields, "miniRaduis", miniRaduis);
}

void UIFocusEffect::WriteFields(nlohmann::json& fields) const {
    fields["maxRaduis"] = maxRaduis;
    fields["miniRaduis"] = miniRaduis;
}

}  // namespace quarnel
