// Trigger and collision callbacks, ignored pairs and the layer matrix.
#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"

#include <string>
#include <vector>

using namespace platform;
using testsupport::PhysicsTest;

namespace {

// Records every physics callback its object receives.
struct Recorder : Component {
    std::vector<std::string> log;
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& other) override {
        log.push_back("trigger enter " + other.gameObject().name());
    }
    void OnTriggerExit(Collider& other) override {
        log.push_back("trigger exit " + other.gameObject().name());
    }
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("collision enter " + c.collider->gameObject().name());
        collisions.push_back(c);
    }
    void OnCollisionExit(const Collision& c) override {
        log.push_back("collision exit " + c.collider->gameObject().name());
    }
};

using Log = std::vector<std::string>;

TEST_F(PhysicsTest, TriggerReportsOneEnterPerEntryAndOneExitPerExit) {
    World().SetGravity(Vec3(0));
    auto* trigger = Box("Zone", {0, 0, 0}, Vec3(2), 0);
    trigger->SetIsTrigger(true);
    auto* zone = trigger->gameObject().AddComponent<Recorder>();
    auto* ball = Ball("Ball", {-2, 0, 0}, 0.25f, 1);
    auto* ballLog = ball->gameObject().AddComponent<Recorder>();
    ball->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0}); // crosses the 2 m zone in about 0.5 s
    Step(10);
    EXPECT_EQ(zone->log, (Log{"trigger enter Ball"}));
    EXPECT_EQ(ballLog->log, (Log{"trigger enter Zone"}));
    Step(40);
    EXPECT_EQ(zone->log, (Log{"trigger enter Ball", "trigger exit Ball"}));
    // Back through: a second entry.
    ball->GetComponent<Rigidbody>()->SetVelocity({-5, 0, 0});
    Step(50);
    EXPECT_EQ(zone->log,
              (Log{"trigger enter Ball", "trigger exit Ball", "trigger enter Ball", "trigger exit Ball"}));
    // The ball never collided with the trigger.
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->Velocity().x, -5, 1e-4f);
}

// A trigger meets a collider when the shapes come within the contact offset (1 cm), not when
// only their bounds overlap: near a box's edge a ball or capsule whose bounds reach into the box
// is reported only once it touches.
TEST_F(PhysicsTest, TriggersMeetShapesNotTheirBounds) {
    World().SetGravity(Vec3(0));
    struct Case {
        const char* name;
        bool capsule;
        float radius;
        float offset; // along the diagonal from the block's edge at (0.5, 0.5)
        bool touches;
    };
    const Case cases[] = {
        {"ball apart", false, 0.5f, 0.40f, false},            // 0.066 m from the edge
        {"ball within the offset", false, 0.5f, 0.36f, true}, // 0.009 m
        {"ball inside", false, 0.5f, -0.3f, true},
        {"capsule apart", true, 0.4f, 0.35f, false},   // 0.095 m
        {"capsule touching", true, 0.4f, 0.27f, true}, // overlapping by 0.018 m
    };
    float x = 0;
    for (const Case& c : cases) {
        x += 10;
        Box("Block", {x, 0, 0}, Vec3(1), 0, true);
        auto* go = GameObject::Create(c.name);
        go->transform().SetPosition({x + 0.5f + c.offset, 0.5f + c.offset, 0});
        Collider* trigger = nullptr;
        if (c.capsule) {
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->SetRadius(c.radius);
            capsule->SetHeight(2);
            capsule->SetDirection(2);
            trigger = capsule;
        } else {
            auto* ball = go->AddComponent<SphereCollider>();
            ball->SetRadius(c.radius);
            trigger = ball;
        }
        trigger->SetIsTrigger(true);
        auto* log = go->AddComponent<Recorder>();
        Step();
        EXPECT_EQ(log->log, c.touches ? Log{"trigger enter Block"} : Log{}) << c.name;
    }
}

TEST_F(PhysicsTest, TriggerNeedsARigidBodyOnOneSide) {
    auto* trigger = Box("Zone", {0, 0, 0}, Vec3(2), 0);
    trigger->SetIsTrigger(true);
    auto* zone = trigger->gameObject().AddComponent<Recorder>();
    Box("Wall", {0.5f, 0, 0}, Vec3(1), 0);            // static: never reported
    Box("Mover", {-0.5f, 0, 0}, Vec3(0.5f), 0, true); // kinematic: reported
    Step(3);
    EXPECT_EQ(zone->log, (Log{"trigger enter Mover"}));
}

TEST_F(PhysicsTest, CollisionCallbacksReachBothSidesAndTheBodyObjectOnce) {
    Ground();
    auto* groundLog = GameObject::Find("Ground")->AddComponent<Recorder>();
    // A body whose collider sits on a child object.
    auto* body = GameObject::Create("Crate");
    body->transform().SetPosition({0, 1, 0});
    body->AddComponent<Rigidbody>();
    auto* bodyLog = body->AddComponent<Recorder>();
    auto* part = GameObject::Create("CratePart", &body->transform());
    part->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f));
    auto* partLog = part->AddComponent<Recorder>();
    Step(60);
    EXPECT_EQ(groundLog->log, (Log{"collision enter CratePart"}));
    EXPECT_EQ(partLog->log, (Log{"collision enter Ground"}));
    EXPECT_EQ(bodyLog->log, (Log{"collision enter Ground"}));
    ASSERT_EQ(partLog->collisions.size(), 1u);
    const Collision& c = partLog->collisions[0];
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.gameObject->name(), "Ground");
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-3f); // from the ground towards the crate
    EXPECT_NEAR(c.contacts[0].point.y, 0, 0.1f);
    EXPECT_LT(c.relativeVelocity.y, -2.0f); // it hit the ground falling (velocity before the step)
    EXPECT_GT(c.impulse.y, 0.0f);
    // Lifted off: one exit each.
    body->GetComponent<Rigidbody>()->SetPosition({0, 5, 0});
    Step();
    EXPECT_EQ(groundLog->log, (Log{"collision enter CratePart", "collision exit CratePart"}));
    EXPECT_EQ(partLog->log.back(), "collision exit Ground");
}

