#pragma once
// A booted engine with helpers to build physics scenes; one physics step per Step() frame.
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace testsupport {

class PhysicsTest : public EngineTest {
protected:
    static constexpr float kDt = 0.02f;

    platform::PhysicsWorld& World() { return platform::PhysicsWorld::Current(); }

    /// One frame of one fixed step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            engine.Step(platform::Time::FixedDeltaTime());
        }
    }

    /// A box; with mass > 0 a dynamic rigid body, mass 0 and kinematic a kinematic one, mass 0
    /// without it a static collider.
    platform::BoxCollider* Box(const std::string& name, const platform::Vec3& pos, const platform::Vec3& size,
                               float mass, bool kinematic = false, platform::Transform* parent = nullptr) {
        auto* go = platform::GameObject::Create(name, parent);
        go->transform().SetPosition(pos);
        if (mass > 0 || kinematic) {
            auto* rb = go->AddComponent<platform::Rigidbody>();
            rb->SetMass(mass > 0 ? mass : 1);
            rb->SetIsKinematic(kinematic);
        }
        auto* box = go->AddComponent<platform::BoxCollider>();
        box->SetSize(size);
        return box;
    }

    platform::SphereCollider* Ball(const std::string& name, const platform::Vec3& pos, float radius,
                                   float mass) {
        auto* go = platform::GameObject::Create(name);
        go->transform().SetPosition(pos);
        if (mass > 0) {
            go->AddComponent<platform::Rigidbody>()->SetMass(mass);
        }
        auto* s = go->AddComponent<platform::SphereCollider>();
        s->SetRadius(radius);
        return s;
    }

    /// A static floor whose top is at y = 0.
    platform::BoxCollider* Ground(float halfSize = 50) {
        return Box("Ground", {0, -0.5f, 0}, {2 * halfSize, 1, 2 * halfSize}, 0);
    }
};

} // namespace testsupport
