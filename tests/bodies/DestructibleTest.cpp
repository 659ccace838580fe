// Breakable props: only objects on the interaction layers break them, once; the pieces fly and
// vanish after three real seconds.
#include "bodies/Destructible.h"

#include "platform/fx/ParticleSystem.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/time/Time.h"

using namespace platform;
using namespace stompix;

namespace {

class Props : public testsupport::PhysicsTest {
protected:
    static constexpr int kInteraction = 11;

    void SetUp() override {
        World().SetGravity(Vec3(0));
        auto* go = GameObject::Create("Crate");
        go->transform().SetPosition({0, 0.5f, 0});
        auto* trigger = go->AddComponent<BoxCollider>();
        trigger->SetIsTrigger(true);
        prop = go->AddComponent<Destructible>();
        // The mask holds one bit per layer, so layer 11 becomes 1 shifted left by 11, or 2048.
        prop->SetInteractionLayer(LayerMask{1u << kInteraction});
        main = GameObject::Create("Intact", &go->transform());
        prop->SetMainObject(main);
        particle = GameObject::Create("Burst", &go->transform())->AddComponent<ParticleSystem>();
        prop->SetParticle(particle);
        // The left piece is added first, so Parts()[0] must fly towards -x and Parts()[1] towards
        // +x. Both stay hidden until the prop breaks.
        for (float x : {-0.2f, 0.2f}) {
            BoxCollider* piece = Box("Piece", {x, 0.5f, 0}, Vec3(0.2f), 1, true, &go->transform());
            piece->gameObject().SetActive(false);
            prop->AddPart(piece->GetComponent<Rigidbody>());
        }
        Step();
    }

    /// A dynamic ball on `layer` sent into the prop.
    void Throw(int layer) {
        SphereCollider* ball = Ball("Ball", {-2, 0.5f, 0}, 0.1f, 1);
        ball->gameObject().SetLayer(layer);
        ball->GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
        // Twenty steps of 0.02 seconds at speed 10 cover 4 units, which carries the ball from x =
        // -2 right through the prop at 0.
        Step(20);
        // Removes the ball so that it cannot touch the prop again during a later throw.
        GameObject::Destroy(&ball->gameObject());
        Step();
    }

    Destructible* prop = nullptr;
    GameObject* main = nullptr;
    ParticleSystem* particle = nullptr;
};

TEST_F(Props, BreakOnceForObjectsOnTheInteractionLayersOnly) {
    // Layer 5 is not in the mask, so the ball passes through the trigger and nothing breaks.
    Throw(5);
    EXPECT_TRUE(prop->IsActive());
    EXPECT_TRUE(main->ActiveSelf());

    Throw(kInteraction);
    EXPECT_FALSE(prop->IsActive());
    EXPECT_FALSE(main->ActiveSelf());
    EXPECT_TRUE(particle->IsPlaying());
    for (const auto& piece : prop->Parts()) {
        EXPECT_TRUE(piece->gameObject().ActiveSelf());
        EXPECT_FALSE(piece->IsKinematic());
    }

    // Silences the burst, so that particles playing again would betray a second break, whether by
    // contact or by a direct call.
    particle->Stop(true, true);
    Throw(kInteraction);
    prop->Destruct();
    EXPECT_FALSE(particle->IsPlaying());
}

TEST_F(Props, PiecesFlyOutwardsAndVanishAfterThreeRealSecondsWhateverTheTimeScale) {
    prop->Destruct();
    // The push shows up as velocity after a physics step.
    Step();
    EXPECT_LT(prop->Parts()[0]->Velocity().x, -1); // thrown outwards from the prop's centre
    EXPECT_GT(prop->Parts()[1]->Velocity().x, 1);
    Time::SetTimeScale(0.05f);
    // These 2.9 real seconds are just 0.145 game seconds. The next 0.2 pass the three-second limit
    // in real time, while a timer in game time would keep the pieces for far longer.
    engine.Advance(2.9f, 0.05f);
    EXPECT_TRUE(prop->Parts()[0]->gameObject().ActiveSelf());
    engine.Advance(0.2f, 0.05f);
    Time::SetTimeScale(1);
    for (const auto& piece : prop->Parts()) {
        EXPECT_FALSE(piece->gameObject().ActiveSelf());
    }
}

} // namespace