// Destroys its own object and the other one when something enters.
struct Destroyer : Component {
    int calls = 0;
    void OnTriggerEnter(Collider& other) override {
        ++calls;
        GameObject::Destroy(&other.gameObject());
        GameObject::Destroy(&gameObject());
    }
};

TEST_F(PhysicsTest, HandlersMayDestroyObjectsDuringDispatch) {
    auto* trigger = Box("Zone", {0, 0, 0}, Vec3(4), 0);
    trigger->SetIsTrigger(true);
    auto* d = trigger->gameObject().AddComponent<Destroyer>();
    Ref<Destroyer> ref(d);
    std::vector<Ref<GameObject>> balls;
    for (int i = 0; i < 3; ++i) {
        balls.emplace_back(
            &Ball("Ball" + std::to_string(i), {float(i) * 0.5f - 0.5f, 0, 0}, 0.2f, 1)->gameObject());
    }
    Step();
    EXPECT_FALSE(ref);
    for (auto& b : balls) {
        EXPECT_FALSE(b);
    }
    Step(5); // nothing dangling is stepped or dispatched
}

TEST_F(PhysicsTest, IgnoredPairsNeverCollideOrTrigger) {
    Ground();
    auto* lower = Box("Lower", {0, 0.5f, 0}, Vec3(1), 1);
    auto* upper = Box("Upper", {0, 1.6f, 0}, Vec3(1), 1);
    auto* log = upper->gameObject().AddComponent<Recorder>();
    auto* zone = Box("Zone", {0, 3, 0}, Vec3(1), 0);
    zone->SetIsTrigger(true);
    Physics::IgnoreCollision(*lower, *upper);
    Physics::IgnoreCollision(*zone, *upper);
    EXPECT_TRUE(Physics::GetIgnoreCollision(*upper, *lower));
    upper->GetComponent<Rigidbody>()->SetVelocity({0, 3, 0});
    Step(100);
    // It went through the zone and then through the lower box down to the ground.
    EXPECT_NEAR(upper->transform().Position().y, 0.5f, 0.02f);
    EXPECT_EQ(log->log, (Log{"collision enter Ground"}));
}

TEST_F(PhysicsTest, UnignoringAPairTakesEffectWhileTheyOverlap) {
    Ground();
    auto* a = Box("A", {0, 0.5f, 0}, Vec3(1), 1);
    auto* b = Box("B", {0.6f, 0.5f, 0}, Vec3(1), 1);
    Physics::IgnoreCollision(*a, *b);
    Step(20);
    EXPECT_NEAR(b->transform().Position().x - a->transform().Position().x, 0.6f, 0.01f);
    Physics::IgnoreCollision(*a, *b, false);
    Step(50);
    EXPECT_GT(b->transform().Position().x - a->transform().Position().x, 0.95f);
}

TEST_F(PhysicsTest, IgnoringAGroupMakesEveryPairInsideItPass) {
    Ground();
    std::vector<Collider*> stack;
    for (int i = 0; i < 4; ++i) {
        stack.push_back(Box("Box" + std::to_string(i), {0, 0.5f + float(i) * 1.1f, 0}, Vec3(1), 1));
    }
    Physics::IgnoreCollisionsAmong(stack);
    EXPECT_TRUE(Physics::GetIgnoreCollision(*stack[0], *stack[3]));
    // One pair taken back out of the group collides again.
    Physics::IgnoreCollision(*stack[0], *stack[1], false);
    Step(100);
    EXPECT_NEAR(stack[0]->transform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(stack[1]->transform().Position().y, 1.5f, 0.05f); // rests on box 0
    EXPECT_NEAR(stack[2]->transform().Position().y, 0.5f, 0.02f); // fell through to the ground
    EXPECT_NEAR(stack[3]->transform().Position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhichLayersMeet) {
    Ground();
    Physics::IgnoreLayerCollision(8, 0);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 8));
    auto* ghost = Box("Ghost", {0, 2, 0}, Vec3(1), 1);
    ghost->gameObject().SetLayer(8);
    auto* solid = Box("Solid", {3, 2, 0}, Vec3(1), 1);
    Step(60);
    EXPECT_LT(ghost->transform().Position().y, -1.0f); // fell through the ground (layer 0)
    EXPECT_NEAR(solid->transform().Position().y, 0.5f, 0.02f);
    // Moving the solid box to layer 8 at run time lets it fall too.
    solid->gameObject().SetLayer(8);
    Step(30);
    EXPECT_LT(solid->transform().Position().y, 0.0f);
}

} // namespace
