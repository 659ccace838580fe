// A full headless fight on the default content, as `stompix --headless` plays it: the main scene
// with its screens, the first level, the bot as the player, fixed 1/60 s frames.
//
// - HeadlessFight: from boot to the end of the first level (face-off, fight, game-over screen):
//   simulated game seconds per CPU second (goal: at least 200), the fight's own rate, and each
//   phase's share of the time.
// - FaceOffFrame: one frame of the face-off while the player reads it.
// - FightStepVsRawBullet: mid-fight, the game's fixed step (every component, the puppet pulls,
//   riding voxels, triggers and contact dispatch) and the whole frame holding it (the screens,
//   animation and tweens on top) against one step of a raw Bullet world holding copies of the
//   same bodies, shapes and joints with the same collision filtering. After each game step the
//   copy takes the game's objects as they now are (knocked-off voxels added, removed objects and
//   joints dropped, compounds losing the same parts) and every copy gets the state its game
//   object started that step from, so the raw world takes the same step. Stepped alternately in
//   one run over several fights; only steps inside a fight are measured (goal: a ratio of at
//   most 1.2).
// The Debian benchmark library is a debug build; the figures are times measured here.
#include "bodies/BodyBehaviour.h"
#include "content/levels/GameScene.h"
#include "fighters/CharacterController.h"
#include "fighters/PlayerController.h"
#include "fighters/ProximityDetector.h"
#include "flow/HeadlessBot.h"
#include "flow/InGameController.h"
#include "flow/LevelBehaviour.h"
#include "flow/MatchController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Puppet.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/Proxy.h"
#include "platform/physics/detail/RowSolver.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "screens/GameOverPanel.h"
#include "session/GameSession.h"
#include "support/BulletClone.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cstdint>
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

using benchsupport::CloneBody;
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

