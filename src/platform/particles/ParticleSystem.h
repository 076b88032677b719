#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

namespace quarnel::platform {

// A 2D particle emitter. After `startDelay` seconds of game time it emits
// `emissionRate` particles a second (plus `burstCount` at once) for
// `duration` seconds, again and again when `loop` is set. Each particle lives
// `startLifetime` seconds, moves at `velocity` plus `startSpeed` in a random
// direction within `spreadAngle` degrees of `velocity`'s heading, and blends
// from the start to the end colour and size over its life. Particles move in
// the emitter's space (they follow the object) and are drawn by the
// presenter as square quads of `size` pixels. The random series is fixed by
// `randomSeed`, so a replay looks the same.
class ParticleSystem final : public ComponentOf<ParticleSystem> {
public:
    static constexpr std::string_view kTypeName = "ParticleSystem";

    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age = 0;
        float lifetime = 1;
    };

    float startDelay = 0;
    float duration = 5;
    bool loop = false;
    float emissionRate = 10;
    int burstCount = 0;
    int maxParticles = 1000;
    float startLifetime = 1;
    float startSpeed = 0;
    float spreadAngle = 360;
    Vector2 velocity;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float startSize = 4;
    float endSize = 4;
    int randomSeed = 1;

    // Seconds since the system started playing (delay included).
    double time() const { return time_; }
    // Still emitting, or waiting for its delay.
    bool isEmitting() const;
    // Emitting or with live particles.
    bool isAlive() const { return isEmitting() || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Back to time 0 with no particles.
    void Restart();
    // Advances the simulation by `dt` seconds; Update calls it with the frame's delta.
    void Simulate(float dt);

    // A particle's colour and size for its age.
    Color ColorOf(const Particle& particle) const;
    float SizeOf(const Particle& particle) const;
    // Where the emitter's origin is in screen pixels: up through plain
    // transforms to the first UI rectangle, then that rectangle's map.
    Vector2 ScreenOrigin() const;

    void Update() override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    // Emitting time within the current cycle, or a negative value while delayed.
    double CycleTime() const { return time_ - startDelay; }
    template <class Self, class Visit>
    static void VisitFields(Self& self, Visit visit);
    void Emit(int count);
    float NextUnit();

    double time_ = 0;
    double emitted_ = 0;
    bool burstDone_ = false;
    std::uint32_t randomCount_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace quarnel::platform
