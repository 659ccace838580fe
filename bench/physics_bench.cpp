// Physics step cost. Two standing puppets (the stock humanoid ragdoll) carry kinematic 0.1 m
// boxes riding on their bones and four small triggers each on hands and feet, while 300 dynamic
// 0.1 m boxes are thrown around them; steps of 0.02 s.
//
// - EngineVsRawBullet: the engine-integrated step (frame loop, puppet pulls, transform sync,
//   riding-piece shapes, contact collection and dispatch) against a raw Bullet world holding
//   copies of exactly the same Bullet objects, with the same pulls computed by hand. The two
//   worlds are stepped alternately in one run (the machine has slow phases), and the ratio of
//   their times is the figure (goal: at most 1.1).
// - RidingBoxesAtScale: the engine step with 2 x 2,000 riding boxes, as a fraction of the 20 ms
//   step it simulates (goal: at most 0.1), and simulated seconds per CPU second.
// The Debian benchmark library is a debug build; the figures are ratios and times measured here.
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HumanoidRagdoll.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Puppet.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/Proxy.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "support/BulletClone.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using benchsupport::CloneBody;
using benchsupport::CloneShape;

using namespace platform;
using detail::ToBt;
using detail::ToVec;

// Shared by both worlds: the engine step, the raw step, the movers' clock and the target speed in
// Pull. A different value on one side would make the compared times cover different motion.
constexpr float kDt = 0.02f;
constexpr int kDebris = 300;

// A small deterministic generator, one per world.
struct Lcg {
    // The state is also the seed; the multiplication wraps modulo 2^32, which is well defined for
    // an unsigned type.
    uint32_t s;
    // Drops the low 8 bits and scales the upper 24, which a float holds exactly, so the result
    // lies in [0, 1). A state of 0x80000000 gives 0.5.
    float Next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    }
    // Maps Next() linearly onto a to b: Range(-2, 2) with a draw of 0.25 gives -1.
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// ------------------------------------------------------------------------------------------
// The engine-side scene

struct EngineScene {
    // Builds the ground, two figures with their riders and the debris, then steps once. RawScene
    // reads the finished Bullet world, so it has to be constructed after this.
    explicit EngineScene(int ridersPerFigure) {
        engine.Scenes().Register("Empty", [](Scene&) {});
        engine.Boot("Empty");
        auto* ground = GameObject::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        // This local generator hides the member of the same name. Layout draws therefore leave the
        // member's sequence untouched, and Step starts from seed 777 whatever the number of
        // riders.
        Lcg rng{12345};
        for (int f = 0; f < 2; ++f) {
            figures.push_back(HumanoidRagdoll::Build("Fighter", {f == 0 ? -1.2f : 1.2f, 0, 0}));
            AddRiders(figures.back(), ridersPerFigure, rng);
        }
        for (int i = 0; i < kDebris; ++i) {
            auto* go = GameObject::Create("Debris");
            go->transform().SetPosition({rng.Range(-4, 4), rng.Range(0.2f, 3), rng.Range(-3, 3)});
            auto* rb = go->AddComponent<Rigidbody>();
            rb->SetMass(0.5f);
            rb->SetSolverIterations(10);
            go->AddComponent<BoxCollider>()->SetSize(Vec3(0.1f));
            debris.push_back(rb);
        }
        engine.Step(kDt); // everything joins the world
    }

