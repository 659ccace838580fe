/*
 * Checks the object pool, partly through the ObjectPoolExtensions helpers and partly through
 * VanObjectPoolManager itself. Spawn takes an idle instance from the pool of its template or
 * builds one, and Recycle moves it back under an object named PooledObjects, which keeps it
 * hidden. The manager made on demand lives in the keep-alive scene, while the container belongs to
 * the active scene and dies with it. Delayed recycles run as keyed coroutines that end with the
 * manager.
 */
#include "foundation/VanObjectPoolManager.h"

#include "foundation/CoroutineController.h"
#include "foundation/DebugModeOn.h"
#include "foundation/ObjectPoolExtensions.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace platform;
using vantor::ComponentTemplate;
using vantor::PoolTemplate;
using vantor::VanObjectPoolManager;
namespace pool = vantor::ObjectPoolExtensions;

namespace {

// Tells reuse from rebuilding: awakes stays at 1 for a reused instance, while enables grows each
// time it becomes active.
struct Effect : Component {
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    int awakes = 0;
    int enables = 0;
};

constexpr float kTolerance = 1e-4f;

void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, kTolerance);
    EXPECT_NEAR(a.y, b.y, kTolerance);
    EXPECT_NEAR(a.z, b.z, kTolerance);
}

class Pools : public testsupport::EngineTest {
protected:
    // The local position (0, 5, 0) differs from the default, so a test can tell the template's own
    // placement from one passed to Spawn.
    Pools() {
        engine.GetTemplates().Register("Effects/Hit", [](GameObject& root) {
            root.AddComponent<Effect>();
            root.transform().SetLocalPosition(Vec3(0, 5, 0));
        });
    }
    // Both templates name the same path and so share a pool: counts read through hit include
    // instances spawned through hitEffect.
    const PoolTemplate hit{"Effects/Hit"};
    const ComponentTemplate<Effect> hitEffect{"Effects/Hit"};
};

} // namespace

TEST_F(Pools, SpawnOfAnUnpooledTemplateMakesAPoolAndPlacesTheInstance) {
    GameObject* parent = GameObject::Create("arena");
    // The parent is moved and turned so that a placement wrongly taken as local would show: (1, 2,
    // 3) would then end up at (13, 2, -1) in the world.
    parent->transform().SetPosition(Vec3(10, 0, 0));
    parent->transform().SetRotation(math::Euler(0, 90, 0));
    const Vec3 at(1, 2, 3);
    const Quat turn = math::Euler(0, 45, 0);

    GameObject* obj = pool::Spawn(hit, &parent->transform(), at, turn);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->transform().Parent(), &parent->transform());
    ExpectNear(obj->transform().Position(), at);
    ExpectNear(obj->transform().Forward(), turn * math::Forward());
    EXPECT_TRUE(obj->ActiveInHierarchy());
    EXPECT_TRUE(VanObjectPoolManager::IsSpawned(obj));
    EXPECT_EQ(pool::CountSpawned(hit), 1);
    // The first spawn builds just the instance it hands out and leaves no spare.
    EXPECT_EQ(pool::CountPooled(hit), 0);

    GameObject* manager = GameObject::Find("VanObjectPoolManager");
    ASSERT_NE(manager, nullptr);
    // Being in the keep-alive scene lets the manager outlast a scene change.
    EXPECT_EQ(manager->GetScene(), &engine.Scenes().KeepAlive());
}

TEST_F(Pools, RecycledInstanceIsHiddenByTheContainerAndReusedAtTheNewPlacement) {
    Effect* effect = pool::Spawn(hitEffect, Vec3(1, 0, 0));
    ASSERT_NE(effect, nullptr);
    GameObject* obj = &effect->gameObject();
    pool::Recycle(effect);
    EXPECT_FALSE(obj->ActiveInHierarchy());
    EXPECT_TRUE(obj->ActiveSelf()) << "its own active flag is untouched";
    EXPECT_EQ(obj->transform().Parent()->gameObject().name(), "PooledObjects");
    EXPECT_FALSE(VanObjectPoolManager::IsSpawned(obj));
    EXPECT_EQ(pool::CountPooled(hit), 1);

    const Quat turn = math::Euler(0, 30, 0);
    Effect* again = pool::Spawn(hitEffect, Vec3(4, 5, 6), turn);
    EXPECT_EQ(again, effect);
    EXPECT_TRUE(obj->ActiveInHierarchy());
    // Without a parent argument Spawn moves the object out of the container to the root, which
    // also makes it active again.
    EXPECT_EQ(obj->transform().Parent(), nullptr);
    ExpectNear(obj->transform().Position(), Vec3(4, 5, 6));
    ExpectNear(obj->transform().Forward(), turn * math::Forward());
    EXPECT_EQ(effect->awakes, 1);
    EXPECT_EQ(effect->enables, 3) << "built into the pool (enabled once), then spawned twice";
}

