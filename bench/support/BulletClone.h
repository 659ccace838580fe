#pragma once
// Deep copies of Bullet collision shapes, for benchmarks that rebuild the engine's world as a raw
// Bullet world of the same bodies.
#include <btBulletDynamicsCommon.h>
#include <cstdlib>
#include <memory>
#include <vector>

namespace benchsupport {

/// A copy of `s` (children of compounds copied too, user pointers kept); every shape made is
/// kept in `owned`.
inline btCollisionShape* CloneShape(const btCollisionShape* s,
                                    std::vector<std::unique_ptr<btCollisionShape>>& owned) {
    btCollisionShape* out = nullptr;
    switch (s->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const auto* b = static_cast<const btBoxShape*>(s);
        auto* c = new btBoxShape(b->getHalfExtentsWithMargin());
        c->setMargin(b->getMargin());
        out = c;
        break;
    }
    case SPHERE_SHAPE_PROXYTYPE:
        out = new btSphereShape(static_cast<const btSphereShape*>(s)->getRadius());
        break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* c = static_cast<const btCapsuleShape*>(s);
        const float r = c->getRadius(), h = 2 * c->getHalfHeight();
        out = c->getUpAxis() == 0   ? static_cast<btCollisionShape*>(new btCapsuleShapeX(r, h))
              : c->getUpAxis() == 2 ? static_cast<btCollisionShape*>(new btCapsuleShapeZ(r, h))
                                    : static_cast<btCollisionShape*>(new btCapsuleShape(r, h));
        break;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
        const auto* c = static_cast<const btCompoundShape*>(s);
        auto* copy = new btCompoundShape(c->getDynamicAabbTree() != nullptr, c->getNumChildShapes());
        for (int i = 0; i < c->getNumChildShapes(); ++i) {
            copy->addChildShape(c->getChildTransform(i), CloneShape(c->getChildShape(i), owned));
        }
        out = copy;
        break;
    }
    default:
        std::abort();
    }
    out->setUserPointer(s->getUserPointer()); // the engine's collider, for its pair filtering
    owned.emplace_back(out);
    return out;
}

/// A new rigid body on `shape` with the mass, inertia, flags, pose, velocities, friction, bounce,
/// damping, gravity and activation of `rb`. The engine's material callback flag is left out: the copy's
/// contacts need no engine callback.
inline btRigidBody* CloneBody(const btRigidBody& rb, btCollisionShape* shape) {
    const float invMass = rb.getInvMass();
    const btVector3 invI = rb.getInvInertiaDiagLocal();
    const btVector3 inertia(invI.x() > 0 ? 1 / invI.x() : 0, invI.y() > 0 ? 1 / invI.y() : 0,
                            invI.z() > 0 ? 1 / invI.z() : 0);
    btRigidBody::btRigidBodyConstructionInfo info(invMass > 0 ? 1 / invMass : 0, nullptr, shape, inertia);
    auto* body = new btRigidBody(info);
    body->setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    body->setFlags(rb.getFlags());
    body->setWorldTransform(rb.getWorldTransform());
    body->setInterpolationWorldTransform(rb.getWorldTransform());
    body->setLinearVelocity(rb.getLinearVelocity());
    body->setAngularVelocity(rb.getAngularVelocity());
    body->setFriction(rb.getFriction());
    body->setRestitution(rb.getRestitution());
    body->setDamping(rb.getLinearDamping(), rb.getAngularDamping());
    body->setGravity(rb.getGravity());
    body->forceActivationState(rb.getActivationState());
    return body;
}

} // namespace benchsupport