    // Boxes on the surfaces of the bones' colliders, in proportion to their area, plus
    // trigger balls on the hands and feet; every collider of a figure ignores the others.
    static void AddRiders(const HumanoidRagdoll& h, int count, Lcg& rng) {
        std::vector<Collider*> own;
        std::vector<float> areas;
        float total = 0;
        for (Rigidbody* bone : h.Bones()) {
            const Bounds b = bone->GetComponent<Collider>()->GetBounds();
            const Vec3 e = b.extents;
            // Surface area from half extents: the sides are 2e, so the six faces add up to 8 times
            // the three products. Extents of 0.1, 0.2 and 0.1 give 8 * 0.05 = 0.4.
            const float area = 8 * (e.x * e.y + e.y * e.z + e.x * e.z);
            areas.push_back(area);
            total += area;
            own.push_back(bone->GetComponent<Collider>());
        }
        int placed = 0;
        for (size_t i = 0; i < h.Bones().size(); ++i) {
            Rigidbody* bone = h.Bones()[i];
            // Shares are rounded, so the last bone takes whatever is left and the numbers add up
            // to `count`. With 300 riders, a bone holding a tenth of the area gets 30.
            const int n = i + 1 == h.Bones().size() ? count - placed
                                                    : static_cast<int>(std::lround(count * areas[i] / total));
            const Bounds b = bone->GetComponent<Collider>()->GetBounds();
            for (int k = 0; k < n; ++k) {
                // A point on the box surface, pushed out by half a voxel.
                Vec3 p(rng.Range(-1, 1), rng.Range(-1, 1), rng.Range(-1, 1));
                // The factor just under 3 keeps the truncated result at 0, 1 or 2, a valid index
                // into p. A draw of 0.5 gives 1.4995, so axis 1.
                const int axis = static_cast<int>(rng.Next() * 2.999f);
                // Snapping one coordinate to -1 or 1 moves the point from inside the unit cube
                // onto one of its faces.
                p[axis] = p[axis] < 0 ? -1.0f : 1.0f;
                // With an extent of 0.1 and p at 1, the box centre lies 0.15 from the bone's
                // centre, so its inner face just touches the bone's surface. The offset is taken
                // in world axes but used as a local position, which relies on the bones being
                // unrotated and unscaled at this point.
                Vec3 local = b.center + p * (b.extents + Vec3(0.05f)) - bone->transform().Position();
                auto* v = GameObject::Create("Voxel", &bone->transform());
                v->transform().SetLocalPosition(local);
                v->AddComponent<Rigidbody>()->SetIsKinematic(true);
                auto* box = v->AddComponent<BoxCollider>();
                box->SetSize(Vec3(0.1f));
                own.push_back(box);
            }
            placed += n;
        }
        for (const char* limb : {"LeftLowerArm", "RightLowerArm", "LeftLowerLeg", "RightLowerLeg"}) {
            Rigidbody* bone = h.Bone(limb);
            auto* t = GameObject::Create("DamageSource", &bone->transform());
            t->transform().SetLocalPosition({0, -0.38f, 0});
            auto* s = t->AddComponent<SphereCollider>();
            s->SetRadius(0.06f);
            s->SetIsTrigger(true);
            own.push_back(s);
        }
        // One call covers bones, riders and triggers of this figure together. RawScene gets the
        // same effect from collision groups, so a change to this rule has to be made in MaskOf as
        // well.
        Physics::IgnoreCollisionsAmong(own);
    }

    // Moves the inputs first and then advances the engine, so the step sees this frame's mover
    // positions and debris speeds. RawScene::Step repeats the same schedule.
    void Step() {
        time += kDt;
        for (size_t f = 0; f < figures.size(); ++f) {
            Transform& mover = figures[f].AnimatedRoot()->transform();
            // A sideways sway of 0.3 m either way, with the second figure one radian ahead of the
            // first. RawScene::Step uses the same formula as its mover offset, so the two have to
            // change together.
            mover.SetLocalPosition({0.3f * std::sin(time * 1.5f + float(f)), 0, 0});
        }
        for (Rigidbody* rb : debris) {
            const Vec3 p = rb->transform().Position();
            // Both conditions are needed: a box that is low but still fast is left to finish its
            // bounce. Relaunching the slow ones keeps contacts coming; otherwise the debris would
            // settle and the load would fade during the run.
            if (p.y < 0.3f && glm::length(rb->Velocity()) < 1.0f) {
                rb->SetVelocity({rng.Range(-2, 2), rng.Range(4, 7), rng.Range(-2, 2)});
            }
        }
        engine.Step(kDt);
    }

    Engine engine;
    std::vector<HumanoidRagdoll> figures;
    std::vector<Rigidbody*> debris;
    // Same seed as the generator in RawScene, and used for relaunches, not for the layout.
    Lcg rng{777};
    float time = 0;
};