TEST_F(Pools, CreatePoolPrewarmsAndSpawnTakesTheFirstIdleInstance) {
    pool::CreatePool(hit, 3);
    pool::CreatePool(hit, 10); // a pool exists already: nothing
    EXPECT_EQ(pool::CountPooled(hit), 3);
    std::vector<GameObject*> idle = pool::GetPooled(hit);
    ASSERT_EQ(idle.size(), 3u);
    for (GameObject* o : idle) {
        EXPECT_FALSE(o->ActiveInHierarchy());
        ExpectNear(o->transform().LocalPosition(), Vec3(0, 5, 0)); // the template's own placement
    }
    // GetPooled lists the instances in the order Spawn uses them, so the first entry goes out and
    // 3 - 1 = 2 stay idle.
    EXPECT_EQ(pool::Spawn(hit), idle[0]);
    EXPECT_EQ(VanObjectPoolManager::CountAllPooled(), 2);
}

TEST_F(Pools, RecycleOfAnUnknownObjectDestroysIt) {
    Ref<GameObject> stray(GameObject::Create("stray"));
    pool::Recycle(stray.Get());
    engine.Frame(0.016f);
    EXPECT_FALSE(stray);
    // No pool keeps an entry for the stray object.
    EXPECT_EQ(VanObjectPoolManager::CountAllPooled(), 0);
}

TEST_F(Pools, SceneChangeDestroysContainerAndIdleInstancesAndSpawnRecovers) {
    GameObject* first = pool::Spawn(hit);
    pool::Recycle(first);
    Ref<GameObject> idle(first);
    engine.Scenes().Register("Next", [](Scene&) {});
    // The load takes effect within this call, so the checks that follow need no frame in between.
    engine.Scenes().LoadScene("Next");
    EXPECT_FALSE(idle);
    EXPECT_EQ(pool::CountPooled(hit), 0) << "destroyed entries are not idle instances";

    // Spawn has to pass over the destroyed entry and build a new instance instead of returning it.
    GameObject* fresh = pool::Spawn(hit, Vec3(0, 1, 0));
    ASSERT_NE(fresh, nullptr);
    ExpectNear(fresh->transform().Position(), Vec3(0, 1, 0));
    EXPECT_EQ(pool::CountSpawned(hit), 1);
    pool::Recycle(fresh);
    GameObject* container = GameObject::Find("PooledObjects");
    EXPECT_EQ(container, nullptr) << "the new container is inactive, so not found by name";
    EXPECT_EQ(fresh->transform().Parent()->gameObject().name(), "PooledObjects");
    // The new container belongs to the current scene, so the next scene change will take it and
    // its idle instances away again.
    EXPECT_EQ(fresh->transform().Parent()->gameObject().GetScene(), &engine.Scenes().Active());
}

TEST_F(Pools, GetSpawnedReplacesOrAppends) {
    GameObject* a = pool::Spawn(hit);
    GameObject* b = pool::Spawn(hit);
    GameObject* other = GameObject::Create("other");
    std::vector<GameObject*> list{other};
    // Without the append flag the old content of the list is dropped; with it, as in the second
    // call, the instances go behind that content. Both keep the order of spawning.
    pool::GetSpawned(hit, list);
    EXPECT_EQ(list, (std::vector<GameObject*>{a, b}));
    list = {other};
    pool::GetSpawned(hit, list, true);
    EXPECT_EQ(list, (std::vector<GameObject*>{other, a, b}));

    std::vector<Effect*> effects = pool::GetSpawned(hitEffect);
    EXPECT_EQ(effects, (std::vector<Effect*>{a->GetComponent<Effect>(), b->GetComponent<Effect>()}));
}

TEST_F(Pools, RecycleAllAndDestroyAll) {
    const PoolTemplate other = PoolTemplate::FromBuilder("Coin", [](GameObject&) {});
    GameObject* a = pool::Spawn(hit);
    pool::Spawn(hit);
    GameObject* coin = pool::Spawn(other);
    // The same name and an equal lambda still make a separate template, so this coin does not
    // count towards other.
    EXPECT_EQ(pool::Spawn(PoolTemplate::FromBuilder("Coin", [](GameObject&) {}))->name(), "Coin");
    EXPECT_EQ(pool::CountSpawned(other), 1) << "each builder keys its own pool; copies share it";

    pool::RecycleAll(hit);
    EXPECT_EQ(pool::CountSpawned(hit), 0);
    EXPECT_EQ(pool::CountPooled(hit), 2);
    EXPECT_TRUE(VanObjectPoolManager::IsSpawned(coin));
    // TempList is static, so entries left in it would outlive the call that put them there.
    EXPECT_TRUE(VanObjectPoolManager::TempList.empty());

    Ref<GameObject> idleRef(a);
    // Brings one of the two idle instances back to life, so that DestroyAll meets one idle and one
    // live instance. Both must go, whichever of them a is.
    pool::Spawn(hit);
    pool::DestroyAll(hit);
    engine.Frame(0.016f);
    EXPECT_FALSE(idleRef);
    EXPECT_EQ(pool::CountPooled(hit), 0);
    EXPECT_EQ(pool::CountSpawned(hit), 0);

    // Without a template the call covers the remaining pools too, here the one that holds coin.
    VanObjectPoolManager::RecycleAll();
    EXPECT_FALSE(VanObjectPoolManager::IsSpawned(coin));
}

