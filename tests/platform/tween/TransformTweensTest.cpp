/*
 * Checks the tween shortcuts for Transform on objects made with GameObject::Create: moving,
 * scaling, turning, following a path, killing by transform and the death of the object. A test
 * starts a tween, advances TweenManager by hand through Step and compares the transform with a
 * value worked out beforehand. The tweens live in the manager's static state, so the fixture
 * clears it around each test.
 */
#include "platform/tween/TransformTweens.h"

#include "platform/scene/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Real scene objects from the engine; tweens stepped by hand so each step is explicit.
class TransformTweensTest : public testsupport::EngineTest {
protected:
    // The base fixture is already built here, and the destructor's Clear runs before the base
    // goes, so no tween outlives the fixture its object came from.
    TransformTweensTest() { TweenManager::Clear(); }
    ~TransformTweensTest() override { TweenManager::Clear(); }

    static void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            TweenManager::Update(dt, dt);
        }
    }
    // Heading in degrees from +z towards +x, taken from the forward vector so that tilt drops out:
    // forward (1, 0, 0) gives atan2(1, 0) = 90.
    static float Yaw(const Transform& t) {
        const Vec3 f = t.Forward();
        return std::atan2(f.x, f.z) * math::Rad2Deg;
    }
};

TEST_F(TransformTweensTest, MoveInWorldOrLocalSpace) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition(Vec3(10, 0, 0));
    GameObject* child = GameObject::Create("child", &parent->transform());
    Transform& t = child->transform();

    TransformTweens::LocalMove(t, Vec3(0, 5, 0), 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(glm::length(t.Position() - Vec3(10, 2.5f, 0)), 0, 1e-4);
    Step(0.5f);
    TransformTweens::Move(t, Vec3(0, 0, 0), 1.0f);
    Step(1.0f);
    // The goal was the world origin; under a parent at x = 10 that is -10 in local space.
    EXPECT_NEAR(glm::length(t.LocalPosition() - Vec3(-10, 0, 0)), 0, 1e-4);
}

TEST_F(TransformTweensTest, ScaleUpAndBackAsAYoyo) {
    Transform& t = GameObject::Create("dummy")->transform();
    TransformTweens::Scale(t, 1.2f, 0.1f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
    Step(0.1f);
    EXPECT_NEAR(t.LocalScale().y, 1.2f, 1e-5);
    // Half way through the second, backward loop: 1.2 - 0.5 * 0.2 = 1.1.
    Step(0.05f);
    EXPECT_NEAR(t.LocalScale().x, 1.1f, 1e-5);
    Step(0.05f);
    EXPECT_NEAR(glm::length(t.LocalScale() - Vec3(1)), 0, 1e-5);
    EXPECT_FALSE(TweenManager::IsTweening(&t));
}

TEST_F(TransformTweensTest, RotationTakesTheShorterWay) {
    Transform& rig = GameObject::Create("rig")->transform();
    rig.SetLocalEulerAngles(Vec3(0, 30, 0));
    TransformTweens::LocalRotate(rig, Vec3(0, -30, 0), 0.5f).SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_NEAR(Yaw(rig), 0, 0.05f) << "through 0, not through 180";
    Step(0.25f);
    EXPECT_NEAR(Yaw(rig), -30, 0.05f);

    TransformTweens::Rotate(rig, math::Euler(0, 170, 0), 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    // Half of the 160 degrees is 80, and -30 - 80 = -110.
    EXPECT_NEAR(Yaw(rig), -110, 0.05f) << "-30 to 170 is 160 degrees the negative way";
}

TEST_F(TransformTweensTest, LookAtTurnsAboutTheVerticalAxisOnly) {
    Transform& mover = GameObject::Create("mover")->transform();
    mover.SetPosition(Vec3(1, 0, 1));
    mover.SetRotation(math::Euler(10, 0, 0)); // tilted forward a little
    // Turning about the world's vertical axis leaves this height unchanged, so any difference
    // later means the tilt was altered.
    const float upY = mover.Up().y;
    TransformTweens::LookAt(mover, Vec3(11, 7, 1), 0.8f).SetEase(Ease::Linear); // due +x, and above
    Step(0.4f);
    EXPECT_NEAR(Yaw(mover), 45, 0.05f);
    EXPECT_NEAR(mover.Up().y, upY, 1e-4) << "the tilt is kept while turning";
    Step(0.4f);
    EXPECT_NEAR(Yaw(mover), 90, 0.05f);
    EXPECT_NEAR(mover.Up().y, upY, 1e-4);

    // The other way round is the shorter turn from +x towards -z.
    TransformTweens::LookAt(mover, Vec3(1, 0, -20), 1.0f).SetEase(Ease::Linear);
    // The target lies due -z, heading 180; half way from 90 is 135.
    Step(0.5f);
    EXPECT_NEAR(Yaw(mover), 135, 0.05f);
}

TEST_F(TransformTweensTest, LocalPathAndKillByTransform) {
    Transform& hand = GameObject::Create("hand")->transform();
    TransformTweens::LocalPath(hand, {Vec3(0, 1, 0), Vec3(1, 1, 0)}, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
    TransformTweens::Scale(hand, 2.0f, 1.0f);
    // Both legs are 1 long, so a quarter of the time covers 0.5 of the total 2, still on the first
    // leg.
    Step(0.25f);
    EXPECT_NEAR(glm::length(hand.LocalPosition() - Vec3(0, 0.5f, 0)), 0, 1e-4);
    EXPECT_EQ(TransformTweens::Kill(hand), 2);
    Step(0.25f);
    EXPECT_NEAR(glm::length(hand.LocalPosition() - Vec3(0, 0.5f, 0)), 0, 1e-4);
}

TEST_F(TransformTweensTest, DestroyedObjectEndsItsTweensWithoutTouchingIt) {
    GameObject* o = GameObject::Create("coin");
    Transform* t = &o->transform();
    int callbacks = 0;
    // Neither OnComplete nor OnKill may run once the object is gone, so both add to one counter
    // that must stay 0.
    TransformTweens::Move(*t, Vec3(5, 0, 0), 1.0f).OnComplete([&] { ++callbacks; }).OnKill([&] {
        ++callbacks;
    });
    TransformTweens::LookAt(*t, Vec3(0, 0, -5), 1.0f);
    Step(0.25f);
    GameObject::Destroy(o);
    engine.Frame(0.02f); // the object is freed at the end of this frame
    Step(0.25f);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
    EXPECT_EQ(callbacks, 0);
}

} // namespace
} // namespace platform
