// One physics step: poses moved by code go in, Bullet steps, simulated poses come out.
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/Proxy.h"
#include "platform/physics/detail/WorldCore.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {

// A dt of zero or less returns before anything happens, and a paused world goes through SkipStep
// instead. Otherwise the order matters: SyncStructure runs before PushTransforms, so poses go to
// the proxies the structure now calls for, and joints get PreStep once those poses are in. Bullet
// then advances by dt, PullTransforms writes the results back, and joints get PostStep before
// contacts are collected and dispatched, so those last two calls work from finished poses.
void WorldCore::Step(float dt) {
    if (dt <= 0) {
        return;
    }
    if (_paused) {
        SkipStep();
        return;
    }
    SyncStructure();
    PushTransforms(dt);
    for (ConfigurableJoint* j : _joints) {
        j->PreStep(dt);
    }
    _triggerHits.clear();
    // Replaces the count left by UpdateSolverIterations, because the number wanted here also
    // depends on dt.
    _bt->world.getSolverInfo().m_numIterations = IterationsFor(dt);
    // With zero substeps allowed, Bullet advances once by exactly dt instead of saving up time and
    // cutting it into fixed slices.
    _bt->world.stepSimulation(dt, 0, dt);
    ++_stepCount;
    PullTransforms();
    // The loop runs over a copy, so a joint leaving _joints during PostStep or Destroy does not
    // upset the iteration.
    for (ConfigurableJoint* j : std::vector<ConfigurableJoint*>(_joints)) {
        if (j->PostStep()) {
            GameObject::Destroy(j);
        }
    }
    CollectContacts();
    Dispatch();
}

// Scales the iteration count down in proportion for steps shorter than _shortStep. With 10
// iterations, a _shortStep of 0.02 and a dt of 0.005, 10 * 0.005 / 0.02 is 2.5, rounded up to 3; a
// minimum of 4 then raises it to 4. A _shortStep of zero or less turns the scaling off, which also
// keeps the division valid.
int WorldCore::IterationsFor(float dt) const {
    if (_shortStep <= 0 || dt >= _shortStep) {
        return _solverIterations;
    }
    const int scaled = static_cast<int>(std::ceil(static_cast<float>(_solverIterations) * dt / _shortStep));
    // The inner min keeps the lower bound from passing the upper one, a case in which std::clamp
    // is undefined.
    return std::clamp(scaled, std::min(_shortStepMinimum, _solverIterations), _solverIterations);
}

void WorldCore::SkipStep() {
    SyncStructure();
    // Bullet keeps adding up applied forces until a step consumes them; a skipped step must not
    // hand them all to the next one.
    for (Rigidbody* rb : _dynamic) {
        rb->Body()->clearForces();
    }
}

// Records the baseline that MovedByCode compares against. A root is remembered by its pose values,
// so a write that leaves the pose equal is no move; a child is remembered by its change stamp.
void WorldCore::Remember(Rigidbody& rb) {
    const Transform& t = rb.transform();
    rb._root = t.Parent() == nullptr;
    if (rb._root) {
        rb._syncedPosition = t.LocalPosition();
        rb._syncedRotation = t.LocalRotation();
    } else {
        rb._stamp = t.ChangeStamp();
    }
}

bool WorldCore::MovedByCode(Rigidbody& rb) {
    const Transform& t = rb.transform();
    if (rb._root) {
        // A body remembered as a root that has since gained a parent counts as moved, because its
        // local pose is no longer its world pose.
        return t.Parent() != nullptr || t.LocalPosition() != rb._syncedPosition ||
               t.LocalRotation() != rb._syncedRotation;
    }
    return t.ChangeStamp() != rb._stamp;
}

