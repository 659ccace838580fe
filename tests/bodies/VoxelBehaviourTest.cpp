// Voxels and voxel groups on a real physics world: contacts, knock-offs, blowing a group away,
// and the real-time lifetime of loose cubes.
#include "BodyFixture.h"
#include "bodies/VoxelGroupBehaviour.h"
#include "platform/time/Time.h"

using namespace platform;
using namespace stompix;
using testsupport::BodyTest;

namespace {

class Voxels : public BodyTest {
protected:
    // The bone carries three cubes in a row at x = 0.2, 0.3 and 0.4, all on its +x side. The
    // voxels are initialized singly here; a test that needs a group builds its own over the same
    // parent.
    void SetUp() override {
        BodyTest::SetUp();
        attacker = MakeFighter({-2, 1, 0});
        auto* boneObject = GameObject::Create("Bone");
        boneObject->transform().SetPosition({0, 1, 0});
        bone = boneObject->AddComponent<Rigidbody>();
        boneObject->AddComponent<BoxCollider>()->SetSize(Vec3(0.3f));
        groupParent = GameObject::Create("Group", &boneObject->transform());
        for (int i = 0; i < 3; ++i) {
            voxels.push_back(AddVoxel(groupParent->transform(), {0.2f + 0.1f * float(i), 0, 0}));
        }
        for (VoxelBehaviour* v : voxels) {
            v->Initialize();
            v->Destructed.Subscribe([this](VoxelBehaviour*) { ++destructed; });
        }
        Step();
    }

