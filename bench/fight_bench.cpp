// A full headless fight on the default content, as `stompix --headless` plays it: the main scene
// with its screens, the first level, the bot as the player, fixed 1/60 s frames.
//
// - HeadlessFight: from boot to the end of the first level (face-off, fight, game-over screen):
//   simulated game seconds per CPU second (goal: at least 200).
// - FightStepVsRawBullet: mid-fight, the game's frame of one physics step (every component, the
//   puppet pulls, riding voxels, triggers and contact dispatch, the screens) against one step of a
//   raw Bullet world holding copies of the same bodies, shapes and joints with the same collision
//   filtering; before each raw step every copy is put where the game's object is, moving as it
//   does, so both do the work of the same state. Stepped alternately in one run (goal: a ratio of
//   at most 1.2).
// The Debian benchmark library is a debug build; the figures are times measured here.
#include "content/levels/GameScene.h"
#include "data/player/PlayerData.h"
#include "data/stats/PlayerStats.h"
#include "fighters/CharacterController.h"
#include "fighters/PlayerController.h"
#include "fighters/ProximityDetector.h"
#include "flow/HeadlessBot.h"
#include "flow/InGameController.h"
#include "flow/LevelBehaviour.h"
#include "flow/MatchController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/Proxy.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Random.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "screens/navigation/Nav.h"
#include "support/BulletClone.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using benchsupport::CloneShape;

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;

