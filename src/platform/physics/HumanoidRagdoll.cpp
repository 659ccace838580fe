/*
 * Builds a jointed humanoid from a fixed bone table, scaled to the requested height and mass. One
 * pass over the table creates two matching transform hierarchies, a second gives the physical one
 * its bodies, colliders and joints, and an optional Puppet then pairs each body with its animated
 * counterpart. The steps are tied together by table index: parents stand before their children and
 * the entries without a shape come last, so one index finds the same bone in the table, the bodies
 * and the animated transforms. The lookups by name rest on that same order.
 */
#include "platform/physics/HumanoidRagdoll.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Puppet.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/GameObject.h"

namespace platform {

namespace {

// None marks an entry that gets a transform in the animated skeleton but no body, collider or
// joint.
enum class Shape { Box, Sphere, Capsule, None };

// One bone of the 1.77 m, 62 kg figure: joint position at rest (relative to the feet), shape,
// mass and joint: the twist axis and its limits, then the two swing limits (degrees).
struct BoneSpec {
    const char* name;
    // Has to be smaller than the entry's own index, because Build looks the parent up among the
    // objects already created.
    int parent; // index into the table, -1 for the hips
    // Measured from the figure's origin, not from the parent; Build subtracts the parent's
    // position.
    Vec3 position;
    Shape shape;
    // Offset of the collider from the joint position, which is also the bone's origin.
    Vec3 center;
    Vec3 size; // box: edges; sphere: x = radius; capsule: x = radius, y = height
    float mass;
    Vec3 twistAxis;
    Vec3 secondaryAxis;
    float lowTwist, highTwist, swingY, swingZ;
};

// clang-format off
const BoneSpec kBones[] = {
    {"Hips", -1, {0, 0.97f, 0}, Shape::Box, {0, -0.02f, 0}, {0.30f, 0.20f, 0.20f}, 10, {0, 1, 0}, {0, 0, 1}, 0, 0, 0, 0},
    {"Spine", 0, {0, 1.10f, 0}, Shape::Box, {0, 0.19f, 0}, {0.34f, 0.36f, 0.22f}, 17, {0, 1, 0}, {0, 0, 1}, -20, 20, 20, 30},
    {"Head", 1, {0, 1.50f, 0}, Shape::Sphere, {0, 0.15f, 0}, {0.11f, 0, 0}, 5.5f, {0, 1, 0}, {0, 0, 1}, -40, 40, 30, 30},
    {"LeftUpperArm", 1, {-0.19f, 1.42f, 0}, Shape::Capsule, {0, -0.14f, 0}, {0.045f, 0.37f, 0}, 2, {0, 1, 0}, {0, 0, 1}, -45, 45, 80, 80},
    // Elbows and knees bend about the twist axis, the Euler middle axis: kept well inside 90.
    {"LeftLowerArm", 3, {-0.19f, 1.14f, 0}, Shape::Capsule, {0, -0.17f, 0}, {0.04f, 0.34f, 0}, 1.5f, {1, 0, 0}, {0, 1, 0}, -80, 5, 5, 5},
    {"RightUpperArm", 1, {0.19f, 1.42f, 0}, Shape::Capsule, {0, -0.14f, 0}, {0.045f, 0.37f, 0}, 2, {0, 1, 0}, {0, 0, 1}, -45, 45, 80, 80},
    {"RightLowerArm", 5, {0.19f, 1.14f, 0}, Shape::Capsule, {0, -0.17f, 0}, {0.04f, 0.34f, 0}, 1.5f, {1, 0, 0}, {0, 1, 0}, -80, 5, 5, 5},
    {"LeftUpperLeg", 0, {-0.09f, 0.92f, 0}, Shape::Capsule, {0, -0.215f, 0}, {0.07f, 0.50f, 0}, 7, {0, 1, 0}, {0, 0, 1}, -20, 20, 30, 60},
    {"LeftLowerLeg", 7, {-0.09f, 0.49f, 0}, Shape::Capsule, {0, -0.21f, 0}, {0.055f, 0.53f, 0}, 4.75f, {1, 0, 0}, {0, 1, 0}, -5, 80, 5, 5},
    {"RightUpperLeg", 0, {0.09f, 0.92f, 0}, Shape::Capsule, {0, -0.215f, 0}, {0.07f, 0.50f, 0}, 7, {0, 1, 0}, {0, 0, 1}, -20, 20, 30, 60},
    {"RightLowerLeg", 9, {0.09f, 0.49f, 0}, Shape::Capsule, {0, -0.21f, 0}, {0.055f, 0.53f, 0}, 4.75f, {1, 0, 0}, {0, 1, 0}, -5, 80, 5, 5},
    // End points of the animated skeleton only.
    {"LeftHand", 4, {-0.19f, 0.88f, 0}, Shape::None, {}, {}, 0, {}, {}, 0, 0, 0, 0},
    {"RightHand", 6, {0.19f, 0.88f, 0}, Shape::None, {}, {}, 0, {}, {}, 0, 0, 0, 0},
    {"LeftFoot", 8, {-0.09f, 0.07f, 0}, Shape::None, {}, {}, 0, {}, {}, 0, 0, 0, 0},
    {"RightFoot", 10, {0.09f, 0.07f, 0}, Shape::None, {}, {}, 0, {}, {}, 0, 0, 0, 0},
};
// clang-format on
constexpr float kBaseHeight = 1.77f;
// Sum of the masses in the table. Dividing by it makes the scaled bones add up to the requested
// mass, so it must change along with any mass above.
constexpr float kBaseMass = 63.0f;

} // namespace

const std::vector<std::string>& HumanoidRagdoll::BoneNames() {
    // Built on the first call and shared afterwards, which is why a reference can be returned. The
    // names keep the table's order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const BoneSpec& b : kBones) {
            n.emplace_back(b.name);
        }
        return n;
    }();
    return names;
}

