// Body parts: the solid-to-voxel swap, random hits, emptied groups, destruction spreading to
// connected parts.
#include "BodyFixture.h"

#include <algorithm>

using namespace platform;
using namespace stompix;
using testsupport::BodyTest;

namespace {

class BodyParts : public BodyTest {
protected:
    void SetUp() override {
        BodyTest::SetUp();
        attacker = MakeFighter({-2, 1, 0});
        holder = GameObject::Create("Holder");
        holder->transform().SetPosition({0, 1, 0});
        // The voxels need a rigid body above them to ride on.
        holder->AddComponent<Rigidbody>();
    }

    // Initializes the part and then records its destruction, so the part must be complete,
    // connections included, before this call. Tests that link parts build them by hand instead.
    BodyPartBehaviour* Part(BodyPart type, const std::vector<int>& groups) {
        BodyPartBehaviour* part = AddPart(holder->transform(), type, groups);
        part->Initialize();
        part->Destructed.Subscribe([this](BodyPartBehaviour* p) { destructed.push_back(p); });
        return part;
    }

    // Asks the cubes themselves, unlike ActiveVoxelCount, which counts those still open to random
    // picks. The two differ once indestructible voxels have been picked.
    static int ActiveCount(const std::vector<Ref<VoxelBehaviour>>& voxels) {
        return int(
            std::count_if(voxels.begin(), voxels.end(), [](const auto& v) { return v && v->IsActive(); }));
    }
    // True when each cube's renderer is on, whether or not the cube is still attached; a part
    // without voxels also gives true.
    static bool VoxelLookShown(const BodyPartBehaviour& part) {
        for (const auto& v : part.Voxels()) {
            if (!v->GetComponent<CubeRenderer>()->Enabled()) {
                return false;
            }
        }
        return true;
    }