// A fresh folder for one game's player record, gone with it.
struct BenchDataDir {
    BenchDataDir() {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~BenchDataDir() { std::filesystem::remove_all(path); }
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("stompix-fight-bench-" + std::to_string(::getpid()));
};

// The game as the app starts it headless, with a fresh player record, the bot as the player.
struct HeadlessGame {
    HeadlessGame() : session(Options(dir.path)), engine(session.Engine()) {
        std::string error;
        if (!session.Start(error) || !session.Boot()) {
            std::fprintf(stderr, "the game did not start: %s\n", error.c_str());
            std::abort();
        }
        bot = session.AddBot(false);
    }
    static stompix::GameSessionOptions Options(const std::filesystem::path& dir) {
        stompix::GameSessionOptions options;
        options.dataDir = dir;
        options.content = Content();
        options.seed = 11;
        return options;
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

    BenchDataDir dir;
    stompix::GameSession session;
    Engine& engine;
    stompix::HeadlessBot* bot = nullptr;
};

// Wall time spent inside Bullet's own simulation steps, summed through its tick callbacks.
struct BulletTimer {
    static void Pre(btDynamicsWorld* world, btScalar) {
        if (keepStates) {
            const auto t = Clock::now();
            KeepStates(*world);
            outside += Clock::now() - t;
        }
        started = Clock::now();
    }
    static void Post(btDynamicsWorld*, btScalar) { inside += Clock::now() - started; }
    // Hooks the world of the running scene (a level load may bring a new one).
    static void Watch() {
        btDiscreteDynamicsWorld& world = PhysicsWorld::Current().BulletWorld();
        if (world.getWorldUserInfo() != &inside) {
            world.setInternalTickCallback(&Pre, &inside, true);
            world.setInternalTickCallback(&Post, &inside, false);
        }
    }
    // Every object as the game's step is about to simulate it: pose, velocities, sleep, and the
    // forces and torques the game applied (gravity, which each world adds itself, taken out), so
    // that a copy can take the same step from the same state.
    struct State {
        btTransform pose;
        btVector3 linear{0, 0, 0}, angular{0, 0, 0}, force{0, 0, 0}, torque{0, 0, 0};
        int activation = 0;
        float deactivation = 0;
    };
    static void KeepStates(btDynamicsWorld& world) {
        states.clear();
        for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
            const btCollisionObject* o = world.getCollisionObjectArray()[i];
            State s;
            s.pose = o->getWorldTransform();
            s.activation = o->getActivationState();
            s.deactivation = o->getDeactivationTime();
            if (const btRigidBody* body = btRigidBody::upcast(o)) {
                s.linear = body->getLinearVelocity();
                s.angular = body->getAngularVelocity();
                if (body->getInvMass() > 0) {
                    s.force = body->getTotalForce() - body->getGravity() / body->getInvMass();
                    s.torque = body->getTotalTorque();
                }
            }
            states[o] = s;
        }
    }
    static inline Clock::time_point started;
    static inline Clock::duration inside{0};
    // Time of the benchmark's own bookkeeping inside the game's step, left out of its figures.
    static inline Clock::duration outside{0};
    static inline bool keepStates = false;
    static inline std::map<const btCollisionObject*, State> states;
};

// Where a headless level spends its frames. Each phase's frames run through an instance of its
// own (PhaseFrame<Fight, false> and so on, `true` for the frames slowed by a slow motion), so an
// instruction profile (valgrind --tool=callgrind) splits the level the same way.
enum Phase { FaceOff, Fight, AfterFight, GameOver, PhaseCount };

// How far the joints of the fighters' bones have drifted apart: the distance between the two
// frames of every joint of the running world, which a perfect solve keeps at zero (the bones'
// joints lock the linear axes). Fewer solver iterations show here first.
struct JointGap {
    void Sample(btDynamicsWorld& world) {
        for (int i = 0; i < world.getNumConstraints(); ++i) {
            auto* joint = dynamic_cast<btGeneric6DofSpring2Constraint*>(world.getConstraint(i));
            if (!joint || !joint->isEnabled()) {
                continue;
            }
            joint->calculateTransforms();
            const double gap =
                (joint->getCalculatedTransformA().getOrigin() - joint->getCalculatedTransformB().getOrigin())
                    .length();
            sum += gap;
            worst = std::max(worst, gap);
            ++count;
            ++tenthsOfMm[std::min<size_t>(static_cast<size_t>(gap * 1e4), tenthsOfMm.size() - 1)];
        }
    }
    double MeanMm() const { return count > 0 ? 1000.0 * sum / static_cast<double>(count) : 0; }
    // The gap that 99 of 100 joint samples stay within.
    double P99Mm() const {
        int64_t seen = 0;
        for (size_t i = 0; i < tenthsOfMm.size(); ++i) {
            seen += tenthsOfMm[i];
            if (seen * 100 >= count * 99) {
                return static_cast<double>(i + 1) / 10.0;
            }
        }
        return 0;
    }
    double sum = 0, worst = 0;
    int64_t count = 0;
    std::array<int64_t, 1000> tenthsOfMm{};
};
const char* const kPhaseNames[PhaseCount] = {"faceoff", "fight", "after_fight", "gameover"};
template <Phase, bool Slow>
[[gnu::noinline]] void PhaseFrame(Engine& engine, float dt) {
    // A count of its own keeps each instance from being folded into another identical function.
    static int frames = 0;
    benchmark::DoNotOptimize(++frames);
    engine.Frame(dt);
    benchmark::ClobberMemory(); // no tail call: the phase shows in profiles
}
void (*const kPhaseFrames[2][PhaseCount])(Engine&, float) = {
    {PhaseFrame<FaceOff, false>, PhaseFrame<Fight, false>, PhaseFrame<AfterFight, false>,
     PhaseFrame<GameOver, false>},
    {PhaseFrame<FaceOff, true>, PhaseFrame<Fight, true>, PhaseFrame<AfterFight, true>,
     PhaseFrame<GameOver, true>}};

// The phase a frame starts in: before the challenge (level load, face-off), the fight, from its
// end to the game-over screen, and the game-over screen until the next level.
Phase PhaseOf(const HeadlessGame& game, const platform::GameObject* gameOver) {
    if (gameOver && gameOver->ActiveInHierarchy()) {
        return GameOver;
    }
    const stompix::MatchController* match = game.Match();
    if (match && match->MatchEnded()) {
        return AfterFight;
    }
    return game.Fighting() ? Fight : FaceOff;
}

void BM_HeadlessFight(benchmark::State& state) {
    double gameSeconds = 0, clockSeconds = 0, cpuSeconds = 0, fightSeconds = 0;
    Clock::duration wall{0}, slowWall{0};
    Clock::duration phaseWall[PhaseCount] = {};
    double phaseGame[PhaseCount] = {};
    BulletTimer::inside = Clock::duration{0};
    int levels = 0, won = 0;
    int64_t steps = 0;
    JointGap gap[2];
    for (auto _ : state) {
        HeadlessGame game;
        const auto* panel = game.engine.Scenes().FindObjectOfType<stompix::GameOverPanel>(true);
        const platform::GameObject* gameOver = panel ? &panel->gameObject() : nullptr;
        // Only the frames are timed: the benchmark's own look at the game between them (which
        // phase it is in, the joints' drift) is not the game's time.
        std::clock_t cpu = 0;
        Clock::duration frames{0};
        const double gameStart = Time::TimeD();
        const double clockStart = Time::UnscaledTimeD();
        const int64_t stepsStart = Time::FixedStepCount();
        const float frameTime = state.range(0) == 0 ? kFrame : static_cast<float>(state.range(0)) / 1000.0f;
        for (int frame = 0; frame < 60 * 60 * 30 && game.bot->Reports().empty(); ++frame) {
            BulletTimer::Watch();
            const bool slow = Time::TimeScale() < 1.0f;
            const Phase phase = PhaseOf(game, gameOver);
            const double frameGame = Time::TimeD();
            const std::clock_t frameCpu = std::clock();
            const auto frameStart = Clock::now();
            kPhaseFrames[slow ? 1 : 0][phase](game.engine, frameTime);
            const auto frameWall = Clock::now() - frameStart;
            cpu += std::clock() - frameCpu;
            frames += frameWall;
            phaseWall[phase] += frameWall;
            phaseGame[phase] += Time::TimeD() - frameGame;
            if (slow) {
                slowWall += frameWall;
            }
            if (phase == Fight) {
                gap[slow ? 1 : 0].Sample(PhysicsWorld::Current().BulletWorld());
            }
        }
        cpuSeconds += static_cast<double>(cpu) / CLOCKS_PER_SEC;
        wall += frames;
        gameSeconds += Time::TimeD() - gameStart;
        clockSeconds += Time::UnscaledTimeD() - clockStart;
        steps += Time::FixedStepCount() - stepsStart;
        for (const stompix::LevelReport& r : game.bot->Reports()) {
            ++levels;
            won += r.won ? 1 : 0;
            fightSeconds += r.gameSeconds;
        }
    }
    const auto share = [&](Clock::duration part) {
        return wall.count() > 0 ? static_cast<double>(part.count()) / static_cast<double>(wall.count()) : 0.0;
    };
    const double bulletShare = share(BulletTimer::inside);
    // Game seconds are scaled time (the level's own clock, slowed by the slow motions);
    // clock seconds are the simulated clock's, as a player would wait them.
    state.counters["game_s_per_cpu_s"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
    state.counters["clock_s_per_cpu_s"] = cpuSeconds > 0 ? clockSeconds / cpuSeconds : 0;
    // The fight alone: its game seconds against the CPU time of its frames (the level's CPU time
    // split by the phases' shares of the wall time). Longer fights move the level's rate towards
    // this one.
    const double fightCpu = cpuSeconds * share(phaseWall[Fight]);
    state.counters["fight_s_per_cpu_s"] = fightCpu > 0 ? fightSeconds / fightCpu : 0;
    // The share of the time inside Bullet's steps, and the rate Bullet's steps alone would allow.
    state.counters["bullet_share"] = bulletShare;
    state.counters["bullet_only_game_s_per_cpu_s"] =
        cpuSeconds > 0 && bulletShare > 0 ? gameSeconds / (cpuSeconds * bulletShare) : 0;
    // Slow motion steps physics by a twentieth of a step per frame: frames that cost a full step
    // for very little game time.
    state.counters["slow_motion_share"] = share(slowWall);
    // Each phase's share of the time and its game seconds per level.
    for (int p = 0; p < PhaseCount; ++p) {
        state.counters[std::string("share_") + kPhaseNames[p]] = share(phaseWall[p]);
        state.counters[std::string(kPhaseNames[p]) + "_game_s"] =
            phaseGame[p] / static_cast<double>(state.iterations());
    }
    state.counters["us_per_step"] =
        steps > 0 ? std::chrono::duration<double, std::micro>(wall).count() / static_cast<double>(steps) : 0;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["clock_s"] = clockSeconds / static_cast<double>(state.iterations());
    state.counters["fight_s"] = fightSeconds / static_cast<double>(state.iterations());
    state.counters["levels"] = levels;
    state.counters["won"] = won;
    // Joint drift in the fight's frames, at normal speed and slowed: mean and worst, millimetres.
    state.counters["joint_gap_mm"] = gap[0].MeanMm();
    state.counters["joint_gap_p99_mm"] = gap[0].P99Mm();
    state.counters["joint_gap_worst_mm"] = 1000.0 * gap[0].worst;
    state.counters["slow_joint_gap_mm"] = gap[1].MeanMm();
    state.counters["slow_joint_gap_p99_mm"] = gap[1].P99Mm();
    state.counters["slow_joint_gap_worst_mm"] = 1000.0 * gap[1].worst;
}
BENCHMARK(BM_HeadlessFight)->Unit(benchmark::kSecond)->Iterations(4)->Arg(0)->Arg(20);

// A frame of the face-off while the player reads it (the bot held back): once the fighters have
// settled, their animation holds them instead of the simulation.
void BM_FaceOffFrame(benchmark::State& state) {
    HeadlessGame game;
    game.bot->SetEnabled(false);
    for (int frame = 0; frame < 60 * 5 && !(game.Match() && game.Match()->IsInitialized()); ++frame) {
        game.engine.Frame(kFrame);
    }
    for (int frame = 0; frame < 60; ++frame) {
        game.engine.Frame(kFrame);
    }
    for (auto _ : state) {
        game.engine.Frame(kFrame);
    }
    const stompix::MatchController* match = game.Match();
    const platform::Puppet* puppet = match ? match->Player()->Body()->PuppetController() : nullptr;
    state.counters["held"] = puppet && puppet->IsHeld() ? 1 : 0;
}
BENCHMARK(BM_FaceOffFrame)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------------------------------
// The raw Bullet copy of the game's world

struct RawWorld {
    // Copies every object and joint. Filtering: each object gets one group bit for its layer and a
    // mask from the game's layer matrix, and pairs are decided by the game's own filter.
    explicit RawWorld(PhysicsWorld& game) : game(game), source(&game.BulletWorld()) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setGravity(btVector3(0, -9.81f, 0));
        world->setForceUpdateAllAabbs(false);
        world->getSolverInfo().m_numIterations = source->getSolverInfo().m_numIterations;
        filter.game = source->getPairCache()->getOverlapFilterCallback();
        if (const auto* dbvt = dynamic_cast<const btDbvtBroadphase*>(source->getBroadphase())) {
            broadphase.m_deferedcollide = dbvt->m_deferedcollide;
            broadphase.m_prediction = dbvt->m_prediction;
        }
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        Mirror();
    }
    ~RawWorld() {
        for (auto& [from, c] : constraints) {
            world->removeConstraint(c.get());
        }
        for (auto& [from, c] : objects) {
            world->removeCollisionObject(c.object.get());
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
    // The colliders a shape's parts stand for, in child order.
    static std::vector<const void*> Parts(const btCollisionObject* o) {
        std::vector<const void*> parts;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                parts.push_back(compound->getChildShape(i)->getUserPointer());
            }
        } else {
            parts.push_back(shape->getUserPointer());
        }
        return parts;
    }

    struct Copy {
        std::unique_ptr<btCollisionObject> object;
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        const btCollisionShape* sourceShape = nullptr;
        std::vector<const void*> parts;
        btTransform lastPose = btTransform::getIdentity();
        bool synced = false;
    };

    void AddCopy(const btCollisionObject* o) {
        const auto* proxy = static_cast<const detail::Proxy*>(o->getUserPointer());
        Copy copy;
        btCollisionShape* shape = CloneShape(o->getCollisionShape(), copy.shapes);
        copy.sourceShape = o->getCollisionShape();
        copy.parts = Parts(o);
        const int layer =
            proxy ? (proxy->kind == detail::Proxy::Kind::Riders ? proxy->layer : LayerOf(*proxy)) : 0;
        const int group = 1 << layer;
        const int mask = static_cast<int>(game.LayerCollisionMask(layer));
        if (const btRigidBody* rb = btRigidBody::upcast(o)) {
            btRigidBody* body = CloneBody(*rb, shape);
            copy.object.reset(body);
            world->addRigidBody(body, group, mask);
        } else {
            copy.object = std::make_unique<btCollisionObject>();
            copy.object->setCollisionShape(shape);
            copy.object->setCollisionFlags(o->getCollisionFlags() &
                                           ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
            copy.object->setWorldTransform(o->getWorldTransform());
            copy.object->setFriction(o->getFriction());
            copy.object->setRestitution(o->getRestitution());
            copy.object->forceActivationState(o->getActivationState());
            world->addCollisionObject(copy.object.get(), group, mask);
        }
        copy.object->setUserPointer(const_cast<btCollisionObject*>(o));
        objects[o] = std::move(copy);
    }

    void RemoveCopy(std::map<const btCollisionObject*, Copy>::iterator it) {
        for (auto c = constraints.begin(); c != constraints.end();) {
            if (&c->second->getRigidBodyA() == it->second.object.get() ||
                &c->second->getRigidBodyB() == it->second.object.get()) {
                world->removeConstraint(c->second.get());
                c = constraints.erase(c);
            } else {
                ++c;
            }
        }
        world->removeCollisionObject(it->second.object.get());
        objects.erase(it);
    }

    // A compound of the game that lost or gained parts (voxels leaving or joining a carrier):
    // the copy's compound loses and gains the same parts, keeping its pairs and contacts as the
    // game's object keeps its own. False when the shape is not a compound.
    bool FollowParts(Copy& copy, const btCollisionObject* o) {
        const btCollisionShape* from = o->getCollisionShape();
        btCollisionShape* to = copy.object->getCollisionShape();
        if (!from->isCompound() || !to->isCompound()) {
            return false;
        }
        const auto* source = static_cast<const btCompoundShape*>(from);
        auto* target = static_cast<btCompoundShape*>(to);
        const std::vector<const void*> parts = Parts(o);
        const std::set<const void*> wanted(parts.begin(), parts.end());
        std::set<const void*> held;
        for (int i = target->getNumChildShapes() - 1; i >= 0; --i) {
            const void* part = target->getChildShape(i)->getUserPointer();
            if (wanted.count(part)) {
                held.insert(part);
            } else {
                target->removeChildShapeByIndex(i);
            }
        }
        for (int i = 0; i < source->getNumChildShapes(); ++i) {
            if (!held.count(source->getChildShape(i)->getUserPointer())) {
                target->addChildShape(source->getChildTransform(i),
                                      CloneShape(source->getChildShape(i), copy.shapes));
            }
        }
        copy.parts = parts;
        return true;
    }

    // Makes the copy hold the same objects and joints as the game's world now: objects the game
    // added (knocked-off voxels) are copied, removed ones dropped, a compound that lost or gained
    // parts (a voxel leaving its carrier) follows it, and an object with a new shape is copied
    // again. The copies' shapes point to the game's colliders, so the game's filter for the parts
    // of compounds decides for both.
    void Mirror() {
        live.clear();
        for (int i = 0; i < source->getNumCollisionObjects(); ++i) {
            const btCollisionObject* o = source->getCollisionObjectArray()[i];
            live.insert(o);
            auto it = objects.find(o);
            if (it != objects.end() && (it->second.sourceShape != o->getCollisionShape() ||
                                        (it->second.parts != Parts(o) && !FollowParts(it->second, o)))) {
                RemoveCopy(it);
                it = objects.end();
            }
            if (it == objects.end()) {
                AddCopy(o);
            }
        }
        for (auto it = objects.begin(); it != objects.end();) {
            if (!live.count(it->first)) {
                auto next = std::next(it);
                RemoveCopy(it);
                it = next;
            } else {
                ++it;
            }
        }
        liveConstraints.clear();
        for (int i = 0; i < source->getNumConstraints(); ++i) {
            auto* c = static_cast<btGeneric6DofSpring2Constraint*>(source->getConstraint(i));
            liveConstraints.insert(c);
            if (constraints.count(c)) {
                continue;
            }
            auto a = objects.find(&c->getRigidBodyA());
            auto b = objects.find(&c->getRigidBodyB());
            btRigidBody* ra = a != objects.end() ? btRigidBody::upcast(a->second.object.get()) : nullptr;
            btRigidBody* rb = b != objects.end() ? btRigidBody::upcast(b->second.object.get()) : nullptr;
            if (!ra || !rb) {
                continue;
            }
            auto copy = std::make_unique<btGeneric6DofSpring2Constraint>(*ra, *rb, c->getFrameOffsetA(),
                                                                         c->getFrameOffsetB());
            *copy->getTranslationalLimitMotor() = *c->getTranslationalLimitMotor();
            for (int k = 0; k < 3; ++k) {
                *copy->getRotationalLimitMotor(k) = *c->getRotationalLimitMotor(k);
            }
            world->addConstraint(copy.get(), true);
            constraints[c] = std::move(copy);
        }
        for (auto it = constraints.begin(); it != constraints.end();) {
            if (!liveConstraints.count(it->first)) {
                world->removeConstraint(it->second.get());
                it = constraints.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Mirrors the structure, then gives every copy the state its game object had when the game's
    // last step began (pose, velocities, sleep, the forces applied), with the same joint targets,
    // so that the raw step takes that same step from the same state.
    void Sync() {
        Mirror();
        // The game's world sets its solver's iterations for each step (short steps solve fewer).
        world->getSolverInfo().m_numIterations = source->getSolverInfo().m_numIterations;
        for (auto& [from, copy] : objects) {
            // The state the game's last step started from; objects the game made since then
            // (knocked-off voxels) as they are now.
            BulletTimer::State now;
            const auto kept = BulletTimer::states.find(from);
            const btRigidBody* a = btRigidBody::upcast(from);
            if (kept != BulletTimer::states.end()) {
                now = kept->second;
            } else {
                now.pose = from->getWorldTransform();
                now.activation = from->getActivationState();
                now.deactivation = from->getDeactivationTime();
                if (a) {
                    now.linear = a->getLinearVelocity();
                    now.angular = a->getAngularVelocity();
                }
            }
            btCollisionObject* to = copy.object.get();
            to->setWorldTransform(now.pose);
            if (btRigidBody* b = btRigidBody::upcast(to); a && b) {
                b->setLinearVelocity(now.linear);
                b->setAngularVelocity(now.angular);
                // A kinematic copy moves from the game object's pose at the last sync, so that
                // the step gives it the velocity the game's object moved with.
                const bool moved = a->isKinematicObject() && copy.synced;
                b->setInterpolationWorldTransform(moved ? copy.lastPose : now.pose);
                b->forceActivationState(now.activation);
                b->setDeactivationTime(now.deactivation);
                b->clearForces();
                b->applyCentralForce(now.force);
                b->applyTorque(now.torque);
            }
            copy.lastPose = now.pose;
            copy.synced = true;
        }
        for (auto& [from, copy] : constraints) {
            auto* c = static_cast<btGeneric6DofSpring2Constraint*>(const_cast<btTypedConstraint*>(from));
            for (int k = 0; k < 3; ++k) {
                *copy->getRotationalLimitMotor(k) = *c->getRotationalLimitMotor(k);
            }
        }
    }
    void Step(float dt) { world->stepSimulation(dt, 0, dt); }

    // The game's own pair decision (layers, rigid body rules, ignore pairs, one fighter's own
    // colliders), asked about the objects the copies stand for.
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            auto* oa = static_cast<btCollisionObject*>(
                static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
            auto* ob = static_cast<btCollisionObject*>(
                static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
            if (!oa || !ob || !oa->getBroadphaseHandle() || !ob->getBroadphaseHandle()) {
                return false;
            }
            return game->needBroadphaseCollision(oa->getBroadphaseHandle(), ob->getBroadphaseHandle());
        }
        btOverlapFilterCallback* game = nullptr;
    } filter;
    PhysicsWorld& game;
    btDiscreteDynamicsWorld* source = nullptr;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    // The game's solver (Bullet's, with the rows in SSE2 registers where there are any), so the
    // ratio measures what the game adds around Bullet, not how fast its rows are.
    detail::RowSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::map<const btCollisionObject*, Copy> objects;
    std::map<const btTypedConstraint*, std::unique_ptr<btGeneric6DofSpring2Constraint>> constraints;
    std::set<const btCollisionObject*> live;
    std::set<const btTypedConstraint*> liveConstraints;
};

// Wall time spent in the engine's fixed steps: from the step's start, through every FixedUpdate
// and the physics world's step with its trigger and collision callbacks, to the last physics hook.
struct StepTimer {
    static void Watch(Engine& engine) {
        if (watching != &engine) {
            watching = &engine;
            // The world's hook is in place by now, so this one runs after it.
            engine.AddHook(FramePhase::FixedStart, [] { started = Clock::now(); });
            engine.AddHook(FramePhase::Physics, [] { inside += Clock::now() - started; });
        }
    }
    static inline Engine* watching = nullptr;
    static inline Clock::time_point started;
    static inline Clock::duration inside{0};
};

// Contact points held by a world's manifolds after its step.
int ContactPoints(btDiscreteDynamicsWorld& world) {
    int points = 0;
    for (int i = 0; i < world.getDispatcher()->getNumManifolds(); ++i) {
        points += world.getDispatcher()->getManifoldByIndexInternal(i)->getNumContacts();
    }
    return points;
}

// The measured game frame, kept out of line so profiles can tell it from the frames between fights.
[[gnu::noinline]] void MeasuredFrame(Engine& engine, float dt) {
    engine.Frame(dt);
    benchmark::ClobberMemory(); // no tail call: the frame shows in profiles
}

// Mid-fight steps only: the bot plays on through face-offs, game-over screens and level loads
// between fights without being measured, and the copy is rebuilt for each new fight once it has
// run a second (bodies touch, voxels fly).
void BM_FightStepVsRawBullet(benchmark::State& state) {
    HeadlessGame game;
    std::unique_ptr<RawWorld> raw;
    // The fight the copy was made for, told apart by the levels reported before it (a new match
    // may live where the last one did).
    size_t copiedFight = SIZE_MAX;
    Clock::duration gameTime{0}, rawTime{0}, gameBullet{0}, gameStep{0};
    int steps = 0, fights = 0;
    double objects = 0, gameContacts = 0, rawContacts = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < 60 * 600; ++frame) {
            if (game.Fighting() && game.bot->Reports().size() == copiedFight) {
                break;
            }
            if (game.Fighting() && game.bot->Reports().size() != copiedFight) {
                for (int i = 0; i < 60 && game.Fighting(); ++i) {
                    game.engine.Frame(kFrame);
                }
                if (game.Fighting()) {
                    raw.reset();
                    raw = std::make_unique<RawWorld>(PhysicsWorld::Current());
                    copiedFight = game.bot->Reports().size();
                    ++fights;
                }
                continue;
            }
            game.engine.Frame(kFrame);
        }
        // One physics step per frame, also while the game runs in slow motion.
        const float step = Time::FixedDeltaTime();
        BulletTimer::Watch();
        StepTimer::Watch(game.engine);
        const Clock::duration bulletBefore = BulletTimer::inside;
        const Clock::duration stepBefore = StepTimer::inside;
        const Clock::duration outsideBefore = BulletTimer::outside;
        BulletTimer::keepStates = true;
        const auto t0 = Clock::now();
        MeasuredFrame(game.engine, step / std::max(Time::TimeScale(), 1e-6f));
        const auto t1 = Clock::now();
        gameBullet += BulletTimer::inside - bulletBefore;
        BulletTimer::keepStates = false;
        const Clock::duration bookkeeping = BulletTimer::outside - outsideBefore;
        gameStep += StepTimer::inside - stepBefore - bookkeeping;
        raw->Sync();
        const auto t2 = Clock::now();
        raw->Step(step);
        const auto t3 = Clock::now();
        gameTime += t1 - t0 - bookkeeping;
        rawTime += t3 - t2;
        objects += raw->world->getNumCollisionObjects();
        gameContacts += ContactPoints(PhysicsWorld::Current().BulletWorld());
        rawContacts += ContactPoints(*raw->world);
        ++steps;
    }
    const double g = std::chrono::duration<double, std::milli>(gameTime).count() / steps;
    const double r = std::chrono::duration<double, std::milli>(rawTime).count() / steps;
    const double f = std::chrono::duration<double, std::milli>(gameStep).count() / steps;
    state.counters["game_ms"] = g;
    state.counters["raw_ms"] = r;
    // The fixed step (FixedUpdate of every component, the world's step, pose write-back, trigger
    // and collision callbacks) against the raw step; and the whole frame holding that step (the
    // frame's updates, routines, tweens, animation and screens on top).
    state.counters["step_ms"] = f;
    state.counters["step_ratio"] = r > 0 ? f / r : 0;
    state.counters["frame_ratio"] = r > 0 ? g / r : 0;
    // The game's frame split: inside Bullet's own step, and everything around it.
    const double b = std::chrono::duration<double, std::milli>(gameBullet).count() / steps;
    state.counters["game_bullet_ms"] = b;
    state.counters["game_rest_ms"] = g - b;
    state.counters["objects"] = objects / steps;
    state.counters["fights"] = fights;
    // How closely the copy follows: the contact points each world holds after its step.
    state.counters["contacts"] = gameContacts / steps;
    state.counters["raw_contacts"] = rawContacts / steps;
}
BENCHMARK(BM_FightStepVsRawBullet)->Unit(benchmark::kMillisecond)->Iterations(1000);

} // namespace

BENCHMARK_MAIN();
