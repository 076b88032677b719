/*
 * Runs a particle emitter on the frame clock and carries its settings to and from JSON. Update
 * passes the frame's delta to Simulate, which ages and moves the live particles, removes the
 * expired ones and then works out how many new ones Emit should add. Colour and size are not
 * stored but computed from a particle's age when asked for. The random series depends on the seed
 * and a draw counter, so the same steps after Restart give the same particles.
 */
#include "platform/particles/ParticleSystem.h"

#include "platform/engine/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/scene/Transform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

namespace quarnel::platform {
namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// A lifetime of zero or less counts as fully aged, which avoids the division by zero.
float LifeFraction(const ParticleSystem::Particle& p) {
    return p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
}

}  // namespace

bool ParticleSystem::isEmitting() const { return loop || CycleTime() < duration; }

void ParticleSystem::Restart() {
    time_ = 0;
    emitted_ = 0;
    burstDone_ = false;
    // Without this reset a replay would continue the random series instead of repeating it.
    randomCount_ = 0;
    particles_.clear();
}

// A counter through a 32-bit mixing function: evenly spread from the first
// value on, and the same on every platform.
float ParticleSystem::NextUnit() {
    std::uint32_t z = static_cast<std::uint32_t>(randomSeed) * 0x9E3779B9u + ++randomCount_ * 0x85EBCA6Bu;
    z = (z ^ (z >> 16)) * 0x7FEB352Du;
    z = (z ^ (z >> 15)) * 0x846CA68Bu;
    z ^= z >> 16;
    // The top 24 bits fit a float exactly, so the result stays in [0, 1) and never rounds up to 1.
    return static_cast<float>(z >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count) {
    // With no velocity the heading is straight up. A heading of 90 and a spread of 60 give
    // directions from 60 up to 120 degrees.
    const float heading = velocity == Vector2{} ? 90.0f : std::atan2(velocity.y, velocity.x) * 180 / std::numbers::pi_v<float>;
    // Particles beyond the cap are dropped, not postponed, and draw no random number.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        const float degrees = heading + (NextUnit() - 0.5f) * spreadAngle;
        const float radians = degrees * std::numbers::pi_v<float> / 180;
        const Vector2 direction{std::cos(radians), std::sin(radians)};
        particles_.push_back({{}, velocity + direction * startSpeed, 0, startLifetime});
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    const double before = CycleTime();
    time_ += dt;
    const double after = CycleTime();
    const double end = loop ? after : std::min(after, static_cast<double>(duration));
    // Limits the step to the part that lies in emitting time. With a delay of 1, a step from 0.75
    // to 1.25 gives before -0.25 and after 0.25, so 0.25 seconds count.
    const double begin = std::max(before, 0.0);
    if (end < 0 || begin > end || (!loop && begin >= duration)) return;
    if (!burstDone_) {
        burstDone_ = true;
        Emit(burstCount);
    }
    // The fraction is carried to the next step, or low rates would never emit: 0.25 seconds at
    // rate 10 add 2.5, so two particles start now and 0.5 stays.
    emitted_ += emissionRate * (end - begin);
    const int whole = static_cast<int>(std::floor(emitted_));
    emitted_ -= whole;
    Emit(whole);
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
    const float t = LifeFraction(particle);
    return {Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t), Lerp(startColor.b, endColor.b, t),
            Lerp(startColor.a, endColor.a, t)};
}

float ParticleSystem::SizeOf(const Particle& particle) const { return Lerp(startSize, endSize, LifeFraction(particle)); }

Vector2 ParticleSystem::ScreenOrigin() const {
    Affine2D toCurrent;
    for (const GameObject* object = gameObject(); object; object = object->parent()) {
        const Transform& t = object->transform();
        if (const auto* rect = dynamic_cast<const RectTransform*>(&t)) return (rect->LocalToWorldMatrix() * toCurrent).Apply({});
        // The parent's map goes on the left, so it applies last: an emitter at (3, 0) under a
        // parent scaled by 2 at (10, 5) lands at (16, 5).
        toCurrent = Affine2D{t.localScale.x, 0, 0, t.localScale.y, t.localPosition.x, t.localPosition.y} * toCurrent;
    }
    return toCurrent.Apply({});
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

// One list of the scene-file fields serves both directions.
template <class Self, class Visit>
void ParticleSystem::VisitFields(Self& self, Visit visit) {
    visit("startDelay", self.startDelay);
    visit("duration", self.duration);
    visit("loop", self.loop);
    visit("emissionRate", self.emissionRate);
    visit("burstCount", self.burstCount);
    visit("maxParticles", self.maxParticles);
    visit("startLifetime", self.startLifetime);
    visit("startSpeed", self.startSpeed);
    visit("spreadAngle", self.spreadAngle);
    visit("velocity", self.velocity);
    visit("startColor", self.startColor);
    visit("endColor", self.endColor);
    visit("startSize", self.startSize);
    visit("endSize", self.endSize);
    visit("randomSeed", self.randomSeed);
}

void ParticleSystem::ReadFields(const nlohmann::json& fields) {
    VisitFields(*this, [&fields](const char* key, auto& value) { ReadField(fields, key, value); });
}

void ParticleSystem::WriteFields(nlohmann::json& fields) const {
    VisitFields(*this, [&fields](const char* key, const auto& value) {
        // Numbers and flags go into JSON directly; vectors and colours need ToJson.
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>) {
            fields[key] = value;
        } else {
            fields[key] = ToJson(value);
        }
    });
}

}  // namespace quarnel::platform
