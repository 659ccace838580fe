/*
 * Keeps a process-wide table pairing engines with their physics worlds, and passes the public
 * calls on to a core that works over Bullet. Acquire looks up the running engine, creates its
 * world on first use and hooks Step into the physics phase. That hook owns a handle, which lets
 * Current and Existing give out plain references and pointers. The core's constructor configures
 * Bullet and installs callbacks, some of them shared by all worlds in the process.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/log/Assert.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/WorldCore.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <algorithm>
#include <exception>

namespace platform {

namespace {

// The engine pointer is only compared, never dereferenced, so an entry may outlast its engine. The
// weak pointer keeps the table from holding a world alive.
struct Registry {
    Engine* engine;
    std::weak_ptr<PhysicsWorld> world;
};
std::vector<Registry>& Worlds() {
    static std::vector<Registry> worlds;
    return worlds;
}

} // namespace

// ------------------------------------------------------------------------------------------
// One world per engine

PhysicsWorld::PhysicsWorld() : _core(std::make_unique<detail::WorldCore>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components hold the world alive, so by now they are gone; drop what is left defensively.
    auto& worlds = Worlds();
    // When the last shared handle goes, this world's weak pointer has already expired, so the
    // first test matches its entry, along with any other dead ones.
    std::erase_if(worlds,
                  [this](const Registry& r) { return r.world.expired() || r.world.lock().get() == this; });
}

std::shared_ptr<PhysicsWorld> PhysicsWorld::Acquire() {
    Engine* engine = Engine::Current();
    STOMPIX_ASSERT(engine, "PhysicsWorld: no engine is running");
    auto& worlds = Worlds();
    for (auto& r : worlds) {
        if (r.engine == engine) {
            // An entry whose world is dead is passed over, so a new engine at a reused address
            // gets a fresh world.
            if (auto w = r.world.lock()) {
                return w;
            }
        }
    }
    std::erase_if(worlds, [](const Registry& r) { return r.world.expired(); });
    std::shared_ptr<PhysicsWorld> world(new PhysicsWorld());
    worlds.push_back({engine, world});
    // The hook holds the world, so it lives as long as the engine's hooks (after every object).
    engine->AddHook(FramePhase::Physics, [world] { world->Step(Time::DeltaTime()); });
    return world;
}

PhysicsWorld& PhysicsWorld::Current() {
    // The temporary handle ends with this statement; the reference stays valid because the
    // engine's hook still holds the world.
    return *Acquire();
}

// Neither creates a world nor asserts that an engine runs. The pointer carries no ownership, so it
// must not be kept beyond the world's last handle.
PhysicsWorld* PhysicsWorld::Existing() {
    Engine* engine = Engine::Current();
    for (auto& r : Worlds()) {
        if (r.engine == engine) {
            if (auto w = r.world.lock()) {
                return w.get();
            }
        }
    }
    return nullptr;
}

// ------------------------------------------------------------------------------------------
// The manual's calls, answered by the core

Vec3 PhysicsWorld::Gravity() const {
    return _core->Gravity();
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    _core->SetGravity(gravity);
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    _core->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    return _core->GetIgnoreLayerCollision(layer1, layer2);
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    return _core->LayerCollisionMask(layer);
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    _core->IgnoreCollision(const_cast<Collider&>(a), const_cast<Collider&>(b), ignore);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    return _core->GetIgnoreCollision(a, b);
}

void PhysicsWorld::IgnoreCollisionsAmong(const std::vector<Collider*>& colliders) {
    _core->IgnoreCollisionsAmong(colliders);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    return _core->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    return _core->OverlapSphere(center, radius, layerMask, triggers);
}

void PhysicsWorld::Step(float dt) {
    _core->Step(dt);
}

bool PhysicsWorld::IsPaused() const {
    return _core->IsPaused();
}

void PhysicsWorld::SetPaused(bool paused) {
    _core->SetPaused(paused);
}

void PhysicsWorld::SetShortStepIterations(float normalStep, int minimum) {
    _core->SetShortStepIterations(normalStep, minimum);
}

void PhysicsWorld::SyncStructure() {
    _core->SyncStructure();
}

float PhysicsWorld::ContactOffset() const {
    return _core->ContactOffset();
}

void PhysicsWorld::SetContactOffset(float metres) {
    _core->SetContactOffset(metres);
}

btDiscreteDynamicsWorld& PhysicsWorld::BulletWorld() {
    return _core->BulletWorld();
}

int PhysicsWorld::ObjectCount() const {
    return _core->ObjectCount();
}

int PhysicsWorld::RiderGroupCount() const {
    return _core->RiderGroupCount();
}

int64_t PhysicsWorld::StepCount() const {
    return _core->StepCount();
}

namespace detail {

// ------------------------------------------------------------------------------------------
// Creation and settings of the core

bool WorldCore::_writingPoses = false;

WorldCore::WorldCore() : _bt(std::make_unique<BulletParts>()) {
    _layerMatrix.fill(~0u);
    // Bullet asks this filter before it stores a broadphase pair, so a refused pair never reaches
    // the narrowphase.
    _bt->world.getPairCache()->setOverlapFilterCallback(&_filter);
    _bt->world.setGravity(ToBt(_gravity));
    // Bullet's step now refreshes the bounds of active objects only; an inactive object that is
    // moved needs its bounds updated explicitly.
    _bt->world.setForceUpdateAllAabbs(false);
    _bt->world.getSolverInfo().m_numIterations = _solverIterations;
    // This is a global of Bullet, not a setting of one world: each new core stores the same static
    // function again.
    gCompoundChildShapePairCallback = &WorldCore::ChildPairCallback;
    _bt->dispatcher.setNearCallback(&WorldCore::NearCallback);
    // Process-wide too. The lambda captures nothing, so OnPlacement is told only the transform and
    // the kind of change, not which world is meant.
    Transform::SetPlacementHook(
        [](Transform& t, Transform::PlacementChange change) { OnPlacement(t, static_cast<int>(change)); });
    _colliderById.push_back(nullptr); // ids start at 1
}

WorldCore::~WorldCore() = default;

void WorldCore::SetGravity(const Vec3& gravity) {
    _gravity = gravity;
    _bt->world.setGravity(ToBt(gravity));
    for (Rigidbody* rb : _dynamic) {
        // The world's setGravity also overwrites the gravity of active bodies that have
        // _useGravity off, so theirs is put back to zero here.
        if (!rb->_useGravity) {
            rb->Body()->setGravity(btVector3(0, 0, 0));
        }
        rb->Body()->activate();
    }
}

} // namespace detail

} // namespace platform
