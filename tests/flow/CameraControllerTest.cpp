/*
 * Checks how the camera controller pulls the match camera back as two fighters move apart, how it
 * switches between cameras and how it turns the rig. The fixture builds a main camera with its
 * brain, two virtual cameras and two targets 4 apart, then hands them to a controller. Tests move
 * a target or call the controller, let engine time pass and read the follow offset, the active
 * flags or the rig's rotation.
 */
#include "flow/CameraController.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/FollowOffset.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using stompix::CameraController;

class CameraControllerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        auto* main = GameObject::Create("Main Camera");
        main->SetTag("MainCamera");
        main->AddComponent<Camera>();
        brain = main->AddComponent<CameraBrain>();
        rig = GameObject::Create("Rig");
        target1 = GameObject::Create("T1");
        target2 = GameObject::Create("T2");
        target1->transform().SetPosition({-2, 0, 0});
        target2->transform().SetPosition({2, 0, 0}); // initial distance 4
        auto* match = GameObject::Create("MatchCam");
        matchCam = match->AddComponent<VirtualCamera>();
        follow = match->AddComponent<FollowOffset>();
        follow->SetOffset({0, 2, -8});
        match->transform().SetRotation(math::Identity()); // looking along +z
        faceOffCam = GameObject::Create("FaceOffCam")->AddComponent<VirtualCamera>();
        auto* holder = GameObject::Create("Cameras");
        holder->SetActive(false);
        controller = holder->AddComponent<CameraController>();
        controller->SetMatchCam(matchCam);
        controller->SetFaceOffCam(faceOffCam);
        controller->SetTargets(&target1->transform(), &target2->transform());
        controller->SetFollowTarget(&rig->transform());
        // The holder stays inactive until the cameras, targets and follow target are set, so
        // activation finds the controller fully wired and the targets at their starting distance.
        holder->SetActive(true);
    }
    // Runs 250 steps, enough for the smoothed offset to come within 0.001 of its goal.
    void Settle() { engine.Advance(5.0f, 0.02f); }

    CameraBrain* brain = nullptr;
    GameObject* rig = nullptr;
    GameObject* target1 = nullptr;
    GameObject* target2 = nullptr;
    VirtualCamera* matchCam = nullptr;
    VirtualCamera* faceOffCam = nullptr;
    FollowOffset* follow = nullptr;
    CameraController* controller = nullptr;
};

TEST_F(CameraControllerTest, PullBackFollowsTheTargetsDistance) {
    // The full pull-back adds 20 to the starting -8 along z and leaves x and y alone.
    EXPECT_EQ(controller->MaxCameraOffset(), Vec3(0, 2, -28));
    // Closer than at the start: the initial offset.
    target2->transform().SetPosition({1, 0, 0});
    // The targets are now 3 apart, less than the initial 4, and the camera does not move in
    // closer.
    Settle();
    EXPECT_NEAR(follow->Offset().z, -8.0f, 1e-3f);
    // At the largest distance and beyond: v = |6 - 4| / 6 of the way to the full pull-back.
    target2->transform().SetPosition({4, 0, 0});
    Settle();
    // One third of 20 is about 6.667, so the expected z is about -14.667.
    const float largest = -8.0f - 20.0f * (2.0f / 6.0f);
    EXPECT_NEAR(follow->Offset().z, largest, 1e-3f);
    // At distance 22 the goal is unchanged: the pull-back stops growing at distance 6, well short
    // of -28.
    target2->transform().SetPosition({20, 0, 0});
    Settle();
    EXPECT_NEAR(follow->Offset().z, largest, 1e-3f);
}

TEST_F(CameraControllerTest, TheOffsetApproachesItsGoalAFifthPerFrameAtTwentyFivePerSecond) {
    target2->transform().SetPosition({4, 0, 0});
    engine.Step(0.04f);
    const float goal = -8.0f - 20.0f * (2.0f / 6.0f);
    // One step covers a fifth of the 6.667 to go, about 1.333, which gives about -9.333.
    EXPECT_NEAR(follow->Offset().z, -8.0f + (goal + 8.0f) * 0.2f, 1e-3f);
}

TEST_F(CameraControllerTest, ChangeCameraCutsToOneCameraAndHidesTheOthers) {
    controller->ChangeCamera(faceOffCam, false);
    EXPECT_TRUE(brain->DefaultBlend().IsCut());
    EXPECT_TRUE(faceOffCam->gameObject().ActiveSelf());
    EXPECT_FALSE(matchCam->gameObject().ActiveSelf());
    controller->ChangeCamera(matchCam, true);
    EXPECT_FALSE(faceOffCam->gameObject().ActiveSelf());
    EXPECT_TRUE(matchCam->gameObject().ActiveSelf());
}

TEST_F(CameraControllerTest, RotateCamTurnsTheRigInHalfASecond) {
    controller->RotateCam({0, -30, 0});
    engine.Advance(0.25f);
    controller->RotateCam({0, 30, 0}); // a new turn replaces the running one
    engine.Advance(0.6f);
    // The first turn was stopped halfway through its time. Ending at 30 shows that the argument is
    // the angle to reach, not an amount added to where the rig stood.
    EXPECT_NEAR(math::Angle(rig->transform().LocalRotation(), math::Euler(0, 30, 0)), 0.0f, 0.1f);
}

} // namespace