void WorldCore::PushTransforms(float dt) {
    for (Rigidbody* rb : _dynamic) {
        if (MovedByCode(*rb)) {
            // Moved by code: teleport, keeping the velocities.
            const Transform& t = rb->transform();
            const Quat q = t.Rotation();
            // A Bullet body's origin is its center of mass, so the rotated offset is added here
            // and taken off again in PullTransforms. Unrotated at (0,1,0) with a center of
            // (0,0.5,0), the body sits at (0,1.5,0).
            const btTransform pose = ToBt(t.Position() + q * rb->_centerOfMass, q);
            btRigidBody* body = rb->Body();
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            // A sleeping body would not be simulated from its new place, and PullTransforms skips
            // inactive bodies.
            body->activate();
            rb->PlacedOutsideTheSimulation(*body);
            Remember(*rb);
        }
        if (rb->_dampingDt != dt) {
            rb->ApplyDamping(dt);
        }
        const btRigidBody* body = rb->Body();
        // Taken after any teleport and damping change and before Bullet steps, so these hold the
        // velocities with which the body enters the step.
        rb->_stepVelocity = ToVec(body->getLinearVelocity());
        rb->_stepAngularVelocity = ToVec(body->getAngularVelocity());
    }
    for (Rigidbody* rb : _kinematic) {
        if (MovedByCode(*rb)) {
            // Bullet derives the kinematic velocity from this change.
            const Transform& t = rb->transform();
            const Quat q = t.Rotation();
            rb->Body()->setWorldTransform(ToBt(t.Position() + q * rb->_centerOfMass, q));
            Remember(*rb);
        }
    }
    for (Rigidbody* carrier : _carriers) {
        const Transform& t = carrier->transform();
        const uint64_t stamp = t.ChangeStamp();
        if (stamp != carrier->_carrierStamp) {
            const btTransform pose = ToBt(t.Position(), t.Rotation());
            for (auto& g : carrier->_riderGroups) {
                g->object->setWorldTransform(pose);
            }
            carrier->_carrierStamp = stamp;
        }
    }
    for (Proxy* p : _loose) {
        Collider& c = *p->members.front();
        const uint64_t stamp = c.transform().ChangeStamp();
        if (stamp != c._stamp) {
            Vec3 pos, scale;
            Quat rot;
            c.WorldFrame(pos, rot, scale);
            p->object->setWorldTransform(ToBt(pos, rot));
            // The step's own pass brings the bounds of active objects up to date.
            if (p->inWorld && !p->object->isActive()) {
                _bt->world.updateSingleAabb(p->object.get());
            }
            c._stamp = stamp;
        }
    }
}

void WorldCore::PullTransforms() {
    // Sorting is put off until the order is marked stale; the stable sort keeps bodies of equal
    // depth in their existing order.
    if (_dynamicOrderDirty) {
        std::stable_sort(_dynamic.begin(), _dynamic.end(),
                         [](const Rigidbody* a, const Rigidbody* b) { return a->_depth < b->_depth; });
        _dynamicOrderDirty = false;
    }
    // Parents first: a child's world pose is set after its parent has moved. These writes are
    // the simulation's own, not moves to react to.
    _writingPoses = true;
    for (Rigidbody* rb : _dynamic) {
        btRigidBody* body = rb->Body();
        rb->_written = body->isActive();
        if (!rb->_written) {
            continue;
        }
        const btVector3 w = body->getAngularVelocity();
        const float speed = w.length();
        // Shortens the spin to the limit and keeps its axis: a speed of 14 with a limit of 7
        // scales w by 0.5. The step has already turned the body, so the cut affects the next one.
        if (speed > rb->_maxAngularVelocity && speed > 0) {
            body->setAngularVelocity(w * (rb->_maxAngularVelocity / speed));
        }
        const btTransform& pose = body->getWorldTransform();
        const Quat q = ToQuat(pose.getRotation());
        rb->transform().SetPositionAndRotation(ToVec(pose.getOrigin()) - q * rb->_centerOfMass, q);
    }
    _writingPoses = false;
    // Remembering waits until the poses are all written, so the baselines are final and the next
    // PushTransforms does not take these writes for moves by code.
    for (Rigidbody* rb : _dynamic) {
        if (rb->_written) {
            Remember(*rb);
        }
    }
}

} // namespace platform::detail
