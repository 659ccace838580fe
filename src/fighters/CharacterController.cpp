/*
 * Runs one fighter from its set-up through the match to its disposal, linking its body, health
 * bar, range detector and stats. Initialize must come first: it finds the parts, creates the stats
 * and subscribes to their events, and until then Update does nothing. The fighter waits with its
 * connector frozen and its settled pose held; MatchStarted releases it and aims the detector,
 * whose range events switch attacking on and off. Meanwhile a coroutine turns the fighter round
 * when the enemy is behind it. MatchEnded freezes it again, and Dispose or OnDestroy removes the
 * subscriptions.
 */
#include "fighters/CharacterController.h"

#include "bodies/BodyBehaviour.h"
#include "bodies/BodyPartBehaviour.h"
#include "combat/DamageSource.h"
#include "data/GameConfig.h"
#include "data/economy/ResourcesController.h"
#include "fighters/HealthBarBehaviour.h"
#include "fighters/MovementBehaviour.h"
#include "fighters/ProximityDetector.h"
#include "flow/MatchController.h"
#include "foundation/ObjectPoolExtensions.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/log/Log.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Puppet.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <algorithm>

namespace stompix {

using platform::Vec3;

namespace {

// Plays a pooled effect at `position` and hands it back to its pool after its main duration.
void PlayPooledEffect(const vantor::PoolTemplate* effect, const Vec3& position) {
    // Both a missing template and an empty one mean that there is no effect to play.
    if (!effect || !*effect) {
        return;
    }
    platform::GameObject* instance = vantor::VanObjectPoolManager::Spawn(*effect, position);
    if (!instance) {
        return;
    }
    // One second is the lifetime of an effect without a particle system to give its own duration.
    float duration = 1.0f;
    if (auto* burst = instance->GetComponent<platform::ParticleSystem>()) {
        burst->Play(true);
        duration = burst->Duration();
    }
    // The delayed return is asked for through a component, so any component of the instance will
    // do. An instance without one cannot be timed and goes back to the pool at once.
    if (platform::Component* any = instance->ComponentCount() > 0 ? instance->ComponentAt(0) : nullptr) {
        vantor::ObjectPoolExtensions::Recycle(any, duration);
    } else {
        vantor::VanObjectPoolManager::Recycle(instance);
    }
}

} // namespace

void CharacterController::SetPuppetConnector(platform::Rigidbody* connector) {
    _puppetConnector = connector;
}

// A fighter without a body counts as not alive, so a true result also guarantees that the body
// exists.
bool CharacterController::IsAlive() const {
    const BodyBehaviour* body = _body.Get();
    return body && body->IsAlive();
}

// A kinematic body is not moved by forces, so the connector then holds the fighter in place.
void CharacterController::FreezeConnector(bool frozen) {
    if (platform::Rigidbody* connector = _puppetConnector.Get()) {
        connector->SetIsKinematic(frozen);
    }
}

void CharacterController::HoldPose(bool held) {
    BodyBehaviour* body = _body.Get();
    if (platform::Puppet* puppet = body ? body->PuppetController() : nullptr) {
        // Only a living body can be held. Asking to hold a dead one releases it, so a fallen
        // fighter stays limp instead of stiffening.
        puppet->SetHeld(held && body->IsAlive());
    }
}

void CharacterController::Initialize(CharacterController* enemy) {
    // Frozen before anything else, so physics cannot carry the fighter away before MatchStarted
    // lets it go.
    FreezeConnector(true);
    // Data assigned beforehand wins; the default is only a fallback, and it may be missing too,
    // which InitializeData handles.
    if (!_data) {
        if (ResourcesController* resources = ResourcesController::Instance()) {
            _data = resources->DefaultFighterData();
        }
    }
    _enemy = enemy;
    _detector = gameObject().GetComponentInChildren<ProximityDetector>(true);
    _body = gameObject().GetComponentInChildren<BodyBehaviour>(true);
    _healthBar = gameObject().GetComponentInChildren<HealthBarBehaviour>(true);
    if (platform::Rigidbody* connector = _puppetConnector.Get()) {
        _puppetJoint = connector->GetComponent<platform::ConfigurableJoint>();
    }
    // Must run before the body and the health bar are set up, since both take their values from
    // the stats it creates.
    InitializeData();
    if (BodyBehaviour* body = _body.Get()) {
        body->Initialize(_charData);
    }
    if (HealthBarBehaviour* bar = _healthBar.Get()) {
        // The bar gets the starting health directly, because the HealthChanged subscription is
        // made later, in RegisterEvents. It stays hidden until the match starts.
        bar->Initialize(_charData->Health());
        bar->Toggle(false);
    }
    // Marks the fighter as owner of the damage sources found under it, so that a hit can be traced
    // to who dealt it.
    for (DamageSource* source : gameObject().GetComponentsInChildren<DamageSource>(true)) {
        source->SetOwner(this);
    }
    RegisterEvents();
    // Starts the settling clock that Update checks. The pose is not held yet, because the body
    // first needs time to reach it.
    _posing = true;
    _posedAt = platform::Time::TimeD();
    _continueLooking = true;
    _isInitialized = true;
    // The loop condition was set above, before the routine starts; otherwise the routine would end
    // at its first test.
    _lookRoutine = StartCoroutine(LookRoutine());
}

// Leaves valid stats behind on both paths, which Initialize relies on when it reads the health.
// Without data the fighter gets health 100, power 25 and speed 25, with an empty name and no
// portrait.
void CharacterController::InitializeData() {
    if (!_data) {
        platform::Log::Error("No fighter data for " + gameObject().name() + "; default stats used.");
        _charData = std::make_shared<CharData>("", nullptr);
        return;
    }
    _charData = std::make_shared<CharData>(_data->Name(), _data->Image(), _data->Health(), _data->Power(),
                                           _data->Speed());
}

// Remembers what was subscribed to, so that UnregisterEvents undoes exactly that even if the
// current body or stats have been replaced since. The enemy's detector is left to MatchStarted.
void CharacterController::RegisterEvents() {
    if (BodyBehaviour* body = _body.Get()) {
        body->Died.Subscribe(this, &CharacterController::OnDied);
        body->Hit.Subscribe(this, &CharacterController::OnHit);
        body->BodyPartDestructed.Subscribe(this, &CharacterController::OnBodyPartDestructed);
        _subscribedBody = body;
    }
    if (_charData) {
        _charData->HealthChanged.Subscribe(this, &CharacterController::OnHealthChanged);
        _subscribedData = _charData;
    }
    MatchController::Started.Subscribe(this, &CharacterController::MatchStarted);
    MatchController::Ended.Subscribe(this, &CharacterController::MatchEnded);
    _matchSubscribed = true;
    if (ProximityDetector* detector = _detector.Get()) {
        detector->TargetInRange.Subscribe(this, &CharacterController::OnTargetInRange);
        detector->TargetOutOfRange.Subscribe(this, &CharacterController::OnTargetOutOfRange);
        _ownDetectorSubscribed = true;
    }
}

// The flag makes a second call do nothing. That is needed because MatchEnded and UnregisterEvents
// both come here.
void CharacterController::UnsubscribeOwnDetector() {
    if (!_ownDetectorSubscribed) {
        return;
    }
    if (ProximityDetector* detector = _detector.Get()) {
        detector->TargetInRange.Unsubscribe(this, &CharacterController::OnTargetInRange);
        detector->TargetOutOfRange.Unsubscribe(this, &CharacterController::OnTargetOutOfRange);
    }
    _ownDetectorSubscribed = false;
}

void CharacterController::SubscribeEnemyDetector() {
    // Drops an earlier subscription first, so a second match start does not deliver each event
    // twice.
    UnsubscribeEnemyDetector();
    CharacterController* enemy = _enemy.Get();
    ProximityDetector* detector = enemy ? enemy->Detector() : nullptr;
    if (!detector) {
        return;
    }
    detector->TargetInRange.Subscribe(this, &CharacterController::OnEnemyRangeEnter);
    detector->TargetOutOfRange.Subscribe(this, &CharacterController::OnEnemyRangeExit);
    _subscribedEnemyDetector = detector;
}

void CharacterController::UnsubscribeEnemyDetector() {
    if (ProximityDetector* detector = _subscribedEnemyDetector.Get()) {
        detector->TargetInRange.Unsubscribe(this, &CharacterController::OnEnemyRangeEnter);
        detector->TargetOutOfRange.Unsubscribe(this, &CharacterController::OnEnemyRangeExit);
    }
    _subscribedEnemyDetector.Reset();
}

// Each part is cleared once it is undone, so calling this from Dispose and again from OnDestroy
// finds nothing left to remove the second time.
void CharacterController::UnregisterEvents() {
    if (BodyBehaviour* body = _subscribedBody.Get()) {
        body->Died.Unsubscribe(this, &CharacterController::OnDied);
        body->Hit.Unsubscribe(this, &CharacterController::OnHit);
        body->BodyPartDestructed.Unsubscribe(this, &CharacterController::OnBodyPartDestructed);
    }
    _subscribedBody.Reset();
    if (_subscribedData) {
        _subscribedData->HealthChanged.Unsubscribe(this, &CharacterController::OnHealthChanged);
        _subscribedData.reset();
    }
    if (_matchSubscribed) {
        MatchController::Started.Unsubscribe(this, &CharacterController::MatchStarted);
        MatchController::Ended.Unsubscribe(this, &CharacterController::MatchEnded);
        _matchSubscribed = false;
    }
    UnsubscribeOwnDetector();
    UnsubscribeEnemyDetector();
}

// The body is used without a null test because IsAlive is false when there is none.
void CharacterController::OnTargetInRange() {
    if (IsAlive()) {
        _body->ToggleAttacking(true);
    }
}

// Does not ask whether the fighter lives: attacking must be switched off for a dead body as well.
void CharacterController::OnTargetOutOfRange() {
    if (BodyBehaviour* body = _body.Get()) {
        body->ToggleAttacking(false);
    }
}

void CharacterController::OnEnemyRangeEnter() {}

void CharacterController::OnEnemyRangeExit() {}

void CharacterController::OnUpdate() {}

void CharacterController::Update() {
    if (!_isInitialized) {
        return;
    }
    if (_posing) {
        // Settled: the pulls have had the time to bring the body into its pose, and only the
        // idle animation's breathing still moves the bones.
        constexpr double SettleSeconds = 0.5;
        constexpr float SettledSpeed = 0.05f;       // m/s
        constexpr float SettledAngularSpeed = 0.2f; // radians per second
        BodyBehaviour* body = _body.Get();
        platform::Puppet* puppet = body ? body->PuppetController() : nullptr;
        // With a start at 10.0 s nothing is held at 10.4 s; from 10.5 s on, the pose is held in
        // the first frame that finds the puppet at rest. A puppet already held is skipped, so the
        // hold is set once.
        if (puppet && !puppet->IsHeld() && platform::Time::TimeD() - _posedAt >= SettleSeconds &&
            puppet->AtRest(SettledSpeed, SettledAngularSpeed)) {
            HoldPose(true);
        }
    }
    OnUpdate();
}

void CharacterController::OnHit(const HitData& hitData) {
    ResourcesController* resources = ResourcesController::Instance();
    if (!resources) {
        return;
    }
    // The two effects are independent: the hit effect appears at the damage source and the text
    // effect at the fighter's connector, and either is left out when its place is missing.
    if (DamageSource* source = hitData.Source()) {
        PlayPooledEffect(resources->GetRandomHitParticle(), source->transform().Position());
    }
    if (platform::Rigidbody* connector = _puppetConnector.Get()) {
        PlayPooledEffect(resources->GetRandomTextParticle(), connector->transform().Position());
    }
}

void CharacterController::OnDied() {
    // Listeners are told before the connector is switched off, so they still find it active.
    Died.Invoke();
    if (platform::Rigidbody* connector = _puppetConnector.Get()) {
        connector->gameObject().SetActive(false);
    }
}

// Keeps the destroyed parts and counts the legs again on each loss. One lost leg is survived; the
// second kills the fighter. Other parts are recorded but do not count.
void CharacterController::OnBodyPartDestructed(BodyPartBehaviour* bodyPart) {
    if (!bodyPart) {
        return;
    }
    _destructedParts.emplace_back(bodyPart);
    const auto legs = std::count_if(_destructedParts.begin(), _destructedParts.end(),
                                    [](const auto& part) { return part && IsLeg(part->Type()); });
    if (legs > 1) {
        if (BodyBehaviour* body = _body.Get()) {
            body->Kill();
        }
    }
}

// Receives the stored health, already clamped: a SetHealth(-15) arrives here as 0, so the bar
// needs no check of its own for the range.
void CharacterController::OnHealthChanged(int newHealth) {
    if (HealthBarBehaviour* bar = _healthBar.Get()) {
        bar->UpdateBar(newHealth);
    }
}

void CharacterController::MatchStarted() {
    // Cleared before the release, because Update would otherwise hold the pose again as soon as
    // the puppet came to rest.
    _posing = false;
    HoldPose(false);
    FreezeConnector(false);
    if (HealthBarBehaviour* bar = _healthBar.Get()) {
        bar->Toggle(true);
    }
    CharacterController* enemy = _enemy.Get();
    BodyBehaviour* enemyBody = enemy ? enemy->Body() : nullptr;
    if (ProximityDetector* detector = _detector.Get()) {
        // The detector follows the enemy's ragdoll body rather than the enemy's root object.
        // Without an enemy or a ragdoll it is given no target.
        platform::Rigidbody* target = enemyBody ? enemyBody->RagDoll() : nullptr;
        detector->Initialize(target ? &target->transform() : nullptr);
    }
    SubscribeEnemyDetector();
}

void CharacterController::MatchEnded(bool /*success*/, CharacterController* winner) {
    // Unsubscribed first, so that a late range event cannot switch attacking on again after it is
    // switched off below.
    UnsubscribeOwnDetector();
    UnsubscribeEnemyDetector();
    if (BodyBehaviour* body = _body.Get()) {
        body->Stop();
        body->ToggleAttacking(false);
        if (MovementBehaviour* movement = body->GetMovementBehaviour()) {
            movement->Dispose();
        }
        body->GetAnimationBehaviour().ToggleIk(false);
        // Both fighters get this event, and only the one named as winner plays the victory
        // animation. With no winner neither does.
        if (winner == this) {
            body->GetAnimationBehaviour().Victory();
        }
    }
    if (HealthBarBehaviour* bar = _healthBar.Get()) {
        bar->Toggle(false);
    }
    FreezeConnector(true);
}

platform::Routine CharacterController::LookRoutine() {
    // The first look comes two seconds after Initialize, counted from there and not from the start
    // of the match.
    co_await platform::WaitForSeconds{2.0f};
    while (_continueLooking) {
        LookAtEnemy();
        co_await platform::WaitForSeconds{GameConfig::LookCycleInSeconds};
    }
}

// Turns the fighter only when the enemy has got behind it. A missing part on either side skips
// this cycle, and the next one tries again.
void CharacterController::LookAtEnemy() {
    CharacterController* enemy = _enemy.Get();
    BodyBehaviour* enemyBody = enemy ? enemy->Body() : nullptr;
    // A dead enemy is no reason to turn.
    if (enemyBody && !enemyBody->IsAlive()) {
        return;
    }
    platform::Rigidbody* own = _puppetConnector.Get();
    platform::Rigidbody* other = enemy ? enemy->PuppetConnector() : nullptr;
    if (!own || !other) {
        return;
    }
    // In the connector's own space a positive z lies in front. An enemy at z 1.5 needs no turn,
    // while one at z -1.5 starts it, as does one exactly at 0.
    const Vec3 local = own->transform().InverseTransformPoint(other->transform().Position());
    if (local.z > 0 || !enemyBody) {
        return;
    }
    BodyBehaviour* body = _body.Get();
    if (!body) {
        return;
    }
    // The connector is frozen and the joint's X rotation locked for the length of the turn, so
    // physics does not work against it. The completion callback below has to undo both, or the
    // fighter would stay fixed.
    FreezeConnector(true);
    if (platform::ConfigurableJoint* joint = _puppetJoint.Get()) {
        joint->SetAngularXMotion(platform::ConfigurableJointMotion::Locked);
    }
    // The turn can finish after the fighter is gone, so the callback keeps a reference it can test
    // rather than a bare this.
    platform::Ref<CharacterController> self(this);
    body->LookAt(enemyBody->Root(), [self] {
        CharacterController* controller = self.Get();
        if (!controller) {
            return;
        }
        controller->FreezeConnector(false);
        if (platform::ConfigurableJoint* joint = controller->_puppetJoint.Get()) {
            joint->SetAngularXMotion(platform::ConfigurableJointMotion::Free);
        }
    });
}

// The match events are static and outlive the fighter, so its handlers must be removed before it
// disappears.
void CharacterController::OnDestroy() {
    UnregisterEvents();
}

void CharacterController::Dispose() {
    if (ProximityDetector* detector = _detector.Get()) {
        detector->Dispose();
    }
    // Stops the work done in Update from here on; a new Initialize is needed to resume it.
    _isInitialized = false;
    _posing = false;
    // The handle is cleared after stopping, so a second Dispose does not stop the same routine
    // again.
    if (_lookRoutine) {
        StopCoroutine(_lookRoutine);
        _lookRoutine = {};
    }
    _continueLooking = false;
    UnregisterEvents();
    if (BodyBehaviour* body = _body.Get()) {
        body->Dispose();
    }
    if (HealthBarBehaviour* bar = _healthBar.Get()) {
        bar->Dispose();
    }
}

} // namespace stompix
