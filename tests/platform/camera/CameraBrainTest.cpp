/*
 * Checks that CameraBrain picks the live virtual camera, blends to it and writes the resulting
 * position, rotation and lens to the real camera. The fixture puts the camera and the brain on one
 * object tagged MainCamera; the tests add virtual cameras and step the engine in frames of 0.1 s.
 * Priority decides which one is live, then the latest activation, and a change starts a blend from
 * the current view. The blend curve and the interpolation of camera states are checked separately,
 * without the fixture.
 */
#include "platform/camera/CameraBrain.h"

#include "platform/camera/Camera.h"
#include "platform/camera/FollowOffset.h"
#include "platform/camera/VirtualCamera.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace platform;

namespace {

// Length of one frame. Ten frames make up the 1 s blends below, so each adds 0.1 to a linear
// weight.
constexpr float kDt = 0.1f;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraBrainTest : public testsupport::EngineTest {
protected:
    // There is no virtual camera yet, so the real camera stays where it is until a test adds one.
    CameraBrainTest() {
        GameObject* main = GameObject::Create("Main Camera");
        main->SetTag("MainCamera");
        camera = main->AddComponent<Camera>();
        brain = main->AddComponent<CameraBrain>();
    }

    // With equal priorities the camera activated last is live, so the order in which a test calls
    // this matters.
    VirtualCamera* MakeVirtual(const std::string& name, Vec3 position, int priority = 10) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(position);
        VirtualCamera* v = o->AddComponent<VirtualCamera>();
        v->SetPriority(priority);
        return v;
    }

