/*
 * Drives a joystick through simulated pointer presses, moves and releases, and checks the
 * direction it reports and where its handle ends up. The fixture builds a touch area over the
 * lower half of the screen, with a 400-pixel background inside it and the handle inside that.
 * Pointer positions are screen pixels, so the tests offset them from the background's centre, and
 * 200 pixels, half the background, is a full deflection.
 */
#include "platform/ui/Joystick.h"

#include "UiFixture.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class JoystickTest : public testsupport::UiTest {
protected:
    JoystickTest() {
        RectTransform& root = RectOf(UiFactory::CreateCanvas("Canvas"));
        // The touch area: the lower half of the screen, transparent.
        Image* area = UiFactory::CreateImage("Area", root, Color(1, 1, 1, 0));
        area->GetRectTransform()->Set({0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        background = UiFactory::CreateImage("Background", *area->GetRectTransform())->GetRectTransform();
        UiFactory::Place(*background, {0, 0}, {400, 400});
        handle = UiFactory::CreateImage("Handle", *background)->GetRectTransform();
        UiFactory::Place(*handle, {0, 0}, {150, 150});
        joystick = area->gameObject().AddComponent<Joystick>();
        joystick->SetBackground(background);
        joystick->SetHandle(handle);
    }
    // Reads the position on each call because a floating joystick moves its background. World
    // units under the root canvas are screen pixels, so the result can be passed straight to the
    // event system.
    Vec2 Centre() const { return Vec2(background->Position()); }

    RectTransform* background;
    RectTransform* handle;
    Joystick* joystick;
};

TEST_F(JoystickTest, DragGivesValuesWithinTheUnitCircle) {
    events.PointerDown(Centre());
    EXPECT_TRUE(joystick->IsHeld());
    EXPECT_FLOAT_EQ(joystick->Horizontal(), 0);
    events.PointerMove(Centre() + Vec2(100, 0));
    EXPECT_NEAR(joystick->Horizontal(), 0.5f, 1e-4f);
    EXPECT_NEAR(joystick->Vertical(), 0, 1e-4f);
    testsupport::ExpectNear(handle->AnchoredPosition(), {100, 0});
    events.PointerMove(Centre() + Vec2(0, -600)); // far outside: clamped to length 1
    EXPECT_NEAR(joystick->Vertical(), -1, 1e-4f);
    testsupport::ExpectNear(handle->AnchoredPosition(), {0, -200});
    // (300, 300) is about 424 pixels out, or 2.12 radii, so the vector is scaled back to length 1
    // with its diagonal direction kept.
    events.PointerMove(Centre() + Vec2(300, 300));
    EXPECT_NEAR(glm::length(joystick->Direction()), 1, 1e-4f);
    events.PointerUp(Centre() + Vec2(300, 300));
    EXPECT_FALSE(joystick->IsHeld());
    EXPECT_FLOAT_EQ(joystick->Horizontal(), 0);
    EXPECT_FLOAT_EQ(joystick->Vertical(), 0);
    testsupport::ExpectNear(handle->AnchoredPosition(), {0, 0});
}

TEST_F(JoystickTest, DeadZoneAxisOptionsAndReset) {
    joystick->SetDeadZone(0.2f);
    events.PointerDown(Centre());
    events.PointerMove(Centre() + Vec2(30, 0)); // 0.15 of the radius
    EXPECT_FLOAT_EQ(joystick->Horizontal(), 0);
    // 60 / 200 = 0.3 is past the dead zone of 0.2 and is reported as it is, not rescaled to the
    // range beyond the zone, which would give 0.125.
    events.PointerMove(Centre() + Vec2(60, 0));
    EXPECT_NEAR(joystick->Horizontal(), 0.3f, 1e-4f);
    joystick->SetAxisOptions(AxisOptions::Horizontal);
    events.PointerMove(Centre() + Vec2(60, 150));
    EXPECT_NEAR(joystick->Vertical(), 0, 1e-6f);
    // Reset centres the value without a release: the next move of the same press is followed
    // again.
    joystick->Reset();
    EXPECT_FLOAT_EQ(joystick->Horizontal(), 0);
    // Hiding the joystick mid-drag leaves it centred.
    events.PointerMove(Centre() + Vec2(150, 0));
    EXPECT_GT(joystick->Horizontal(), 0);
    joystick->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(joystick->Horizontal(), 0);
    EXPECT_FALSE(joystick->IsHeld());
}

TEST_F(JoystickTest, FloatingBackgroundFollowsThePress) {
    joystick->SetType(JoystickType::Floating);
    EXPECT_FALSE(background->gameObject().ActiveSelf());
    // The press must lie inside the touch area, below y = 1218. The move that follows covers
    // exactly one radius to the left.
    const Vec2 press(200, 300);
    events.PointerDown(press);
    EXPECT_TRUE(background->gameObject().ActiveSelf());
    testsupport::ExpectNear(Vec2(background->Position()), press);
    events.PointerMove(press + Vec2(-200, 0));
    EXPECT_NEAR(joystick->Horizontal(), -1, 1e-4f);
    events.PointerUp(press);
    EXPECT_FALSE(background->gameObject().ActiveSelf());
}

TEST_F(JoystickTest, TouchesOutsideTheAreaDoNothing) {
    events.PointerDown({562, 2000}); // upper half
    events.PointerMove({700, 2000});
    EXPECT_FALSE(joystick->IsHeld());
    EXPECT_FLOAT_EQ(joystick->Horizontal(), 0);
}

} // namespace