TEST_F(Pools, DestroyedLiveInstanceIsNoLongerSpawned) {
    Ref<GameObject> obj(pool::Spawn(hit));
    GameObject::Destroy(obj.Get());
    engine.Frame(0.016f);
    // The object was destroyed without a Recycle, so the pool was not told and its counts have to
    // leave out dead entries.
    EXPECT_EQ(pool::CountSpawned(hit), 0);
    EXPECT_TRUE(pool::GetSpawned(hit).empty());
}

TEST_F(Pools, StartupPoolsFollowTheirMode) {
    // afterAwake is the idle count straight after the load, before a frame has run; afterStart is
    // the count one frame later.
    struct Case {
        vantor::StartupPoolModes mode;
        int afterAwake;
        int afterStart;
    };
    for (const Case& c :
         {Case{vantor::StartupPoolModes::Awake, 2, 2}, Case{vantor::StartupPoolModes::Start, 0, 2},
          Case{vantor::StartupPoolModes::CallManually, 0, 0}}) {
        engine.Scenes().Register("Pools", [&c](Scene&) {
            GameObject* host = GameObject::Create("authored");
            // The mode and the pools are set after AddComponent, so Awake must wait until the
            // builder has returned. The count of 2 in Awake mode depends on that.
            auto* m = host->AddComponent<VanObjectPoolManager>();
            m->StartupPoolMode = c.mode;
            m->StartupPools = {{2, PoolTemplate("Effects/Hit")}};
        });
        engine.Scenes().LoadScene("Pools");
        EXPECT_EQ(pool::CountPooled(hit), c.afterAwake) << static_cast<int>(c.mode);
        engine.Frame(0.016f);
        EXPECT_EQ(pool::CountPooled(hit), c.afterStart) << static_cast<int>(c.mode);
        // The first call fills the pool in CallManually mode and must add nothing in the other
        // two; the second must add nothing in any mode.
        VanObjectPoolManager::CreateStartupPools();
        VanObjectPoolManager::CreateStartupPools();
        EXPECT_EQ(pool::CountPooled(hit), 2) << "created once";
        // Removes the manager of this pass, so that the next case starts with its own manager and
        // empty pools.
        GameObject::Destroy(&VanObjectPoolManager::Instance()->gameObject());
        engine.Frame(0.016f);
    }
}

TEST_F(Pools, DelayedRecycleRunsOnRealTimeOnceAndIsRefusedWhilePending) {
    testsupport::DebugModeOn debugMode;
    testsupport::LogCapture capture;
    // If the delay followed scaled time, 1 s would take 10 s of real time. Finishing within the
    // 1.2 s advanced below shows that it does not.
    Time::SetTimeScale(0.1f);
    Effect* effect = pool::Spawn(hitEffect);
    int completed = 0;
    pool::Recycle(effect, 1.0f, [&completed] { ++completed; });
    // This request has the same key as the pending one and is refused, although its delay is
    // shorter. Its callback would add 100, so a final count of 1 proves that it never ran.
    pool::Recycle(effect, 0.1f, [&completed] { completed += 100; });
    const std::string key = pool::DelayedRecycleKey(*effect);
    EXPECT_TRUE(capture.Contains("Coroutine ALREADY exists! Key: " + key));
    EXPECT_EQ(VanObjectPoolManager::Instance()->CoroutineKeys, (std::vector<std::string>{key}));

    // 0.9 s falls short of the 1 s delay, and the further 0.3 s goes past it.
    engine.Advance(0.9f, 0.05f);
    EXPECT_TRUE(VanObjectPoolManager::IsSpawned(effect));
    engine.Advance(0.3f, 0.05f);
    EXPECT_FALSE(VanObjectPoolManager::IsSpawned(effect));
    EXPECT_EQ(pool::CountPooled(hit), 1);
    EXPECT_EQ(completed, 1);
    // The key has to go once the coroutine is done, or the list would still show a recycle as
    // pending.
    EXPECT_TRUE(VanObjectPoolManager::Instance()->CoroutineKeys.empty());
}

TEST_F(Pools, PendingDelayedRecycleNeverRunsAfterTheManagerIsDestroyed) {
    Effect* effect = pool::Spawn(hitEffect);
    bool completed = false;
    pool::Recycle(effect, 0.5f, [&completed] { completed = true; });
    const std::string key = pool::DelayedRecycleKey(*effect);
    EXPECT_TRUE(vantor::CoroutineController::IsCoroutineRunning(key));
    // Ends the pending coroutine along with the manager, while the spawned effect stays in the
    // scene.
    GameObject::Destroy(&VanObjectPoolManager::Instance()->gameObject());
    engine.Frame(0.016f);
    EXPECT_FALSE(vantor::CoroutineController::IsCoroutineRunning(key));
    // Goes well past the 0.5 s delay, so a surviving coroutine would have fired by now.
    engine.Advance(1.0f);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(effect->gameObject().ActiveInHierarchy()) << "not recycled";
}