    Vec3 CameraPosition() { return camera->transform().Position(); }

    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST(CameraBlend, WeightFollowsStyleAndClamps) {
    struct Case {
        CameraBlend blend;
        float elapsed;
        float weight;
    };
    // With t = elapsed / duration, the expected values fit t for Linear, t * t for EaseIn, 1 - (1
    // - t) * (1 - t) for EaseOut and t * t * (3 - 2 * t) for EaseInOut. For example, 0.5 s of 2 s
    // is t = 0.25, and 0.0625 x 2.5 = 0.15625. Times before the start give 0, times past the end
    // 1.
    const Case cases[] = {
        {CameraBlend::Cut(), 0, 1},
        {{CameraBlendStyle::EaseInOut, 0}, 0, 1}, // zero duration is a cut whatever the style
        {{CameraBlendStyle::Cut, 3}, 0, 1},
        {{CameraBlendStyle::Linear, 2}, 0, 0},
        {{CameraBlendStyle::Linear, 2}, 0.5f, 0.25f},
        {{CameraBlendStyle::Linear, 2}, 5, 1},
        {{CameraBlendStyle::Linear, 2}, -1, 0},
        {{CameraBlendStyle::EaseInOut, 2}, 1, 0.5f},
        {{CameraBlendStyle::EaseInOut, 2}, 0.5f, 0.15625f},
        {{CameraBlendStyle::EaseIn, 2}, 1, 0.25f},
        {{CameraBlendStyle::EaseOut, 2}, 1, 0.75f},
        {{CameraBlendStyle::EaseOut, 2}, 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.blend.Weight(c.elapsed), c.weight, 1e-5f)
            << "style " << static_cast<int>(c.blend.style) << " duration " << c.blend.duration << " at "
            << c.elapsed;
    }
}

TEST(CameraState, LerpTakesTheShortArcAndInterpolatesTheLens) {
    CameraState a;
    // 350 and 10 degrees are 20 degrees apart through 0 and 340 the other way round.
    a.rotation = math::Euler(0, 350, 0);
    a.fieldOfView = 40;
    CameraState b;
    b.position = {10, 0, 0};
    b.rotation = math::Euler(0, 10, 0);
    b.fieldOfView = 60;
    const CameraState mid = CameraState::Lerp(a, b, 0.5f);
    ExpectNear(mid.position, {5, 0, 0});
    EXPECT_NEAR(mid.fieldOfView, 50, 1e-4f);
    EXPECT_LT(math::Angle(mid.rotation, math::Identity()), 0.01f); // through 0, not round by 180
    // Without the clamp a weight of 2 would run on to x = 20.
    ExpectNear(CameraState::Lerp(a, b, 2).position, b.position);   // clamped
}

TEST_F(CameraBrainTest, FirstLiveCameraIsTakenAtOnce) {
    MakeVirtual("A", {1, 2, 3});
    engine.Step(kDt);
    ExpectNear(CameraPosition(), {1, 2, 3});
    // There is no earlier view to blend from, so the first camera is taken without a fade.
    EXPECT_FALSE(brain->IsBlending());
}

TEST_F(CameraBrainTest, SwitchBlendsOverTheDefaultBlendThenSettles) {
    brain->SetDefaultBlend({CameraBlendStyle::Linear, 1.0f});
    VirtualCamera* a = MakeVirtual("A", {0, 0, 0});
    engine.Step(kDt);
    // Has the same priority as A and goes live because it was activated later.
    VirtualCamera* b = MakeVirtual("B", {10, 0, 0});
    engine.Step(kDt); // the switch frame: still where A was
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_TRUE(brain->IsBlending());
    ExpectNear(CameraPosition(), {0, 0, 0});
    // Five frames after the switch the weight is 0.5, which gives x = 5; five more bring it to 1
    // and end the blend.
    engine.Step(kDt, 5);
    ExpectNear(CameraPosition(), {5, 0, 0});
    engine.Step(kDt, 5);
    ExpectNear(CameraPosition(), {10, 0, 0});
    EXPECT_FALSE(brain->IsBlending());
    (void)a;
}

TEST_F(CameraBrainTest, CutBlendSwitchesInOneFrame) {
    brain->SetDefaultBlend(CameraBlend::Cut());
    MakeVirtual("A", {0, 0, 0});
    engine.Step(kDt);
    MakeVirtual("B", {10, 0, 0});
    // The switch frame already shows B, whereas a timed blend still shows the old view in that
    // frame.
    engine.Step(kDt);
    ExpectNear(CameraPosition(), {10, 0, 0});
    EXPECT_FALSE(brain->IsBlending());
}

TEST_F(CameraBrainTest, InterruptedBlendStartsFromWhereTheCameraIs) {
    brain->SetDefaultBlend({CameraBlendStyle::Linear, 1.0f});
    VirtualCamera* a = MakeVirtual("A", {0, 0, 0});
    engine.Step(kDt);
    VirtualCamera* b = MakeVirtual("B", {10, 0, 0});
    // The first of the six frames is the switch itself with weight 0, so the blend has advanced by
    // 5 x 0.1 = 0.5.
    engine.Step(kDt, 6); // half way
    ExpectNear(CameraPosition(), {5, 0, 0});
    b->gameObject().SetActive(false); // back to A
    engine.Step(kDt);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    ExpectNear(CameraPosition(), {5, 0, 0}); // no jump
    // The new blend leads from x = 5 to A at x = 0, so a weight of 0.5 gives 2.5.
    engine.Step(kDt, 5);
    ExpectNear(CameraPosition(), {2.5f, 0, 0});
}

TEST_F(CameraBrainTest, HighestPriorityThenLatestActivationIsLive) {
    // Cuts keep blending out of this test, so the position can be checked as soon as the choice
    // has changed.
    brain->SetDefaultBlend(CameraBlend::Cut());
    VirtualCamera* high = MakeVirtual("High", {1, 0, 0}, 20);
    VirtualCamera* low = MakeVirtual("Low", {2, 0, 0}, 10);
    engine.Step(kDt);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    low->SetPriority(20); // equal now: the one activated last wins
    engine.Step(kDt);
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);
    high->gameObject().SetActive(false);
    high->gameObject().SetActive(true); // reactivated: latest again
    engine.Step(kDt);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    GameObject::Destroy(&high->gameObject());
    // The destroyed object goes at the end of a frame, so the brain may still meet High in this
    // step; the second one runs without it.
    engine.Step(kDt);
    engine.Step(kDt);
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);
    ExpectNear(CameraPosition(), {2, 0, 0});
}

TEST_F(CameraBrainTest, BrainCopiesTheLensToTheCamera) {
    VirtualCamera* v = MakeVirtual("A", {0, 0, 0});
    v->SetFieldOfView(35);
    v->SetFarClip(200);
    // The lens is copied during a frame, so the camera has the new values only after this step.
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 35);
    EXPECT_FLOAT_EQ(camera->FarClip(), 200);
}

