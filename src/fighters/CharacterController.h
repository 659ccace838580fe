#pragma once
// The brain of a fighter: builds its stats, wires its body, reacts to the match starting and
// ending, turns it to face its opponent and plays hit feedback.
#include "combat/HitData.h"
#include "fighters/CharData.h"
#include "fighters/FighterData.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>
#include <vector>

namespace platform {
class ConfigurableJoint;
class Rigidbody;
} // namespace platform

namespace stompix {

class BodyBehaviour;
class BodyPartBehaviour;
class HealthBarBehaviour;
class ProximityDetector;

/// Sits at the root of a fighter's template. Lifecycle: Initialize (posed: connector frozen, bar
/// hidden, look routine running) -> MatchStarted (fighting) -> death or MatchEnded (frozen,
/// victory pose for the winner) -> Dispose. Everything runs on the main thread.
class CharacterController : public platform::Component {
public:
    /// Raised when the body dies, before the puppet connector's object is deactivated.
    platform::Event<> Died;

    /// Template set-up: the fighter's definition (may stay empty: the default fighter data of
    /// ResourcesController is used then) and the anchor of the physical body.
    void SetFighterData(std::shared_ptr<const FighterData> data) { _data = std::move(data); }
    const std::shared_ptr<const FighterData>& GetFighterData() const { return _data; }
    void SetPuppetConnector(platform::Rigidbody* connector);
    platform::Rigidbody* PuppetConnector() const { return _puppetConnector.Get(); }

    /// The body found among the children at Initialize; nullptr before.
    BodyBehaviour* Body() const { return _body.Get(); }
    /// The runtime stats built by InitializeData; shared with the body and its movement.
    const std::shared_ptr<CharData>& Data() const { return _charData; }
    /// The opponent given to Initialize.
    CharacterController* Enemy() const { return _enemy.Get(); }
    ProximityDetector* Detector() const { return _detector.Get(); }
    HealthBarBehaviour* HealthBar() const { return _healthBar.Get(); }
    /// True between Initialize and Dispose.
    bool IsInitialized() const { return _isInitialized; }
    /// The body's alive flag (false without a body).
    bool IsAlive() const;
    /// The parts destroyed so far, in order.
    const std::vector<platform::Ref<BodyPartBehaviour>>& DestructedParts() const { return _destructedParts; }

    /// Sets the fighter up against `enemy` (see the class comment).
    virtual void Initialize(CharacterController* enemy);
    /// Stops the detector and the look routine, removes every subscription, disposes the body
    /// and the health bar.
    virtual void Dispose();
    /// Own detector: the opponent came within reach (attack on while alive).
    virtual void OnTargetInRange();
    /// Own detector: the opponent left the reach (attack off).
    virtual void OnTargetOutOfRange();
    /// Opponent's detector: this fighter came within the opponent's reach. Nothing in the base.
    virtual void OnEnemyRangeEnter();
    /// Opponent's detector: this fighter left the opponent's reach. Nothing in the base.
    virtual void OnEnemyRangeExit();
    /// Every frame while initialized. Nothing in the base.
    virtual void OnUpdate();
    /// Builds Data from the fighter's definition.
    virtual void InitializeData();
    /// The body took a hit (after its damage was applied): hit and text effects.
    virtual void OnHit(const HitData& hitData);
    /// Raises Died, then deactivates the puppet connector's object.
    virtual void OnDied();
    /// Records a lost part; the second lost leg kills the body.
    virtual void OnBodyPartDestructed(BodyPartBehaviour* bodyPart);
    /// The match started: connector released, bar shown, detector watching the opponent.
    virtual void MatchStarted();
    virtual void RegisterEvents();
    virtual void UnregisterEvents();

    /// The match ended: stop, attack off, movement disposed, IK off, bar hidden, victory
    /// animation for `winner`, connector frozen.
    void MatchEnded(bool success, CharacterController* winner);
    /// Sets the bar to newHealth / the bar's initial health, animated.
    void OnHealthChanged(int newHealth);
    /// Turns the body towards the opponent when the opponent is alive and behind it.
    void LookAtEnemy();

    void Update() override;
    /// A fighter destroyed without Dispose (its level torn down abruptly) stops listening too.
    void OnDestroy() override;

protected:
    void SubscribeEnemyDetector();
    void UnsubscribeEnemyDetector();
    void UnsubscribeOwnDetector();
    void FreezeConnector(bool frozen);
    /// In the face-off the fighter stands still (its connector frozen): once its body has
    /// settled in its pose, the animation holds it there instead of the simulation (the puppet's
    /// hold); the match's start lets it go.
    void HoldPose(bool held);

    std::shared_ptr<const FighterData> _data;
    platform::Ref<platform::Rigidbody> _puppetConnector;
    platform::Ref<BodyBehaviour> _body;
    std::shared_ptr<CharData> _charData;
    platform::Ref<HealthBarBehaviour> _healthBar;
    platform::Ref<CharacterController> _enemy;
    platform::Ref<ProximityDetector> _detector;
    bool _isInitialized = false;
    platform::RoutineHandle _lookRoutine;
    platform::Ref<platform::ConfigurableJoint> _puppetJoint;
    bool _continueLooking = false;
    bool _posing = false; // in the face-off, until the match starts
    double _posedAt = 0;  // game time the face-off began
    std::vector<platform::Ref<BodyPartBehaviour>> _destructedParts;

private:
    platform::Routine LookRoutine();

    // Subscriptions on objects that may be gone when they are removed.
    platform::Ref<ProximityDetector> _subscribedEnemyDetector;
    bool _ownDetectorSubscribed = false;
    bool _bodySubscribed = false;
    platform::Ref<BodyBehaviour> _subscribedBody;
    std::shared_ptr<CharData> _subscribedData;
    bool _matchSubscribed = false;
};

} // namespace stompix
