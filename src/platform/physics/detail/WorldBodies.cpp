// A rigid body rebuilt from its colliders: centre of mass, inertia, shape and Bullet flags.
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/Proxy.h"
#include "platform/physics/detail/WorldCore.h"
#include "platform/scene/GameObject.h"

#include <cmath>

namespace platform::detail {

namespace {

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) {
        ++d;
    }
    return d;
}

} // namespace

void WorldCore::RebuildBody(Rigidbody& rb) {
    Proxy& p = *rb._proxy;
    auto* body = static_cast<btRigidBody*>(p.object.get());
    RemoveObject(p);

    const Transform& t = rb.transform();
    const Vec3 bodyPos = t.Position();
    const Quat bodyRot = t.Rotation();
    const std::vector<BodyMember> members = MeasureMembers(rb);
    SetBodyShape(p, rb, members);
    UpdateProxyFilter(p);
    p.dynamic = !rb._isKinematic;
    SetBodyFlags(rb, *body);

    const btTransform pose = ToBt(bodyPos + bodyRot * rb._centerOfMass, bodyRot);
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    Remember(rb);
    rb._dampingDt = -1;
    if (rb._isKinematic) {
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body->forceActivationState(ACTIVE_TAG);
        body->activate(true);
    }
    // Bullet lists a body it may step when the body joins it, so one left out joins first.
    AddObject(p);
    if (!rb._isKinematic && !rb._simulated) {
        ApplySimulated(rb, *body, _gravity);
    }
    rb._depth = Depth(t);
    _dynamicOrderDirty = true;
    for (ConfigurableJoint* j : rb._joints) {
        MarkDirty(*j);
    }
}

void WorldCore::ApplySimulated(const Rigidbody& rb, btRigidBody& body, const Vec3& gravity) {
    if (rb._simulated) {
        SetBodyFlags(rb, body);
        if (rb._useGravity) {
            // The weight is kept as a force that a body without mass lost.
            body.setGravity(ToBt(gravity));
        }
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    } else {
        // Without mass the solver takes the body for a fixed one (contacts neither push nor move
        // it, its joints are left out), and Bullet steps no body marked so; waking cannot undo it.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.updateInertiaTensor();
        body.forceActivationState(DISABLE_SIMULATION);
    }
}

std::vector<WorldCore::BodyMember> WorldCore::MeasureMembers(Rigidbody& rb) {
    const Transform& t = rb.transform();
    const Vec3 bodyPos = t.Position();
    const Quat inv = glm::inverse(t.Rotation());

    // Member frames relative to the body's transform, their volumes and inertia.
    std::vector<BodyMember> parts;
    parts.reserve(rb._colliders.size());
    float totalVolume = 0;
    Vec3 centroid(0);
    for (Collider* c : rb._colliders) {
        Vec3 cp, cs;
        Quat cq;
        c->WorldFrame(cp, cq, cs);
        BodyMember part{c, inv * (cp - bodyPos), inv * cq, c->LocalVolume(c->_shapeScale),
                        c->LocalInertiaPerDensity(c->_shapeScale)};
        totalVolume += part.volume;
        centroid += part.pos * part.volume;
        parts.push_back(part);
    }
    rb._centerOfMass = totalVolume > 0 ? centroid / totalVolume : Vec3(0);
    if (parts.empty()) {
        rb._inertia = Vec3(0.1f * rb._mass);
        return parts;
    }
    // Rotate each part's inertia into the body frame, shift it to the centre of mass and keep the
    // diagonal.
    const float density = totalVolume > 0 ? rb._mass / totalVolume : 0;
    glm::mat3 sum(0);
    for (const BodyMember& part : parts) {
        const glm::mat3 r = glm::mat3_cast(part.rot);
        const glm::mat3 local(glm::vec3(part.inertia.x, 0, 0), glm::vec3(0, part.inertia.y, 0),
                              glm::vec3(0, 0, part.inertia.z));
        glm::mat3 i = r * local * glm::transpose(r) * density;
        const Vec3 d = part.pos - rb._centerOfMass;
        const float m = part.volume * density;
        i += (glm::mat3(glm::dot(d, d)) - glm::outerProduct(d, d)) * m;
        sum += i;
    }
    rb._inertia = glm::max(Vec3(sum[0][0], sum[1][1], sum[2][2]), Vec3(1e-7f));
    return parts;
}

void WorldCore::SetBodyShape(Proxy& p, const Rigidbody& rb, const std::vector<BodyMember>& parts) {
    auto* body = static_cast<btRigidBody*>(p.object.get());
    // Shape: the collider's own when it is alone and aligned with the body, else a compound.
    ++p.membersVersion;
    p.members.clear();
    const bool direct = parts.size() == 1 && std::fabs(std::fabs(parts[0].rot.w) - 1.0f) < 1e-6f;
    if (direct) {
        p.compound.reset();
        body->setCollisionShape(parts[0].c->_shape.get());
        p.members.push_back(parts[0].c);
        parts[0].c->_childIndex = -1;
        parts[0].c->_proxy = &p;
    } else {
        p.compound = std::make_unique<btCompoundShape>(parts.size() > 8, static_cast<int>(parts.size()));
        for (const BodyMember& part : parts) {
            part.c->_childIndex = static_cast<int>(p.members.size());
            part.c->_proxy = &p;
            p.members.push_back(part.c);
            p.compound->addChildShape(ToBt(part.pos - rb._centerOfMass, part.rot), part.c->_shape.get());
        }
        body->setCollisionShape(p.compound.get());
    }
    if (!p.members.empty()) {
        body->setFriction(p.members.front()->_friction);
        body->setRestitution(p.members.front()->_bounciness);
    }
}

void WorldCore::SetBodyFlags(const Rigidbody& rb, btRigidBody& body) {
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb._isKinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setMassProps(rb._mass, ToBt(rb._inertia));
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    if (rb._useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const auto freeze = [&](RigidbodyConstraints f) { return HasFlag(rb._constraints, f) ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(freeze(RigidbodyConstraints::FreezePositionX),
                                   freeze(RigidbodyConstraints::FreezePositionY),
                                   freeze(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(freeze(RigidbodyConstraints::FreezeRotationX),
                                    freeze(RigidbodyConstraints::FreezeRotationY),
                                    freeze(RigidbodyConstraints::FreezeRotationZ)));
}

} // namespace platform::detail
