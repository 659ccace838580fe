// Same inputs give the same simulation, bit for bit.
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Random.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace platform;

namespace {

// Builds a pile of boxes and balls, a jointed chain and a carrier with riding pieces, throws
// things around with random forces and records every pose each step.
std::vector<float> Simulate(uint64_t seed) {
    // Each call builds its own engine and scene, so two calls in one process can be compared as
    // independent runs.
    Engine engine;
    engine.Scenes().Register("Empty", [](Scene&) {});
    engine.Boot("Empty");
    // The seed has to be set before the first draw. Placement, masses and later kicks all use this
    // one sequence, so adding or moving a draw changes everything after it.
    Random::InitState(seed);
    auto* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 60; ++i) {
        auto* go = GameObject::Create("Piece");
        // Elements of a braced list are evaluated left to right, so x, y and z are drawn in that
        // order.
        go->transform().SetPosition(
            {Random::Range(-2.0f, 2.0f), Random::Range(0.5f, 6.0f), Random::Range(-2.0f, 2.0f)});
        go->transform().SetRotation(math::Euler(Random::Range(0.0f, 90.0f), Random::Range(0.0f, 90.0f), 0));
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(Random::Range(0.5f, 3.0f));
        // Every third piece is a ball, which gives 20 balls and 40 boxes.
        if (i % 3 == 0) {
            go->AddComponent<SphereCollider>()->SetRadius(0.2f);
        } else {
            go->AddComponent<BoxCollider>()->SetSize(Vec3(0.3f, 0.2f, 0.4f));
        }
        bodies.push_back(rb);
    }
    Rigidbody* previous = nullptr;
    for (int i = 0; i < 5; ++i) {
        auto* link = GameObject::Create("Link");
        // Centres sit at y = 4, 3.5, 3, 2.5 and 2. With a box height of 0.5 the links meet end to
        // end.
        link->transform().SetPosition({5, 4 - 0.5f * float(i), 0});
        auto* rb = link->AddComponent<Rigidbody>();
        // Only the first link is kinematic, so the chain hangs from it instead of falling.
        rb->SetIsKinematic(i == 0);
        link->AddComponent<BoxCollider>()->SetSize({0.1f, 0.5f, 0.1f});
        if (previous) {
            auto* j = link->AddComponent<ConfigurableJoint>();
            j->SetConnectedBody(previous);
            // The anchor is the top of this link, which coincides with the bottom of the previous
            // one.
            j->SetAnchor({0, 0.25f, 0});
            j->SetXMotion(ConfigurableJointMotion::Locked);
            j->SetYMotion(ConfigurableJointMotion::Locked);
            j->SetZMotion(ConfigurableJointMotion::Locked);
            j->SetSlerpDrive({50, 2});
            j->SetRotationDriveMode(RotationDriveMode::Slerp);
            j->SetTargetRotation(math::Euler(20, 0, 10));
        }
        bodies.push_back(rb);
        previous = rb;
    }
    auto* carrier = GameObject::Create("Carrier");
    carrier->transform().SetPosition({-4, 1, 0});
    auto* crb = carrier->AddComponent<Rigidbody>();
    crb->SetMass(20);
    carrier->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f));
    std::vector<Collider*> own{carrier->GetComponent<Collider>()};
    for (int i = 0; i < 30; ++i) {
        auto* v = GameObject::Create("Voxel", &carrier->transform());
        // Lays the voxels out as 6 rows in y by 5 columns in z, against the carrier's +x face
        // (0.25 + 0.05 = 0.3). For i = 8, y is 2 * 0.1 - 0.25 = -0.05 and z is 1 * 0.1 - 0.2 =
        // -0.1.
        v->transform().SetLocalPosition({0.3f, float(i % 6) * 0.1f - 0.25f, float(i / 6) * 0.1f - 0.2f});
        v->AddComponent<Rigidbody>()->SetIsKinematic(true);
        auto* box = v->AddComponent<BoxCollider>();
        box->SetSize(Vec3(0.1f));
        own.push_back(box);
    }
    // The list holds the carrier's collider and its 30 voxels. They touch one another by
    // construction, so contacts among them are switched off.
    Physics::IgnoreCollisionsAmong(own);
    bodies.push_back(crb);

    std::vector<float> trace;
    for (int step = 0; step < 240; ++step) {
        // Twelve kicks in all, at steps 0, 20 and so on up to 220.
        if (step % 20 == 0) {
            Rigidbody* rb = bodies[size_t(Random::Index(bodies.size()))];
            rb->AddForce({Random::Range(-5.0f, 5.0f), Random::Range(0.0f, 8.0f), Random::Range(-5.0f, 5.0f)},
                         ForceMode::VelocityChange);
        }
        if (step == 120) {
            // Knock a piece off mid-run.
            auto* piece = carrier->transform().GetChild(3);
            piece->SetParent(nullptr);
            piece->gameObject().GetComponent<Rigidbody>()->SetIsKinematic(false);
        }
        engine.Step(0.02f);
        for (Rigidbody* rb : bodies) {
            const Vec3 p = rb->transform().Position();
            const Quat q = rb->transform().Rotation();
            // Seven floats for each of 66 bodies over 240 steps, 110880 in total. The voxels are
            // not traced themselves.
            trace.insert(trace.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
    }
    return trace;
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameSimulation) {
    const std::vector<float> a = Simulate(7);
    const std::vector<float> b = Simulate(7);
    // Must stop the test on a mismatch, because memcmp below reads a.size() floats from both
    // buffers.
    ASSERT_EQ(a.size(), b.size());
    // Compares bits rather than values, so even 0.0 against -0.0 would count as a difference.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // And the run is not trivially still: another seed gives another one.
    const std::vector<float> c = Simulate(8);
    // The body and step counts do not depend on the seed, so this trace has the same length as the
    // first.
    EXPECT_NE(std::memcmp(a.data(), c.data(), a.size() * sizeof(float)), 0);
}

} // namespace
