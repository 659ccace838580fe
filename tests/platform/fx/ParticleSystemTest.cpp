/*
 * Checks how particle effects start, run and end as the test engine steps time in small frames.
 * Playing an effect and having live particles are separate: an effect counts as alive until its
 * last particle is gone.
 */
#include "platform/fx/ParticleSystem.h"

#include "support/EngineFixture.h"

using namespace platform;

namespace {

class Particles : public testsupport::EngineTest {
protected:
    ParticleSystem* Make(const char* name, Transform* parent = nullptr, ParticleSettings s = {}) {
        return GameObject::Create(name, parent)->AddComponent<ParticleSystem>(std::move(s));
    }
};

} // namespace

TEST_F(Particles, ABurstLivesItsLifetimeThenTheEffectIsDone) {
    ParticleSettings s;
    s.bursts = {{0, 12}};
    s.lifetimeMin = s.lifetimeMax = 0.5f;
    s.duration = 0.2f;
    ParticleSystem* fx = Make("hit", nullptr, s);
    EXPECT_FALSE(fx->IsAlive());
    fx->Play();
    engine.Frame(0.01f);
    EXPECT_EQ(fx->ParticleCount(), 12);
    std::vector<ParticleDraw> drawn;
    fx->CollectParticles(drawn);
    EXPECT_EQ(drawn.size(), 12u);
    // About 0.31 s have passed: beyond the 0.2 s cycle but within the 0.5 s lifetime. The next 0.3
    // s outlast the particles.
    engine.Advance(0.3f, 0.01f);
    EXPECT_FALSE(fx->IsPlaying()) << "one cycle of 0.2 s";
    EXPECT_TRUE(fx->IsAlive()) << "particles still live";
    engine.Advance(0.3f, 0.01f);
    EXPECT_EQ(fx->ParticleCount(), 0);
    EXPECT_FALSE(fx->IsAlive());
}

TEST_F(Particles, PlayStopAndClearReachChildEffects) {
    ParticleSystem* parent = Make("confetti");
    ParticleSystem* child = Make("sparks", &parent->transform());
    child->gameObject().SetActive(false);
    parent->Play();
    EXPECT_TRUE(child->IsPlaying()) << "inactive children are played too";
    // The child was already set playing while inactive, so it emits on the next frame without
    // another Play.
    child->gameObject().SetActive(true);
    engine.Frame(0.01f);
    EXPECT_GT(child->ParticleCount(), 0);
    // The flags include the children and clear live particles at once.
    parent->Stop(true, true);
    EXPECT_EQ(child->ParticleCount(), 0);
    EXPECT_FALSE(parent->IsAlive());
    parent->Play(false);
    EXPECT_FALSE(child->IsPlaying());
}

TEST_F(Particles, LoopingEffectsBurstEveryCycleAndRespectTheCap) {
    ParticleSettings s;
    s.looping = true;
    s.duration = 0.1f;
    s.bursts = {{0, 30}};
    s.lifetimeMin = s.lifetimeMax = 10;
    s.maxParticles = 50;
    ParticleSystem* fx = Make("fountain", nullptr, s);
    fx->Play();
    engine.Frame(0.01f);
    EXPECT_EQ(fx->ParticleCount(), 30);
    // The second cycle would bring 60 particles, as none of the first 30 die within their 10 s,
    // but only 20 more fit.
    engine.Advance(0.1f, 0.01f);
    EXPECT_EQ(fx->ParticleCount(), 50) << "the second burst stops at the cap";
}

TEST_F(Particles, UnscaledEffectsIgnoreTheTimeScale) {
    ParticleSettings s;
    s.unscaledTime = true;
    s.lifetimeMin = s.lifetimeMax = 0.2f;
    ParticleSystem* fx = Make("ui", nullptr, s);
    // With game time standing still, only real time can use up the 0.2 s lifetime.
    Time::SetTimeScale(0);
    fx->Play();
    engine.Advance(0.3f, 0.01f);
    EXPECT_EQ(fx->ParticleCount(), 0) << "particles died on real time";
}
