// Kinematic pieces riding on a body: one shape per carrier and layer, with each piece's own
// contacts, layer, trigger callbacks and knock-off.
#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

#include <string>
#include <vector>

using namespace platform;
using testsupport::PhysicsTest;

namespace {

struct TriggerLog : Component {
    std::vector<std::string> entered;
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().name()); }
};

class RidingPieces : public PhysicsTest {
protected:
    void SetUp() override {
        World().SetGravity(Vec3(0));
        bone = Box("Bone", {0, 2, 0}, Vec3(0.3f), 10)->GetComponent<Rigidbody>();
        for (int i = 0; i < 10; ++i) {
            auto* v = Box("Voxel" + std::to_string(i), {0, 0, 0}, Vec3(0.1f), 0, true, &bone->transform());
            v->transform().SetLocalPosition({0.3f + 0.15f * float(i), 0, 0});
            voxels.push_back(v);
        }
        std::vector<Collider*> all(voxels.begin(), voxels.end());
        all.push_back(bone->GetComponent<Collider>());
        Physics::IgnoreCollisionsAmong(all);
        Step();
    }

    /// A static trigger ball moved onto a point.
    TriggerLog* Probe(const Vec3& at) {
        auto* probe = Ball("Probe", at, 0.04f, 0);
        probe->SetIsTrigger(true);
        return probe->gameObject().AddComponent<TriggerLog>();
    }

    Rigidbody* bone = nullptr;
    std::vector<Collider*> voxels;
};

TEST_F(RidingPieces, ShareOneKinematicShapePerCarrierAndLayer) {
    EXPECT_EQ(World().ObjectCount(), 2); // the bone and its riders' shape
    EXPECT_EQ(World().RiderGroupCount(), 1);
    for (Collider* v : voxels) {
        EXPECT_TRUE(v->GetComponent<Rigidbody>()->IsRiding());
        EXPECT_EQ(v->AttachedRigidbody(), v->GetComponent<Rigidbody>());
    }
    voxels[3]->gameObject().SetLayer(9);
    Step();
    EXPECT_EQ(World().RiderGroupCount(), 2);
    EXPECT_EQ(World().ObjectCount(), 3);
}

TEST_F(RidingPieces, ContactsNameTheTouchedPieceAndFollowTheCarrier) {
    bone->SetVelocity({0, 0, 1});
    Step(25); // the carrier moved 0.5 m; the pieces with it
    EXPECT_NEAR(voxels[6]->transform().Position().z, 0.5f, 1e-3f);
    const Vec3 target = voxels[6]->transform().Position();
    auto* probeLog = Probe(target);
    auto* voxelLog = voxels[6]->gameObject().AddComponent<TriggerLog>();
    Step();
    EXPECT_EQ(probeLog->entered, std::vector<std::string>{"Voxel6"});
    EXPECT_EQ(voxelLog->entered, std::vector<std::string>{"Probe"});
}

TEST_F(RidingPieces, RemovingAPieceKeepsTheOthersIdentified) {
    // Destroying a piece moves the last child of the shape into its place.
    GameObject::Destroy(&voxels[2]->gameObject());
    Step(2);
    auto* probeLog = Probe(voxels[9]->transform().Position());
    Step();
    EXPECT_EQ(probeLog->entered, std::vector<std::string>{"Voxel9"});
}

TEST_F(RidingPieces, PushDynamicBodiesAtTheCarrierSpeed) {
    auto* crate = Box("Crate", {0.3f + 0.15f * 4, 2, 0.4f}, Vec3(0.3f), 0.5f)->GetComponent<Rigidbody>();
    bone->SetVelocity({0, 0, 2});
    Step(25);
    EXPECT_GT(crate->transform().Position().z, 0.9f);
    EXPECT_GT(crate->Velocity().z, 1.5f);
}

TEST_F(RidingPieces, AKnockedOffPieceFliesOnItsOwnAndStillIgnoresItsBody) {
    Collider* piece = voxels[0];
    auto* rb = piece->GetComponent<Rigidbody>();
    piece->transform().SetParent(nullptr);
    rb->SetIsKinematic(false);
    rb->AddForce({-1, 0, 0}, ForceMode::VelocityChange); // straight through the bone
    EXPECT_FALSE(rb->IsRiding());
    EXPECT_EQ(World().ObjectCount(), 3);
    Step(50);
    EXPECT_NEAR(rb->transform().Position().x, 0.3f - 1.0f, 0.01f); // passed the bone untouched
    EXPECT_NEAR(glm::length(bone->Velocity()), 0, 1e-4f);
    // A piece that is not ignored is stopped by the bone.
    Collider* other = voxels[5];
    auto* orb = other->GetComponent<Rigidbody>();
    other->transform().SetParent(nullptr);
    Physics::IgnoreCollision(*other, *bone->GetComponent<Collider>(), false);
    orb->SetIsKinematic(false);
    orb->SetVelocity({-2, 0, 0});
    Step(50);
    EXPECT_GT(orb->transform().Position().x, 0.15f);
}

TEST_F(RidingPieces, AKnockedOffPieceKeepsItsTriggerPair) {
    auto* probeLog = Probe(voxels[8]->transform().Position());
    Step();
    ASSERT_EQ(probeLog->entered.size(), 1u);
    // Turning the touched piece into a body of its own is no new entry.
    voxels[8]->transform().SetParent(nullptr);
    voxels[8]->GetComponent<Rigidbody>()->SetIsKinematic(false);
    Step(3);
    EXPECT_EQ(probeLog->entered.size(), 1u);
}

TEST_F(RidingPieces, LocalMovesOfAPieceAreFollowed) {
    voxels[1]->transform().SetLocalPosition({0, 0.5f, 0});
    Step();
    auto* probeLog = Probe(bone->transform().Position() + Vec3(0, 0.5f, 0));
    Step();
    EXPECT_EQ(probeLog->entered, std::vector<std::string>{"Voxel1"});
}

TEST_F(PhysicsTest, PiecesUnderAnIntermediateFollowItsMovesAndSurviveItsDestruction) {
    World().SetGravity(Vec3(0));
    auto* bone = Box("Bone", {0, 0, 0}, Vec3(0.2f), 5)->GetComponent<Rigidbody>();
    auto* group = GameObject::Create("Group", &bone->transform());
    auto* piece = Box("Piece", {0, 0, 0}, Vec3(0.1f), 0, true, &group->transform());
    piece->transform().SetLocalPosition({0.4f, 0, 0});
    Physics::IgnoreCollision(*piece, *bone->GetComponent<Collider>());
    Step();
    group->transform().SetLocalPosition({0, 0.5f, 0}); // moves the piece to (0.4, 0.5, 0)
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.4f, 2, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider, piece);
    EXPECT_NEAR(hit.point.y, 0.55f, 5e-3f);
    // Knocked off, then its former group goes away before the next step.
    piece->transform().SetParent(nullptr);
    GameObject::Destroy(group);
    engine.Step(0.001f); // a frame without a physics step
    Step(2);
    piece->GetComponent<Rigidbody>()->SetIsKinematic(false);
    Step(2);
    EXPECT_FALSE(piece->GetComponent<Rigidbody>()->IsRiding());
}

} // namespace