// The result holds plain pointers to the scene objects and has no destructor, so letting go of it
// does not remove the figure.
HumanoidRagdoll HumanoidRagdoll::Build(const std::string& name, const Vec3& position,
                                       const HumanoidRagdollSpec& spec, Transform* parent) {
    HumanoidRagdoll h;
    // Height scales positions and collider sizes alike, while mass is scaled separately: half the
    // height at the same mass gives a denser figure.
    const float s = spec.height / kBaseHeight;
    const float massScale = spec.mass / kBaseMass;
    h._root = GameObject::Create(name, parent);
    h._root->transform().SetPosition(position);
    h._animated = GameObject::Create("Animated", &h._root->transform());
    h._ragdoll = GameObject::Create("Ragdoll", &h._root->transform());
    h._root->SetLayer(spec.layer);

    // Both skeletons: bone origins at the joints, rest rotations identity.
    std::vector<GameObject*> animated, physical;
    for (const BoneSpec& b : kBones) {
        const int p = b.parent;
        // Works as a plain difference because no bone is rotated at rest. The left lower arm sits
        // at 1.14 and its parent at 1.42, so its local offset is 0.28 straight down at scale 1.
        const Vec3 local = b.position * s - (p >= 0 ? kBones[p].position * s : Vec3(0));
        GameObject* a = GameObject::Create(b.name, p >= 0 ? &animated[size_t(p)]->transform()
                                                          : &h._animated->transform());
        a->transform().SetLocalPosition(local);
        animated.push_back(a);
        h._animatedBones.push_back(&a->transform());
        // Skipping these entries keeps the physical list in step with the table only because they
        // all stand at its end.
        if (b.shape == Shape::None) {
            continue;
        }
        GameObject* g =
            GameObject::Create(b.name, p >= 0 ? &physical[size_t(p)]->transform() : &h._ragdoll->transform());
        g->transform().SetLocalPosition(local);
        g->SetLayer(spec.layer);
        physical.push_back(g);
    }

    std::vector<Collider*> colliders;
    for (size_t i = 0; i < physical.size(); ++i) {
        const BoneSpec& b = kBones[i];
        GameObject* g = physical[i];
        auto* rb = g->AddComponent<Rigidbody>();
        // At the default mass of 62 the factor is 62 / 63, so the hips weigh about 9.84 instead of
        // 10.
        rb->SetMass(b.mass * massScale);
        rb->SetSolverIterations(spec.solverIterations);
        rb->SetMaxAngularVelocity(50);
        Collider* c = nullptr;
        switch (b.shape) {
        case Shape::Box: {
            auto* box = g->AddComponent<BoxCollider>();
            box->SetSize(b.size * s);
            c = box;
            break;
        }
        case Shape::Sphere: {
            auto* sphere = g->AddComponent<SphereCollider>();
            sphere->SetRadius(b.size.x * s);
            c = sphere;
            break;
        }
        // Only capsules arrive here, as entries without a shape never got a physical object.
        default: {
            auto* capsule = g->AddComponent<CapsuleCollider>();
            capsule->SetRadius(b.size.x * s);
            capsule->SetHeight(b.size.y * s);
            c = capsule;
            break;
        }
        }
        c->SetCenter(b.center * s);
        c->SetFriction(spec.friction);
        colliders.push_back(c);
        h._bones.push_back(rb);
        // The hips have no parent and so no joint; the whole figure hangs together through them.
        if (b.parent >= 0) {
            auto* j = g->AddComponent<ConfigurableJoint>();
            // The joint sits on the child and connects to the parent's body, which an earlier pass
            // of this loop has stored. No anchor is set: the default, the child's origin, is
            // already the joint position.
            j->SetConnectedBody(h._bones[size_t(b.parent)]);
            j->SetAxis(b.twistAxis);
            j->SetSecondaryAxis(b.secondaryAxis);
            // With all three linear axes locked the bones can turn about the joint but not drift
            // apart.
            j->SetXMotion(ConfigurableJointMotion::Locked);
            j->SetYMotion(ConfigurableJointMotion::Locked);
            j->SetZMotion(ConfigurableJointMotion::Locked);
            j->SetAngularXMotion(ConfigurableJointMotion::Limited);
            j->SetAngularYMotion(ConfigurableJointMotion::Limited);
            j->SetAngularZMotion(ConfigurableJointMotion::Limited);
            // The limits are degrees from the rest pose. A left lower arm may twist from -80 to 5
            // about its x axis, while its swing stays within 5 either way.
            j->SetLowAngularXLimit({b.lowTwist});
            j->SetHighAngularXLimit({b.highTwist});
            j->SetAngularYLimit({b.swingY});
            j->SetAngularZLimit({b.swingZ});
        }
    }
    if (spec.ignoreOwnCollisions) {
        // Needs the complete list of colliders, so it waits until every bone has been made.
        PhysicsWorld::Current().IgnoreCollisionsAmong(colliders);
    }
    if (spec.puppet) {
        h._puppet = h._ragdoll->AddComponent<Puppet>();
        for (size_t i = 0; i < h._bones.size(); ++i) {
            // The animated list is longer by the four end points, but its first entries line up
            // with the bodies, so one index serves both.
            h._puppet->AddMuscle(*h._bones[i], *h._animatedBones[i]);
        }
    }
    // Index 2 is the head in the table. Joint height, sphere offset and radius add up to 1.50 +
    // 0.15 + 0.11 = 1.76 at scale 1.
    h._restHeadHeight = (kBones[2].position.y + kBones[2].center.y + kBones[2].size.x) * s;
    return h;
}

Transform* HumanoidRagdoll::Animated(std::string_view bone) const {
    const auto& names = BoneNames();
    // The second bound covers a figure that was default-constructed and not built: its list is
    // empty, so the result is nullptr.
    for (size_t i = 0; i < names.size() && i < _animatedBones.size(); ++i) {
        if (names[i] == bone) {
            return _animatedBones[i];
        }
    }
    return nullptr;
}

Rigidbody* HumanoidRagdoll::Bone(std::string_view bone) const {
    const auto& names = BoneNames();
    // The loop ends with the physical bones, so the name of an end point such as LeftHand gives
    // nullptr here although Animated finds it.
    for (size_t i = 0; i < _bones.size(); ++i) {
        if (names[i] == bone) {
            return _bones[i];
        }
    }
    return nullptr;
}

} // namespace platform
