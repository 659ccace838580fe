#pragma once
// A physical puppet: a ragdoll of rigid bones (joined by configurable joints) pulled every
// physics step towards an animated skeleton. Each muscle pins one bone to one animated
// transform with a spring-damper on its position and its rotation, scaled by the puppet's pin
// weight (0: limp, 1: full strength) and the muscle's own weight. A dead puppet pulls nothing
// and falls as a plain ragdoll.
//
// The pull is an external force and torque on every bone: force w m (kp e + kd (v_ref - v))
// towards the bone's target, v_ref the body's horizontal centre-of-mass velocity, and torque
// w I (kr e_rot - dr omega). The net horizontal part of these pulls is removed (the posture
// must not push the body along); instead the whole body is carried towards the animated
// skeleton's centre of mass by a separate, softer spring-damper (CarrySpring, CarryDamper), so
// it follows the animation across the arena, is knocked back by hits and comes back. The gains
// are the same at 0.02 s and 0.001 s steps; dampers are capped so the explicit pull stays
// stable at long steps.
//
// Runs in FixedUpdate, before the physics step; the animated skeleton is read as the last
// animation pass left it. The bones should not be children of the object that carries the
// animated skeleton (moving a dynamic body's parent moves the body).
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"

#include <vector>

namespace platform {

enum class PuppetState { Alive, Dead };

class Puppet : public Component {
public:
    struct Muscle {
        Ref<Rigidbody> bone;
        Ref<GameObject> target; // the animated transform's object
        float weight = 1;       // 0..1, multiplies the pin weight
    };

    /// Pins `bone` to `target` (an animated transform with the bone's layout).
    void AddMuscle(Rigidbody& bone, Transform& target, float weight = 1);
    const std::vector<Muscle>& Muscles() const { return _muscles; }
    void SetMuscleWeight(size_t index, float weight);

    /// Strength of every pull, 0 to 1 (values outside are clamped). Default 1.
    float PinWeight() const { return _pinWeight; }
    void SetPinWeight(float weight);

    PuppetState State() const { return _state; }
    bool IsAlive() const { return _state == PuppetState::Alive; }
    /// The dead state: the pulls stop and the body goes limp (the pin weight is kept). A held
    /// puppet is let go first.
    void Kill();

    /// Held, the bones are not simulated (Rigidbody::SetSimulated): each keeps the place it had
    /// relative to its target when the hold began, and every physics step puts it there, so a
    /// body held once it has settled goes on showing the animation just as the pulls held it,
    /// and costs the simulation nothing. Let go, the bones are simulated again from there, at
    /// rest. For a figure that stands where nothing touches it.
    bool IsHeld() const { return _held; }
    void SetHeld(bool held);
    /// Whether every bone moves slower than `speed` (m/s) and turns slower than `angularSpeed`
    /// (radians per second): the body has settled in its pose.
    bool AtRest(float speed, float angularSpeed) const;
    /// Back to the pinned state.
    void Resurrect();

    /// Gains of the position pull (per unit mass: 1/s2 and 1/s; default 400 and 40), of the
    /// rotation pull (per unit inertia; default 400 and 40) and of the carry (default 40 and 10).
    void SetPositionGains(float spring, float damper);
    void SetRotationGains(float spring, float damper);
    void SetCarryGains(float spring, float damper);
    float CarrySpring() const { return _carrySpring; }

    /// Centre of mass of the bones and of their targets (world space).
    Vec3 CenterOfMass() const;
    Vec3 TargetCenterOfMass() const;

protected:
    void FixedUpdate() override;

private:
    // Puts every bone where its hold keeps it relative to its target.
    void PlaceBones();

    struct Work {
        Rigidbody* bone;
        Vec3 position;
        Vec3 target;
        Quat targetRotation;
        float mass;
        float weight;
        Vec3 force;
    };

    std::vector<Muscle> _muscles;
    std::vector<Work> _work;
    // While held: each bone's pose in its target's frame, index-aligned with _muscles.
    std::vector<std::pair<Vec3, Quat>> _holds;
    float _pinWeight = 1;
    PuppetState _state = PuppetState::Alive;
    bool _held = false;
    float _positionSpring = 400;
    float _positionDamper = 40;
    float _rotationSpring = 400;
    float _rotationDamper = 40;
    float _carrySpring = 40;
    float _carryDamper = 10;
    bool _hasLastTarget = false;
    Vec3 _lastTargetCom{0};
};

} // namespace platform