    Fighter attacker;
    Rigidbody* bone = nullptr;
    GameObject* groupParent = nullptr;
    std::vector<VoxelBehaviour*> voxels;
    int destructed = 0;
};

TEST_F(Voxels, ReportContactsOnlyWhileActiveAndAreKnockedOffOnce) {
    VoxelBehaviour* v = voxels[0];
    int hits = 0;
    v->Hit.Subscribe([&](const HitData&) { ++hits; });
    // OnHit merely reports a contact, while GetHit does the knocking off. Once the cube is gone,
    // both must stay silent.
    v->OnHit(HitFrom(attacker, v));
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(v->IsActive()); // a contact alone knocks nothing off

    v->GetHit(HitFrom(attacker, v));
    EXPECT_FALSE(v->IsActive());
    EXPECT_EQ(destructed, 1);
    v->OnHit(HitFrom(attacker, v));
    v->GetHit(HitFrom(attacker, v));
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(destructed, 1);
}

TEST_F(Voxels, KnockedOffCubeLeavesTheBodyFliesAndVanishesAfterTwoRealSeconds) {
    VoxelBehaviour* v = voxels[1];
    v->GetHit(HitData(attacker.source, v, Vec3(0, 0, 1)));
    EXPECT_EQ(v->transform().Parent(), nullptr);
    EXPECT_FALSE(v->Rigidbody()->IsKinematic());
    EXPECT_FALSE(v->GetComponent<CubeRenderer>()->CastShadows());
    EXPECT_FALSE(v->GetComponent<CubeRenderer>()->ReceiveShadows());
    // The impulse and the release from the bone take effect in the next physics step.
    Step();
    EXPECT_FALSE(v->Rigidbody()->IsRiding());
    // Impulse = direction x source power (2) x 5 on a 1 kg cube.
    EXPECT_NEAR(v->Rigidbody()->Velocity().z, 10.0f, 0.5f);

    // Slow motion does not stretch the lifetime.
    Time::SetTimeScale(0.05f);
    // 1.9 real seconds are 0.095 game seconds here, so a cube that vanishes after the next 0.2
    // must be counting real time.
    engine.Advance(1.9f, 0.02f);
    EXPECT_TRUE(v->gameObject().ActiveSelf());
    engine.Advance(0.2f, 0.02f);
    EXPECT_FALSE(v->gameObject().ActiveSelf());
    Time::SetTimeScale(1);
    // The cubes still riding are untouched.
    EXPECT_TRUE(voxels[0]->Rigidbody()->IsRiding());
}

TEST_F(Voxels, IndestructibleVoxelStaysOnAndStillReportsContacts) {
    VoxelBehaviour* v = voxels[2];
    v->SetDestructible(false);
    int hits = 0;
    v->Hit.Subscribe([&](const HitData&) { ++hits; });
    v->OnHit(HitFrom(attacker, v));
    // The hit is swallowed: no event, no detaching, and the cube goes on riding the bone.
    v->GetHit(HitFrom(attacker, v));
    Step();
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(v->IsActive());
    EXPECT_EQ(destructed, 0);
    EXPECT_EQ(v->transform().Parent(), &groupParent->transform());
    EXPECT_TRUE(v->Rigidbody()->IsRiding());
}

TEST_F(Voxels, GroupReportsEmptyOnceWhenItsLastVoxelIsKnockedOff) {
    // The group takes its cubes from the parent's children, so it is built while all three are
    // still attached.
    VoxelGroupBehaviour group(&groupParent->transform(), 0);
    group.Initialize();
    int empty = 0;
    group.Empty.Subscribe([&](VoxelGroupBehaviour* g) {
        EXPECT_EQ(g, &group);
        ++empty;
    });
    voxels[0]->GetHit(HitFrom(attacker, voxels[0]));
    voxels[1]->GetHit(HitFrom(attacker, voxels[1]));
    EXPECT_EQ(empty, 0);
    EXPECT_TRUE(group.IsActive());
    voxels[2]->GetHit(HitFrom(attacker, voxels[2]));
    // Striking the last cube again must not make the group report empty a second time.
    voxels[2]->GetHit(HitFrom(attacker, voxels[2]));
    EXPECT_EQ(empty, 1);
    EXPECT_FALSE(group.IsActive());
}

TEST_F(Voxels, IndestructibleVoxelKeepsItsGroupFromEmptying) {
    voxels[0]->SetDestructible(false);
    VoxelGroupBehaviour group(&groupParent->transform(), 0);
    group.Initialize();
    int empty = 0;
    group.Empty.Subscribe([&](VoxelGroupBehaviour*) { ++empty; });
    // Two of the three cubes come off, and the one left keeps the group active.
    for (VoxelBehaviour* v : voxels) {
        v->GetHit(HitFrom(attacker, v));
    }
    EXPECT_EQ(empty, 0);
    EXPECT_TRUE(group.IsActive());
}

TEST_F(Voxels, BlowingAGroupAwayThrowsItsCubesFromThePointWithoutVoxelEvents) {
    voxels[0]->GetHit(HitFrom(attacker, voxels[0])); // already gone: left alone
    VoxelGroupBehaviour group(&groupParent->transform(), 0);
    group.Initialize();
    int empty = 0;
    group.Empty.Subscribe([&](VoxelGroupBehaviour*) { ++empty; });
    // Knocking off the first cube already raised the count, so it is cleared to measure the blast
    // alone.
    destructed = 0;

    // The point is the bone's centre and the cubes lie on its +x side, so away from it means a
    // positive x velocity. With false the group keeps quiet about being emptied.
    group.Destruct(Vec3(0, 1, 0), false);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(destructed, 0);
    for (size_t i = 1; i < voxels.size(); ++i) {
        EXPECT_FALSE(voxels[i]->IsActive());
        EXPECT_EQ(voxels[i]->transform().Parent(), nullptr);
        EXPECT_TRUE(voxels[i]->GetComponent<CubeRenderer>()->CastShadows()); // shadows untouched
    }
    Step();
    for (size_t i = 1; i < voxels.size(); ++i) {
        EXPECT_GT(voxels[i]->Rigidbody()->Velocity().x, 0.5f) << i; // away from the point
    }
    // With true the group reports empty even though its cubes have already been thrown.
    group.Destruct(Vec3(0, 1, 0), true);
    EXPECT_EQ(empty, 1);
    // Cubes thrown by a blast vanish after the same two real seconds as those knocked off singly.
    engine.Advance(2.1f, 0.02f);
    EXPECT_FALSE(voxels[1]->gameObject().ActiveSelf());
}

} // namespace