const stompix::GameScene::Content& Content() {
    static const stompix::GameScene::Content content = [] {
        stompix::GameScene::Content c;
        if (const std::string error = stompix::GameScene::Load(c); !error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        return c;
    }();
    return content;
}

// The game with a fresh player record in a temporary folder.
struct HeadlessGame {
    HeadlessGame() {
        dir = std::filesystem::temp_directory_path() / ("stompix-fight-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = PrefsStore::Open(dir / PrefsStore::FileName);
        Prefs::Bind(store.get());
        vantor::Nav::Reset();
        EventSystem::Current().Reset();
        Random::InitState(11);
        stompix::GameScene::Install(engine, Content());
        engine.Boot(stompix::GameScene::Name);
        bot = GameObject::Create("Bot")->AddComponent<stompix::HeadlessBot>();
    }
    ~HeadlessGame() {
        engine.Shutdown();
        stompix::PlayerStats::Shutdown();
        Prefs::Bind(nullptr);
        vantor::Nav::Reset();
        std::filesystem::remove_all(dir);
    }
    stompix::MatchController* Match() const {
        stompix::InGameController* game = stompix::InGameController::Instance();
        stompix::LevelBehaviour* level = game ? game->CurrentLevel() : nullptr;
        return level ? level->gameObject().GetComponentInChildren<stompix::MatchController>(true) : nullptr;
    }
    bool Fighting() const {
        stompix::MatchController* match = Match();
        return match && match->Player() && match->Player()->IsInitialized() && !match->MatchEnded() &&
               match->Player()->Detector() && match->Player()->Detector()->IsInitialized();
    }

    std::filesystem::path dir;
    std::unique_ptr<PrefsStore> store;
    Engine engine;
    stompix::HeadlessBot* bot = nullptr;
};

void BM_HeadlessFight(benchmark::State& state) {
    double gameSeconds = 0, cpuSeconds = 0, fightSeconds = 0;
    int levels = 0, won = 0;
    for (auto _ : state) {
        HeadlessGame game;
        const std::clock_t start = std::clock();
        const double gameStart = Time::TimeD();
        const float frameTime = state.range(0) == 0 ? kFrame : static_cast<float>(state.range(0)) / 1000.0f;
        for (int frame = 0; frame < 60 * 60 * 30 && game.bot->Reports().empty(); ++frame) {
            game.engine.Frame(frameTime);
        }
        cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        gameSeconds += Time::TimeD() - gameStart;
        for (const stompix::LevelReport& r : game.bot->Reports()) {
            ++levels;
            won += r.won ? 1 : 0;
            fightSeconds += r.gameSeconds;
        }
    }
    state.counters["game_s_per_cpu_s"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["fight_s"] = fightSeconds / static_cast<double>(state.iterations());
    state.counters["levels"] = levels;
    state.counters["won"] = won;
}
// The argument is the fixed frame time in milliseconds: 0 for the app's 1/60 s, and 20 for one
// physics step per frame.
BENCHMARK(BM_HeadlessFight)->Unit(benchmark::kSecond)->Iterations(1)->Arg(0)->Arg(20);

// ------------------------------------------------------------------------------------------
// The raw Bullet copy of the game's world

struct RawWorld {
    // Copies every object and joint. Filtering: each object gets one group bit for its layer and a
    // mask from the game's layer matrix; the objects of one fighter never meet each other (as the
    // body's ignore table has it), which a broadphase callback checks by fighter index.
    explicit RawWorld(PhysicsWorld& game) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setGravity(btVector3(0, -9.81f, 0));
        world->setForceUpdateAllAabbs(false);
        btDiscreteDynamicsWorld& src = game.BulletWorld();
        world->getSolverInfo().m_numIterations = src.getSolverInfo().m_numIterations;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        std::map<const btCollisionObject*, btCollisionObject*> map;
        std::map<const btCollisionObject*, const detail::Proxy*> proxies;
        for (int i = 0; i < src.getNumCollisionObjects(); ++i) {
            const btCollisionObject* o = src.getCollisionObjectArray()[i];
            const auto* proxy = static_cast<const detail::Proxy*>(o->getUserPointer());
            proxies[o] = proxy;
            btCollisionShape* shape = CloneShape(o->getCollisionShape(), shapes);
            const int layer =
                proxy ? (proxy->kind == detail::Proxy::Kind::Riders ? proxy->layer : LayerOf(*proxy)) : 0;
            const int group = 1 << layer;
            const int mask = static_cast<int>(game.LayerCollisionMask(layer));
            btCollisionObject* copy;
            if (const btRigidBody* rb = btRigidBody::upcast(o)) {
                const float invMass = rb->getInvMass();
                const btVector3 invI = rb->getInvInertiaDiagLocal();
                const btVector3 inertia(invI.x() > 0 ? 1 / invI.x() : 0, invI.y() > 0 ? 1 / invI.y() : 0,
                                        invI.z() > 0 ? 1 / invI.z() : 0);
                btRigidBody::btRigidBodyConstructionInfo info(invMass > 0 ? 1 / invMass : 0, nullptr, shape,
                                                              inertia);
                auto* body = new btRigidBody(info);
                body->setCollisionFlags(rb->getCollisionFlags() &
                                        ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
                body->setWorldTransform(rb->getWorldTransform());
                body->setLinearVelocity(rb->getLinearVelocity());
                body->setAngularVelocity(rb->getAngularVelocity());
                body->setFriction(rb->getFriction());
                body->setDamping(rb->getLinearDamping(), rb->getAngularDamping());
                body->setGravity(rb->getGravity());
                body->forceActivationState(rb->getActivationState());
                world->addRigidBody(body, group, mask);
                copy = body;
            } else {
                copy = new btCollisionObject();
                copy->setCollisionShape(shape);
                copy->setCollisionFlags(o->getCollisionFlags() &
                                        ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
                copy->setWorldTransform(o->getWorldTransform());
                copy->setFriction(o->getFriction());
                copy->forceActivationState(o->getActivationState());
                world->addCollisionObject(copy, group, mask);
            }
            copy->setUserIndex(FighterOf(proxy));
            objects.emplace_back(copy);
            map[o] = copy;
        }
        for (int i = 0; i < src.getNumConstraints(); ++i) {
            auto* c = static_cast<btGeneric6DofSpring2Constraint*>(src.getConstraint(i));
            auto* a = btRigidBody::upcast(map[&c->getRigidBodyA()]);
            auto* b = btRigidBody::upcast(map[&c->getRigidBodyB()]);
            if (!a || !b) {
                continue;
            }
            auto* copy =
                new btGeneric6DofSpring2Constraint(*a, *b, c->getFrameOffsetA(), c->getFrameOffsetB());
            *copy->getTranslationalLimitMotor() = *c->getTranslationalLimitMotor();
            for (int k = 0; k < 3; ++k) {
                *copy->getRotationalLimitMotor(k) = *c->getRotationalLimitMotor(k);
            }
            world->addConstraint(copy, true);
            constraints.emplace_back(copy);
        }
        for (auto& [from, to] : map) {
            pairs.emplace_back(from, to);
        }
        source = &src;
    }
    ~RawWorld() {
        for (auto& c : constraints) {
            world->removeConstraint(c.get());
        }
        for (auto& o : objects) {
            world->removeCollisionObject(o.get());
        }
    }

    static int LayerOf(const detail::Proxy& p) {
        for (int layer = 0; layer < 32; ++layer) {
            if (p.layerSet & (1u << layer)) {
                return layer;
            }
        }
        return 0;
    }
    // The index of the fighter (its controller's object) an object belongs to, or -1.
    int FighterOf(const detail::Proxy* p) {
        if (!p || p->members.empty()) {
            return -1;
        }
        const GameObject* o = &p->members.front()->gameObject();
        auto* controller = o->GetComponentInParent<stompix::CharacterController>(true);
        if (!controller) {
            return -1;
        }
        auto [it, added] = fighters.emplace(controller, static_cast<int>(fighters.size()));
        return it->second;
    }

    // Puts every copy where the game's object now is, moving as fast as it does, so that the
    // raw step below does the collision and solver work of the same state. Objects the game has
    // removed since the copy was made stay where they were.
    void Sync() {
        live.clear();
        for (int i = 0; i < source->getNumCollisionObjects(); ++i) {
            live.insert(source->getCollisionObjectArray()[i]);
        }
        for (auto& [from, to] : pairs) {
            if (!live.count(from)) {
                continue;
            }
            to->setWorldTransform(from->getWorldTransform());
            const btRigidBody* a = btRigidBody::upcast(from);
            btRigidBody* b = btRigidBody::upcast(to);
            if (a && b) {
                b->setLinearVelocity(a->getLinearVelocity());
                b->setAngularVelocity(a->getAngularVelocity());
                b->setInterpolationWorldTransform(from->getWorldTransform());
                b->activate();
            }
        }
    }
    void Step(float dt) { world->stepSimulation(dt, 0, dt); }

    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
                !(b->m_collisionFilterGroup & a->m_collisionFilterMask)) {
                return false;
            }
            const auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
            const auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
            if (oa->getUserIndex() >= 0 && oa->getUserIndex() == ob->getUserIndex()) {
                return false; // one fighter's own colliders
            }
            // As in the game: solid pairs need a dynamic body; a trigger needs a rigid body.
            const bool triggerA = oa->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
            const bool triggerB = ob->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
            const bool bodyA = btRigidBody::upcast(oa) != nullptr, bodyB = btRigidBody::upcast(ob) != nullptr;
            if (triggerA || triggerB) {
                return (triggerA ? bodyB : bodyA) || (triggerA && triggerB && (bodyA || bodyB));
            }
            return !oa->isStaticOrKinematicObject() || !ob->isStaticOrKinematicObject();
        }
    } filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;
    std::vector<std::pair<const btCollisionObject*, btCollisionObject*>> pairs;
    std::set<const btCollisionObject*> live;
    const btDiscreteDynamicsWorld* source = nullptr;
    std::map<const void*, int> fighters;
};

void BM_FightStepVsRawBullet(benchmark::State& state) {
    HeadlessGame game;
    // Into the fight, and a second of it, so bodies touch and voxels fly.
    for (int frame = 0; frame < 60 * 60 && !game.Fighting(); ++frame) {
        game.engine.Frame(kFrame);
    }
    for (int i = 0; i < 60 && game.Fighting(); ++i) {
        game.engine.Frame(kFrame);
    }
    RawWorld raw(PhysicsWorld::Current());
    const int objects = raw.world->getNumCollisionObjects();
    Clock::duration gameTime{0}, rawTime{0};
    int steps = 0;
    for (auto _ : state) {
        // One physics step per frame, also while the game runs in slow motion.
        const float step = Time::FixedDeltaTime();
        const auto t0 = Clock::now();
        game.engine.Frame(step / std::max(Time::TimeScale(), 1e-6f));
        const auto t1 = Clock::now();
        raw.Sync();
        const auto t2 = Clock::now();
        raw.Step(step);
        const auto t3 = Clock::now();
        (void)t2;
        gameTime += t1 - t0;
        rawTime += t3 - t2;
        ++steps;
    }
    const double g = std::chrono::duration<double, std::milli>(gameTime).count() / steps;
    const double r = std::chrono::duration<double, std::milli>(rawTime).count() / steps;
    state.counters["game_ms"] = g;
    state.counters["raw_ms"] = r;
    state.counters["ratio"] = r > 0 ? g / r : 0;
    state.counters["objects"] = objects;
    state.counters["fighting"] = game.Fighting() ? 1 : 0;
}
BENCHMARK(BM_FightStepVsRawBullet)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

BENCHMARK_MAIN();