    Fighter attacker;
    GameObject* holder = nullptr;
    std::vector<BodyPartBehaviour*> destructed;
};

TEST_F(BodyParts, FirstHitTurnsTheSolidLookIntoVoxelsAndPicksEachVoxelOnce) {
    BodyPartBehaviour* part = Part(BodyPart::LeftArm, {10, 10});
    GameObject* solid =
        part->transform().Find("Solid") ? &part->transform().Find("Solid")->gameObject() : nullptr;
    ASSERT_NE(solid, nullptr);
    EXPECT_TRUE(solid->ActiveSelf());
    EXPECT_FALSE(part->Voxels()[0]->GetComponent<CubeRenderer>()->Enabled());
    // Hidden cubes can still be struck.
    EXPECT_TRUE(part->Voxels()[0]->GetComponent<BoxCollider>()->IsActiveAndEnabled());

    part->GetHitRandom(HitFrom(attacker), 3);
    EXPECT_FALSE(solid->ActiveSelf());
    EXPECT_TRUE(VoxelLookShown(*part));
    // Three picks from 20 leave 17. Picking the same cube twice would leave more.
    EXPECT_EQ(ActiveCount(part->Voxels()), 17);
    EXPECT_EQ(part->ActiveVoxelCount(), 17u);
    EXPECT_TRUE(part->FirstHitTaken());
}

TEST_F(BodyParts, PicksOfIndestructibleVoxelsAreSpentAndAnEmptyListAbsorbsHits) {
    BodyPartBehaviour* part = Part(BodyPart::RightLeg, {4});
    for (const auto& v : part->Voxels()) {
        v->SetDestructible(false);
    }
    // Nine picks meet four voxels: each pick uses up an entry although the cube stays on, and the
    // surplus picks find nothing. The second call starts from an already empty list.
    part->GetHitRandom(HitFrom(attacker), 9);
    EXPECT_EQ(part->ActiveVoxelCount(), 0u);
    part->GetHitRandom(HitFrom(attacker), 9);
    EXPECT_EQ(ActiveCount(part->Voxels()), 4);
    EXPECT_TRUE(part->Active());
    EXPECT_TRUE(destructed.empty());
}

TEST_F(BodyParts, EmptiedGroupBlowsTheLowerGroupsAwayAndDestroysThePartOnce) {
    BodyPartBehaviour* part = Part(BodyPart::LeftArm, {3, 3, 3});
    int voxelEvents = 0;
    for (const auto& v : part->Voxels()) {
        v->Destructed.Subscribe([&](VoxelBehaviour*) { ++voxelEvents; });
    }
    // Emptying the middle group is the telling case: group 0 lies below it and group 2 above, and
    // both must go with the part.
    const auto& middle = part->VoxelGroups()[1]->Voxels();
    for (const auto& v : middle) {
        v->GetHit(HitFrom(attacker, v.Get()));
    }
    // The six cubes of the other two groups are blown away without raising their own events.
    EXPECT_EQ(voxelEvents, 3); // only the knocked-off ones report
    EXPECT_FALSE(part->Active());
    ASSERT_EQ(destructed.size(), 1u);
    EXPECT_EQ(destructed[0], part);
    EXPECT_EQ(ActiveCount(part->Voxels()), 0);
    for (const auto& v : part->Voxels()) {
        EXPECT_EQ(v->transform().Parent(), nullptr);
        EXPECT_FALSE(v->Rigidbody()->IsKinematic());
    }
    EXPECT_FALSE(part->DamageSources()[0]->IsInitialized());

    // Both ways into destruction are tried again on the lost part, and neither may report it a
    // second time.
    part->Destruct();
    part->OnVoxelGroupEmpty(part->VoxelGroups()[2].get());
    EXPECT_EQ(destructed.size(), 1u);
}

TEST_F(BodyParts, LowerGroupsAreThoseOfLowerOrderInArrayOrder) {
    BodyPartBehaviour* part = Part(BodyPart::RightArm, {1, 1, 1});
    const auto& groups = part->VoxelGroups();
    EXPECT_TRUE(part->GetLowerGroups(groups[0].get()).empty());
    // The group itself and those above it are left out: order 2 yields groups 0 and 1, and order 0
    // yields none.
    EXPECT_EQ(part->GetLowerGroups(groups[2].get()),
              (std::vector<VoxelGroupBehaviour*>{groups[0].get(), groups[1].get()}));
}

TEST_F(BodyParts, DestructionSpreadsToConnectedPartsAndBurstsAnUnhitPart) {
    BodyPartBehaviour* torso = AddPart(holder->transform(), BodyPart::Body, {4});
    BodyPartBehaviour* arm = AddPart(holder->transform(), BodyPart::LeftArm, {4});
    // The arm listens to the torso and not the other way round, so the connection must exist
    // before Initialize runs on the arm.
    arm->AddConnectedBody(torso);
    for (BodyPartBehaviour* p : {torso, arm}) {
        p->Initialize();
        p->Destructed.Subscribe([this](BodyPartBehaviour* x) { destructed.push_back(x); });
    }
    torso->Destruct();
    // The torso reports its own loss before the arm follows.
    EXPECT_EQ(destructed, (std::vector<BodyPartBehaviour*>{torso, arm}));
    EXPECT_TRUE(VoxelLookShown(*arm)); // its cubes fly visibly even though it was never hit
    EXPECT_FALSE(arm->FirstHitTaken());
    EXPECT_FALSE(arm->DamageSources()[0]->IsInitialized());
}

TEST_F(BodyParts, DisposeStopsListeningToGroupsAndConnectedParts) {
    BodyPartBehaviour* torso = AddPart(holder->transform(), BodyPart::Body, {2});
    BodyPartBehaviour* arm = AddPart(holder->transform(), BodyPart::LeftArm, {2});
    arm->AddConnectedBody(torso);
    torso->Initialize();
    arm->Initialize();
    // The arm alone is disposed; the torso still announces its destruction, which must no longer
    // reach the arm.
    arm->Dispose();
    EXPECT_FALSE(arm->Active());
    torso->Destruct();
    for (const auto& v : arm->Voxels()) {
        EXPECT_FALSE(v->IsActive());
        // From cube to group to part. An arm that still listened would have thrown its cubes off
        // and cleared their parent.
        EXPECT_EQ(v->transform().Parent()->Parent(), &arm->transform()); // still on the body
    }
}

} // namespace
