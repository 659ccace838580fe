// Ray and sphere queries with layer masks and triggers.
#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

using namespace platform;
using testsupport::PhysicsTest;

namespace {

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
    auto* nearBox = Box("Near", {0, 0, 3}, Vec3(1), 0);
    auto* farBox = Box("Far", {0, 0, 6}, Vec3(1), 1);
    // Along z the zone spans 1 to 2, the near box 2.5 to 3.5 and the far box 5.5 to 6.5, so a ray
    // from the origin meets them in that order.
    auto* zone = Box("Zone", {0, 0, 1.5f}, Vec3(1), 0);
    zone->SetIsTrigger(true);
    RaycastHit hit;
    // The direction has length 2 on purpose. With no trigger argument given, the trigger zone
    // counts as a hit.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, 100));
    EXPECT_EQ(hit.collider, zone);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, nearBox);
    // The near face is at 3 - 0.5 = 2.5, and its normal points back towards the ray's origin.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    // The near box has mass 0 and is not kinematic, so it has no rigid body to report.
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The default mask leaves this layer out, so the same ray now passes on to the far box. No
    // step runs in between.
    nearBox->gameObject().SetLayer(Physics::IgnoreRaycastLayer);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, farBox);
    EXPECT_EQ(hit.rigidbody, farBox->GetComponent<Rigidbody>());
    // The far box begins at 5.5, beyond the 3.0 reach, and the near box is masked out.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3.0f, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit, 100));
}

TEST_F(PhysicsTest, QueriesSeeTheRidingPieces) {
    World().SetGravity(Vec3(0));
    auto* bone = Box("Bone", {0, 0, 0}, Vec3(0.2f), 1)->GetComponent<Rigidbody>();
    std::vector<Collider*> pieces;
    for (int i = 0; i < 4; ++i) {
        auto* p = Box("Piece" + std::to_string(i), {0, 0, 0}, Vec3(0.1f), 0, true, &bone->transform());
        // The pieces sit at y = 0.3, 0.5, 0.7 and 0.9, so the ray at height 0.7 meets the third.
        p->transform().SetLocalPosition({0, 0.3f + 0.2f * float(i), 0});
        pieces.push_back(p);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 0.7f, 0}, {-1, 0, 0}, hit, 10));
    EXPECT_EQ(hit.collider, pieces[2]);
    // A riding piece reports its own rigid body, not that of the bone carrying it.
    EXPECT_EQ(hit.rigidbody, pieces[2]->GetComponent<Rigidbody>());
    const auto found = Physics::OverlapSphere({0, 0.5f, 0}, 0.15f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], pieces[0]);
    EXPECT_EQ(found[1], pieces[1]);
}

TEST_F(PhysicsTest, OverlapSphereTestsTheShapesNotTheirBoxes) {
    auto* ball = Ball("Ball", {0, 0, 0}, 1, 0);
    auto* box = Box("Box", {3, 0, 0}, Vec3(2), 0);
    // Near the ball's bounding-box corner but outside the ball.
    EXPECT_TRUE(Physics::OverlapSphere({0.9f, 0.9f, 0}, 0.2f).empty());
    EXPECT_EQ(Physics::OverlapSphere({0.8f, 0, 0}, 0.3f), std::vector<Collider*>{ball});
    // The sphere covers x from 0.9 to 2.1, reaching both the ball, which ends at 1, and the box,
    // which starts at 2. The vectors are compared in order.
    EXPECT_EQ(Physics::OverlapSphere({1.5f, 0, 0}, 0.6f), (std::vector<Collider*>{ball, box}));
    box->gameObject().SetLayer(3);
    // The mask has one bit per layer, so 1u << 3 selects layer 3 alone and drops the ball.
    EXPECT_EQ(Physics::OverlapSphere({1.5f, 0, 0}, 0.6f, 1u << 3), std::vector<Collider*>{box});
}

} // namespace
