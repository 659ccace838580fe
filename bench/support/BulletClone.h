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

} // namespace benchsupport