// ------------------------------------------------------------------------------------------
// The raw Bullet copy

// Collision groups standing in for the engine's contact rules: one bit per role; a figure's own
// colliders never meet, kinematic and static shapes never meet each other, triggers meet what
// has a rigid body.
enum class Kind { Static, Debris, Bones, Riders, Triggers };
// `figure` is 0 or 1 for a figure's parts and -1 for static shapes and debris.
struct Role {
    Kind kind;
    int figure;
};
// The order of the tests matters: static shapes are sorted out first, so that what remains without
// a figure can be taken as debris. Within a figure, whatever is neither trigger nor riders counts
// as bones.
Role RoleOf(const detail::Proxy& p, int figure) {
    using K = detail::Proxy::Kind;
    if (p.kind == K::Static) {
        return {Kind::Static, -1};
    }
    if (figure < 0) {
        return {Kind::Debris, -1};
    }
    return {p.kind == K::Trigger ? Kind::Triggers : p.kind == K::Riders ? Kind::Riders : Kind::Bones, figure};
}
// Gives each role one bit. Figure 0 gets 4, 8 and 16 for bones, riders and triggers, and figure 1
// gets 32, 64 and 128. Static and debris return before the shift, so their figure of -1 never
// reaches it.
int GroupOf(Kind k, int figure) {
    switch (k) {
    case Kind::Static:
        return 1;
    case Kind::Debris:
        return 2;
    default:
        return 4 << (3 * figure + (k == Kind::Bones ? 0 : k == Kind::Riders ? 1 : 2));
    }
}
// Bullet's default filter lets a pair meet when each side's mask contains the other's group, so a
// rule has to appear on both sides. For figure 0, bones get 1 | 2 | 32 | 64 | 128 = 227, which
// leaves out its own bits 4, 8 and 16.
int MaskOf(Kind k, int figure) {
    // Picks the opposing figure, which works for exactly two figures. For a figure of -1 it yields
    // 2; the bits computed from that are valid shifts, but the static and debris cases do not use
    // them.
    const int other = 1 - figure;
    const int bones = GroupOf(Kind::Bones, other), riders = GroupOf(Kind::Riders, other),
              triggers = GroupOf(Kind::Triggers, other);
    switch (k) {
    case Kind::Static:
        // Riders are missing here, and the riders' mask leaves out bit 1, because kinematic boxes
        // and the static ground do not meet.
        return 2 | GroupOf(Kind::Bones, 0) | GroupOf(Kind::Bones, 1) | GroupOf(Kind::Triggers, 0) |
               GroupOf(Kind::Triggers, 1);
    case Kind::Debris:
        // All bits set: debris accepts every group, and the other side's mask has the final say.
        return -1;
    case Kind::Bones:
        return 1 | 2 | bones | riders | triggers;
    case Kind::Riders:
        return 2 | bones | triggers;
    case Kind::Triggers:
        return 1 | 2 | bones | riders | triggers;
    }
    return -1;
}

// Holds its own dispatcher, broadphase, solver and world, filled with copies from the engine's
// world. It shares no Bullet object with the engine, so stepping one world does not move bodies in
// the other.
struct RawScene {
    struct Bone {
        // Not owned; `objects` owns the body.
        btRigidBody* body;
        float mass;
        btVector3 inertia;
        btTransform restTarget; // target COM frame with the mover at its rest place
    };
    // An object that the solver does not move. Step places it from its bone before the world
    // advances, which covers both triggers and riders' shapes.
    struct Follower {
        btCollisionObject* object;
        btRigidBody* bone;
        btTransform offset; // from the bone's centre-of-mass frame
    };