TEST_F(CameraBrainTest, FollowOffsetTracksTheTargetInItsBinding) {
    brain->SetDefaultBlend(CameraBlend::Cut());
    GameObject* rig = GameObject::Create("Rig");
    rig->transform().SetPosition({1, 0, 0});
    VirtualCamera* v = MakeVirtual("Match", {0, 0, 0});
    FollowOffset* follow = v->gameObject().AddComponent<FollowOffset>();
    follow->SetOffset({0, 2, -10});
    v->SetFollow(&rig->transform());
    engine.Step(kDt);
    ExpectNear(CameraPosition(), {1, 2, -10});

    rig->transform().SetEulerAngles({0, 90, 0}); // heading turns the offset round the target
    engine.Step(kDt);
    // A heading of 90 degrees turns the offset (0, 2, -10) into (-10, 2, 0), and the target at x =
    // 1 makes it -9.
    ExpectNear(CameraPosition(), {-9, 2, 0});
    rig->transform().SetEulerAngles({30, 90, 0}); // tilt does not
    engine.Step(kDt);
    // If the pitch of 30 degrees counted, the camera would not stay at a height of 2.
    ExpectNear(CameraPosition(), {-9, 2, 0});

    follow->SetBinding(FollowBinding::World);
    engine.Step(kDt);
    // World binding leaves out the target's rotation, so the offset is added as it stands: (1, 0,
    // 0) + (0, 2, -10).
    ExpectNear(CameraPosition(), {1, 2, -10});

    follow->SetOffset({0, 3, -10}); // the pull-back writes the offset every frame
    engine.Step(kDt);
    ExpectNear(CameraPosition(), {1, 3, -10});
    ExpectNear(v->transform().Position(), {1, 3, -10}); // the virtual camera's own object moves

    GameObject::Destroy(rig);
    engine.Step(kDt);
    // Follow reads as null once its target is destroyed, so the virtual camera holds no dangling
    // pointer and keeps its last position.
    EXPECT_EQ(v->Follow(), nullptr);
    engine.Step(kDt);
    ExpectNear(CameraPosition(), {1, 3, -10}); // stays where it was
}

TEST_F(CameraBrainTest, LookAtTurnsTheCameraToTheTarget) {
    GameObject* target = GameObject::Create("Target");
    target->transform().SetPosition({10, 0, 0});
    VirtualCamera* v = MakeVirtual("A", {0, 0, 0});
    v->SetLookAt(&target->transform());
    engine.Step(kDt);
    // The target lies straight along +x from the camera, so the forward axis must match that
    // direction.
    ExpectNear(camera->transform().Forward(), {1, 0, 0});
}

TEST_F(CameraBrainTest, NoVirtualCameraLeavesTheCameraAlone) {
    camera->transform().SetPosition({4, 5, 6});
    engine.Step(kDt);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    // A brain without a live camera must not write a default state, which would overwrite the
    // position set here.
    ExpectNear(CameraPosition(), {4, 5, 6});
}

TEST_F(CameraBrainTest, MainPrefersTheTaggedCamera) {
    GameObject* other = GameObject::Create("Other");
    Camera* untagged = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    // A disabled camera is left out even with the tag. Main then falls back to an enabled one
    // without it, and to null when none is enabled.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), untagged);
    untagged->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraBrainTest, WorldToScreenPointKeepsRightOnTheRight) {
    // Camera at the origin looking along +z: +x is to the right of the screen, +y up.
    const Vec2 screen(200, 100);
    const Vec3 centre = camera->WorldToScreenPoint({0, 0, 5}, screen);
    // A point on the view axis lands in the middle of the 200 x 100 screen, and z holds its
    // distance of 5 in front of the camera.
    ExpectNear(centre, {100, 50, 5});
    const Vec3 right = camera->WorldToScreenPoint({1, 0, 5}, screen);
    const Vec3 up = camera->WorldToScreenPoint({0, 1, 5}, screen);
    EXPECT_GT(right.x, 100);
    EXPECT_NEAR(right.y, 50, 1e-3f);
    EXPECT_GT(up.y, 50);
    // The sign of z is what tells a caller that a point is behind the camera.
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -5}, screen).z, 0); // behind
}

} // namespace
