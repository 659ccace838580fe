/*
 * Prepares a repeatable world without gravity and assembles fighters in it as scene trees.
 * MakeFighter builds from the top down: a root with the controller, the body, the ragdoll root,
 * then whatever the caller's function hangs under it, usually through AddPart and AddVoxel, and
 * last a hand that strikes. It does not initialize the body, so a test first adds what the body
 * should collect and then calls Initialize itself. The Fighter it returns holds plain pointers
 * into the scene, good only while those objects live, and a share in the stats. HitFrom makes a
 * hit to pass to a body directly, without a collision.
 */
#pragma once
// Small bodies built by hand on a real physics world: a ragdoll root, parts with groups of
// riding voxels, and an attacker whose damage source strikes them.
#include "bodies/BodyBehaviour.h"
#include "bodies/BodyPartBehaviour.h"
#include "bodies/VoxelBehaviour.h"
#include "combat/DamageSource.h"
#include "combat/HitData.h"
#include "fighters/CharData.h"
#include "fighters/CharacterController.h"
#include "flow/TimeBehaviour.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Renderers.h"
#include "platform/time/Random.h"

#include <memory>
#include <vector>

namespace testsupport {

/// A fighter controller whose body and stats are set directly, standing in for an attacker.
class TestFighter : public stompix::CharacterController {
public:
    // Stores both straight in the inherited fields; the body pointer does not own the body, while
    // the stats are shared.
    void Set(stompix::BodyBehaviour* body, std::shared_ptr<stompix::CharData> data) {
        _body = body;
        _charData = std::move(data);
    }
};

class BodyTest : public PhysicsTest {
protected:
    void SetUp() override {
        // Velocities the tests measure then come from forces and hits alone.
        World().SetGravity(platform::Vec3(0));
        // A fixed seed makes the random choice of voxels the same on every run.
        platform::Random::InitState(7);
        time = platform::GameObject::Create("Time")->AddComponent<stompix::TimeBehaviour>();
    }

    /// A cube voxel riding on whatever rigid body is above `parent`.
    stompix::VoxelBehaviour* AddVoxel(platform::Transform& parent, const platform::Vec3& local) {
        auto* go = platform::GameObject::Create("Voxel", &parent);
        go->transform().SetLocalPosition(local);
        go->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<platform::BoxCollider>()->SetSize(platform::Vec3(0.1f));
        go->AddComponent<platform::CubeRenderer>()->SetSize(platform::Vec3(0.1f));
        return go->AddComponent<stompix::VoxelBehaviour>();
    }

    /// A part under `parent` with one group per entry of `groupSizes` (orders 0, 1, ...), a
    /// solid main object, and a damage source.
    stompix::BodyPartBehaviour* AddPart(platform::Transform& parent, stompix::BodyPart type,
                                        const std::vector<int>& groupSizes, const platform::Vec3& at = {}) {
        auto* go = platform::GameObject::Create("Part", &parent);
        go->transform().SetLocalPosition(at);
        auto* part = go->AddComponent<stompix::BodyPartBehaviour>();
        part->SetType(type);
        auto* main = platform::GameObject::Create("Solid", &go->transform());
        main->AddComponent<platform::CubeRenderer>();
        part->AddMainObject(main);
        for (size_t g = 0; g < groupSizes.size(); ++g) {
            auto* container = platform::GameObject::Create("Group", &go->transform());
            for (int i = 0; i < groupSizes[g]; ++i) {
                // Voxels 0.1 wide at a spacing of 0.1 touch face to face, and each group lies one
                // row higher: {20, 20} gives rows from x = 0 to 1.9 at y = 0 and y = 0.1.
                AddVoxel(container->transform(), {0.1f * float(i), 0.1f * float(g), 0});
            }
            part->AddVoxelGroup(&container->transform(), int(g));
            part->AddVoxelParent(container);
        }
        auto* fist = platform::GameObject::Create("Fist", &go->transform());
        fist->AddComponent<platform::BoxCollider>()->SetIsTrigger(true);
        // No owner is set here, unlike the hand in MakeFighter; a test that strikes with this fist
        // sets one itself.
        fist->AddComponent<stompix::DamageSource>();
        return part;
    }

    struct Fighter {
        TestFighter* controller = nullptr;
        stompix::BodyBehaviour* body = nullptr;
        platform::Rigidbody* ragdoll = nullptr;
        std::shared_ptr<stompix::CharData> stat;
        stompix::DamageSource* source = nullptr;
    };

    /// A body with a dynamic, weightless ragdoll root at `position`; `parts` builds its parts
    /// under the root.
    template <class BuildParts>
    Fighter MakeFighter(const platform::Vec3& position, int health, int power, BuildParts parts) {
        Fighter f;
        auto* root = platform::GameObject::Create("Fighter");
        f.controller = root->AddComponent<TestFighter>();
        auto* bodyObject = platform::GameObject::Create("Body", &root->transform());
        f.body = bodyObject->AddComponent<stompix::BodyBehaviour>();
        auto* ragdoll = platform::GameObject::Create("Hips", &bodyObject->transform());
        ragdoll->transform().SetPosition(position);
        f.ragdoll = ragdoll->AddComponent<platform::Rigidbody>();
        f.ragdoll->SetMass(50);
        ragdoll->AddComponent<platform::BoxCollider>()->SetSize(platform::Vec3(0.3f));
        f.body->SetRagDoll(f.ragdoll);
        f.body->SetBalanceForce(0);
        parts(ragdoll->transform());
        auto* fist = platform::GameObject::Create("Hand", &ragdoll->transform());
        fist->AddComponent<platform::SphereCollider>()->SetIsTrigger(true);
        f.source = fist->AddComponent<stompix::DamageSource>();
        // With the default strength of 25 and a creative factor of 1, a hit from this source costs
        // 25 x 2 = 50 health.
        f.source->SetPower(2.0f);
        f.source->SetOwner(f.controller);
        f.stat = std::make_shared<stompix::CharData>("F", nullptr, health, power, 25);
        f.controller->Set(f.body, f.stat);
        return f;
    }

    // Adds no parts and so no voxels, which is enough for a fighter that only attacks.
    Fighter MakeFighter(const platform::Vec3& position, int health = 100, int power = 25) {
        return MakeFighter(position, health, power, [](platform::Transform&) {});
    }

    stompix::HitData HitFrom(const Fighter& attacker, stompix::VoxelBehaviour* voxel = nullptr) {
        // The direction is fixed at +x wherever the attacker stands, and a null voxel means the
        // hit names none.
        return stompix::HitData(attacker.source, voxel, platform::Vec3(1, 0, 0));
    }

    stompix::TimeBehaviour* time = nullptr;
};

} // namespace testsupport