    // Copies every Bullet object and constraint of the engine world, with collision groups in
    // place of the engine's ignore table (a figure's own colliders never meet each other).
    explicit RawScene(EngineScene& e) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        // Set before bodies are added, since addRigidBody passes the world's gravity on to the
        // body.
        world->setGravity(btVector3(0, -9.81f, 0));
        // Bullet then refreshes bounding boxes for active objects and skips inactive ones such as
        // the resting ground.
        world->setForceUpdateAllAabbs(false);
        btDiscreteDynamicsWorld& src = PhysicsWorld::Current().BulletWorld();
        // The iteration count drives much of the solver's cost, so it has to match for the ratio
        // to mean anything.
        world->getSolverInfo().m_numIterations = src.getSolverInfo().m_numIterations;
        // Leads from an engine object to its copy. The constraint and follower passes below look
        // up their bodies here, so they have to run after the copying loop.
        std::map<const btCollisionObject*, btCollisionObject*> map;
        // Finds the figure whose root is above the body in the hierarchy, or -1 for a null body or
        // one outside both figures.
        const auto figureOf = [&](const Rigidbody* rb) {
            for (size_t f = 0; f < e.figures.size(); ++f) {
                if (rb && rb->transform().IsChildOf(e.figures[f].Root()->transform())) {
                    return int(f);
                }
            }
            return -1;
        };
        for (int i = 0; i < src.getNumCollisionObjects(); ++i) {
            btCollisionObject* o = src.getCollisionObjectArray()[i];
            const auto* proxy = static_cast<const detail::Proxy*>(o->getUserPointer());
            btCollisionShape* shape = CloneShape(o->getCollisionShape(), shapes);
            const int fig = figureOf(proxy->body);
            const Role role =
                RoleOf(*proxy, fig >= 0 ? fig : figureOf(proxy->members.front()->AttachedRigidbody()));
            const int group = GroupOf(role.kind, role.figure);
            const int mask = MaskOf(role.kind, role.figure);
            btCollisionObject* copy;
            // upcast returns null for anything that is not a rigid body; those become plain
            // collision objects in the other branch.
            if (const btRigidBody* rb = btRigidBody::upcast(o)) {
                btRigidBody* body = CloneBody(*rb, shape);
                world->addRigidBody(body, group, mask);
                copy = body;
                if (role.kind == Kind::Debris) {
                    debris.push_back(body);
                }
            } else {
                copy = new btCollisionObject();
                copy->setCollisionShape(shape);
                // The flags carry CF_NO_CONTACT_RESPONSE, which Step later uses to pick out
                // contacts that involve a trigger.
                copy->setCollisionFlags(o->getCollisionFlags());
                copy->setWorldTransform(o->getWorldTransform());
                copy->setFriction(o->getFriction());
                copy->forceActivationState(o->getActivationState());
                world->addCollisionObject(copy, group, mask);
            }
            // Takes ownership, because the Bullet world does not delete what is added to it.
            objects.emplace_back(copy);
            map[o] = copy;
        }
        for (int i = 0; i < src.getNumConstraints(); ++i) {
            // The cast is unchecked: it relies on every constraint in the engine's world being of
            // this type. Another joint type would need its own copying branch.
            auto* c = static_cast<btGeneric6DofSpring2Constraint*>(src.getConstraint(i));
            auto* a = btRigidBody::upcast(map[&c->getRigidBodyA()]);
            auto* b = btRigidBody::upcast(map[&c->getRigidBodyB()]);
            auto* copy =
                new btGeneric6DofSpring2Constraint(*a, *b, c->getFrameOffsetA(), c->getFrameOffsetB());
            *copy->getTranslationalLimitMotor() = *c->getTranslationalLimitMotor();
            for (int k = 0; k < 3; ++k) {
                *copy->getRotationalLimitMotor(k) = *c->getRotationalLimitMotor(k);
            }
            // The second argument turns off collisions between the two linked bodies.
            world->addConstraint(copy, true);
            constraints.emplace_back(copy);
        }
        // Puppet bones and their rest targets; riders' shapes and triggers follow bones.
        for (const HumanoidRagdoll& h : e.figures) {
            std::vector<Bone> bones;
            for (size_t i = 0; i < h.Bones().size(); ++i) {
                Rigidbody* rb = h.Bones()[i];
                // Bones() and BoneNames() are read with the same index, so their orders have to
                // agree.
                const Transform* target = h.Animated(HumanoidRagdoll::BoneNames()[i]);
                // Taken while the mover is still at rest, because Pull adds the mover's offset on
                // top. Constructing this scene after an EngineScene::Step would count the sway
                // twice.
                const btTransform t = ToBt(target->TransformPoint(rb->CenterOfMass()), target->Rotation());
                bones.push_back(
                    {btRigidBody::upcast(map[rb->BulletBody()]), rb->Mass(), ToBt(rb->InertiaTensor()), t});
                for (Collider* c : rb->gameObject().GetComponentsInChildren<Collider>()) {
                    if (!c->IsTrigger()) {
                        continue;
                    }
                    // Trigger frame relative to the bone's centre-of-mass frame.
                    for (auto& [from, to] : map) {
                        const auto* p = static_cast<const detail::Proxy*>(from->getUserPointer());
                        if (p->kind == detail::Proxy::Kind::Trigger && p->members.front() == c) {
                            // The inverse of the bone's frame times the object's frame gives the
                            // offset; Step multiplies it back onto the bone. With an unrotated
                            // bone at height 1.0 and a trigger at 0.62, the offset is -0.38. The
                            // body pointer is stored, not the Bone, whose address changes when
                            // `bones` is copied into `figures`.
                            followers.push_back({to, bones.back().body,
                                                 rb->BulletBody()->getWorldTransform().inverse() *
                                                     from->getWorldTransform()});
                        }
                    }
                }
                for (auto& [from, to] : map) {
                    const auto* p = static_cast<const detail::Proxy*>(from->getUserPointer());
                    // Riders are matched by the bone's body, since their proxy stands for a group
                    // of boxes and not for one collider.
                    if (p->kind == detail::Proxy::Kind::Riders && p->body == rb) {
                        followers.push_back(
                            {to, bones.back().body,
                             rb->BulletBody()->getWorldTransform().inverse() * from->getWorldTransform()});
                    }
                }
            }
            figures.push_back(bones);
        }
    }

    // Constraints go first because they refer to the bodies. Both have to leave the world here:
    // the members are destroyed in reverse order, so the objects are freed before the world, whose
    // destructor would otherwise walk over dangling pointers.
    ~RawScene() {
        for (auto& c : constraints) {
            world->removeConstraint(c.get());
        }
        for (auto& o : objects) {
            world->removeCollisionObject(o.get());
        }
    }

    // The puppet's pulls, as Puppet computes them.
    void Pull(std::vector<Bone>& bones, const btVector3& moverOffset) {
        // The gains act per unit of mass or inertia, so heavy and light bones respond alike. For
        // kp = 400, critical damping is 2 * sqrt(400) = 40, which is kd; kr and dr have the same
        // relation.
        const float kp = 400, kd = 40, kr = 400, dr = 40, kc = 40, dc = 10;
        float total = 0;
        btVector3 momentum(0, 0, 0), com(0, 0, 0), target(0, 0, 0);
        for (Bone& b : bones) {
            total += b.mass;
            momentum += b.body->getLinearVelocity() * b.mass;
            com += b.body->getCenterOfMassPosition() * b.mass;
            target += (b.restTarget.getOrigin() + moverOffset) * b.mass;
        }
        com /= total;
        target /= total;
        const btVector3 v = momentum / total;
        // Horizontal damping is measured against the figure's mean velocity, so holding the pose
        // does not brake its travel. The vertical reference is zero, so rising and falling are
        // damped.
        const btVector3 ref(v.x(), 0, v.z());
        btVector3 net(0, 0, 0);
        std::vector<btVector3>& forces = scratch;
        forces.clear();
        for (Bone& b : bones) {
            const btVector3 f =
                b.mass * (kp * (b.restTarget.getOrigin() + moverOffset - b.body->getCenterOfMassPosition()) +
                          kd * (ref - b.body->getLinearVelocity()));
            // Height is left out, so the vertical pose forces that hold the figure up are not
            // cancelled below.
            net += btVector3(f.x(), 0, f.z());
            forces.push_back(f);
        }
        // Target speed by difference from the previous step: 0.01 m in 0.02 s gives 0.5 m/s. The
        // first call has no earlier target and uses zero. The address of the vector is the key, so
        // `figures` must not be resized or reordered once stepping begins.
        const btVector3 tv = hasLast[&bones] ? (target - last[&bones]) / kDt : btVector3(0, 0, 0);
        last[&bones] = target;
        hasLast[&bones] = true;
        btVector3 carry = total * (kc * (target - com) + dc * (tv - v));
        carry.setY(0);
        // Spread by mass, this makes the horizontal forces add up to `carry`. If the pose forces
        // sum to 30 and `carry` is 50, the missing 20 is shared out, and a bone with a tenth of
        // the mass gets 2.
        const btVector3 perKg = (carry - net) / total;
        for (size_t i = 0; i < bones.size(); ++i) {
            Bone& b = bones[i];
            b.body->applyCentralForce(forces[i] + perKg * b.mass);
            // The rotation that leads from the current orientation to the target, in world axes.
            btQuaternion d = b.restTarget.getRotation() * b.body->getOrientation().inverse();
            // q and -q are the same rotation; a non-negative w picks the shorter way. An error of
            // 350 degrees has w = cos(175°) < 0 and becomes 10 degrees the other way.
            if (d.w() < 0) {
                d = -d;
            }
            const btVector3 axis(d.x(), d.y(), d.z());
            const float s = axis.length();
            // The vector part has length sin(angle / 2), so atan2 recovers the angle and dividing
            // by s normalizes the axis. Near zero the error is set to zero, which avoids dividing
            // by a vanishing length.
            const btVector3 err = s > 1e-7f ? axis * (2 * std::atan2(s, d.w()) / s) : btVector3(0, 0, 0);
            const btMatrix3x3& r = b.body->getWorldTransform().getBasis();
            const btVector3 w = kr * err - dr * b.body->getAngularVelocity();
            // The inertia is stored as a diagonal in the body's axes, so the angular acceleration
            // is turned into them, scaled per component and turned back into a world torque.
            const btVector3 local = r.transpose() * w;
            b.body->applyTorque(r * (local * b.inertia));
            // A sleeping body would not be moved by the force and torque.
            b.body->activate();
        }
    }

    // Pulls come first, then followers are placed from the bones' current frames, then the world
    // advances. The followers thus collide where the bones stood at the start of the step.
    void Step() {
        time += kDt;
        for (size_t f = 0; f < figures.size(); ++f) {
            Pull(figures[f], btVector3(0.3f * std::sin(time * 1.5f + float(f)), 0, 0));
        }
        for (Follower& fl : followers) {
            fl.object->setWorldTransform(fl.bone->getWorldTransform() * fl.offset);
        }
        for (btRigidBody* rb : debris) {
            if (rb->getWorldTransform().getOrigin().y() < 0.3f && rb->getLinearVelocity().length() < 1.0f) {
                rb->setLinearVelocity(btVector3(rng.Range(-2, 2), rng.Range(4, 7), rng.Range(-2, 2)));
                // Setting a velocity does not wake a sleeping body, so a box at rest would stay
                // where it is without this.
                rb->activate();
            }
        }
        // The callback is a Bullet global that both worlds share. It is put back right after the
        // step so that the engine's next step finds its own again; the two worlds must not step at
        // the same time.
        saved = gCompoundChildShapePairCallback;
        gCompoundChildShapePairCallback = nullptr; // plain Bullet
        // With zero substeps Bullet advances once by exactly the given time, without accumulating
        // or interpolating. It clears the applied forces afterwards, so Pull has to run again
        // before the next step.
        world->stepSimulation(kDt, 0, kDt);
        gCompoundChildShapePairCallback = saved;
        // What a game needs from the contacts: which triggers touch something.
        touches = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // A manifold can exist for a pair whose bounds merely overlap, so the contact count is
            // checked too. The result counts touching pairs: one trigger against two boxes adds 2.
            if (m->getNumContacts() > 0 &&
                (m->getBody0()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE ||
                 m->getBody1()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
                ++touches;
            }
        }
    }

    // Declaration order matters: the dispatcher takes the configuration's address, and the world
    // takes the addresses of the four members above it. Reverse destruction lets the world go
    // before them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;
    std::vector<std::vector<Bone>> figures;
    std::vector<Follower> followers;
    std::vector<btRigidBody*> debris;
    std::vector<btVector3> scratch;
    // Previous mass-weighted target for each figure, keyed by the address of its bone list.
    std::map<const void*, btVector3> last;
    std::map<const void*, bool> hasLast;
    btShapePairCallback saved = gCompoundChildShapePairCallback;
    Lcg rng{777};
    float time = 0;
    int touches = 0;
};

using Clock = std::chrono::steady_clock;

void BM_EngineVsRawBullet(benchmark::State& state) {
    EngineScene engineScene(300);
    // Built before the first engineScene.Step(), while the movers are at rest, as the rest targets
    // require.
    RawScene raw(engineScene);
    for (int i = 0; i < 50; ++i) { // settle both
        engineScene.Step();
        raw.Step();
    }
    // Both broadphase trees rebuilt from their leaves, so neither world's object history (the
    // engine adds and re-adds bodies while it builds them) makes its tree better or worse.
    static_cast<btDbvtBroadphase*>(PhysicsWorld::Current().BulletWorld().getBroadphase())->optimize();
    raw.broadphase.optimize();
    Clock::duration engineTime{0}, rawTime{0};
    long long steps = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // t1 ends one interval and starts the next, so the two measurements adjoin without a gap
        // and each iteration holds one step of either world.
        engineScene.Step();
        const auto t1 = Clock::now();
        raw.Step();
        const auto t2 = Clock::now();
        engineTime += t1 - t0;
        rawTime += t2 - t1;
        ++steps;
    }
    const double e = std::chrono::duration<double, std::milli>(engineTime).count() / double(steps);
    const double r = std::chrono::duration<double, std::milli>(rawTime).count() / double(steps);
    state.counters["engine_ms"] = e;
    state.counters["raw_ms"] = r;
    state.counters["ratio"] = e / r;
    // Simulated time over measured time: at 2 ms per step, 20 / 2 = 10 simulated seconds per
    // second. The measurement comes from steady_clock.
    state.counters["engine_sim_s_per_cpu_s"] = kDt * 1000.0 / e;
    state.counters["bullet_objects"] = PhysicsWorld::Current().ObjectCount();
    state.counters["raw_objects"] = raw.world->getNumCollisionObjects();
}
// The fixed count of 1500 steps simulates 30 s, so the averages cover the same stretch of motion
// in each run.
BENCHMARK(BM_EngineVsRawBullet)->Unit(benchmark::kMillisecond)->Iterations(1500);

void BM_RidingBoxesAtScale(benchmark::State& state) {
    const int riders = static_cast<int>(state.range(0));
    EngineScene scene(riders);
    // One simulated second lets the figures and debris leave their starting arrangement before
    // timing begins.
    for (int i = 0; i < 50; ++i) {
        scene.Step();
    }
    Clock::duration elapsed{0};
    long long steps = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.Step();
        elapsed += Clock::now() - t0;
        ++steps;
    }
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count() / double(steps);
    state.counters["riders_per_figure"] = riders;
    state.counters["step_ms"] = ms;
    // A step of 1.5 ms gives 1.5 / 20 = 0.075.
    state.counters["fraction_of_step"] = ms / (kDt * 1000.0);
    state.counters["sim_s_per_cpu_s"] = kDt * 1000.0 / ms;
    state.counters["bullet_objects"] = PhysicsWorld::Current().ObjectCount();
}
// The argument is per figure, so 2000 means 4000 riding boxes in the scene. The run with 0 shows
// the cost of bones, triggers and debris alone, against which the riders' share can be read.
BENCHMARK(BM_RidingBoxesAtScale)->Arg(0)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace

BENCHMARK_MAIN();
