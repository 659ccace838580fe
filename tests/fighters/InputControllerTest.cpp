/*
 * Checks how an input hub turns pointer events into press, drag and joystick signals. Events enter
 * through the event system or by calling the hub's handlers, and the fixture writes each signal
 * into one list of names, so tests can compare order as well as number. A drag is confirmed by a
 * coroutine that waits for enough movement, so frames have to be stepped before it shows. The
 * signals are static and outlive a test, which makes the cleanup part of the setup.
 */
#include "fighters/InputController.h"

#include "foundation/CoroutineController.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiFactory.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace platform;
using stompix::InputController;

class InputTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        Screen::SetSize(1000, 2000);
        // Fixed because the drag threshold depends on the pixel density; at this value it is about
        // two pixels.
        Screen::SetDpi(400);
        EventSystem::Current().Reset();
        EventSystem::Current().SetPixelDragThreshold(0); // let the hub's own gate decide
        Canvas* canvas = UiFactory::CreateCanvas("Input", 2);
        auto* rect = canvas->GetComponent<RectTransform>();
        Image* catcher = UiFactory::CreateImage("Catcher", *rect, Color(0, 0, 0, 0));
        UiFactory::Stretch(*catcher->GetRectTransform());
        RectTransform* area = UiFactory::CreateRect("Joystick", *rect);
        UiFactory::Stretch(*area);
        joystick = area->gameObject().AddComponent<Joystick>();
        RectTransform* background = UiFactory::CreateRect("Background", *area);
        background->SetSizeDelta({200, 200});
        joystick->SetBackground(background);
        joystick->SetType(JoystickType::Floating);
        hub = canvas->gameObject().AddComponent<InputController>();
        hub->SetJoystick(joystick);
        hub->SetRaycastCatcher(catcher);
        // The catcher was created before the joystick area and both fill the canvas, so it is
        // moved behind the area in sibling order.
        catcher->gameObject().transform().SetAsLastSibling();
        tokens.push_back(Record(InputController::PointerDown, "down"));
        tokens.push_back(Record(InputController::PointerUp, "up"));
        InputController::Pressed.Subscribe([this](bool p) { events.push_back(p ? "pressed" : "released"); });
        InputController::DragBegin.Subscribe([this](Vec3) { events.push_back("begin"); });
        InputController::Dragging.Subscribe([this](Vec2, Vec2) { events.push_back("drag"); });
        engine.Step(0.02f);
    }
    void TearDown() override {
        // The handlers hold a pointer to this fixture. Left subscribed, they would be called in
        // the next test after the fixture is gone.
        InputController::PointerDown.Clear();
        InputController::PointerUp.Clear();
        InputController::Pressed.Clear();
        InputController::DragBegin.Clear();
        InputController::Dragging.Clear();
        InputController::IsPressed = false;
        Screen::Reset();
        EventSystem::Current().Reset();
    }
    template <class E>
    EventToken Record(E& event, std::string name) {
        // Takes arguments of any number and type, so one helper serves every event. The name is
        // copied because the parameter ends with this call.
        return event.Subscribe([this, name](auto&&...) { events.push_back(name); });
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) {
            n += e == name ? 1 : 0;
        }
        return n;
    }
    void Frame() { engine.Step(0.02f); }
    static PointerEventData Pointer(Vec2 at) {
        PointerEventData e;
        e.position = at;
        // All hand-made events share this press point, so an event at (420, 400) stands for a drag
        // of 20 pixels.
        e.pressPosition = Vec2(400, 400);
        return e;
    }

    InputController* hub = nullptr;
    Joystick* joystick = nullptr;
    std::vector<std::string> events;
    std::vector<EventToken> tokens;
};

TEST_F(InputTest, AtFourHundredDpiADragIsConfirmedPastTwoPixels) {
    EventSystem& es = EventSystem::Current();
    es.PointerDown({500, 500});
    es.PointerMove({501.5f, 500});
    // The gate runs with the frames, so it gets two of them before the missing drag counts as a
    // result.
    Frame();
    Frame();
    EXPECT_EQ(Count("begin"), 0);
    es.PointerMove({502.5f, 500});
    // The distance counts from the press, 2.5 pixels in all, and not from the last move, which was
    // only one pixel.
    Frame();
    Frame();
    EXPECT_EQ(Count("begin"), 1);
    es.PointerUp({502.5f, 500});
}

TEST_F(InputTest, ATapPressesAndReleasesWithoutADrag) {
    EventSystem::Current().Tap({300, 300});
    Frame();
    // The pointer signal comes before the pressed state at both ends, and the frame above gives a
    // late drag the chance to show up.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "pressed", "up", "released"}));
    EXPECT_FALSE(InputController::IsPressed);
}

TEST_F(InputTest, ReleasingBeforeTheThresholdStopsTheGate) {
    EventSystem& es = EventSystem::Current();
    es.PointerDown({500, 500});
    es.PointerMove({501, 500});
    Frame();
    // One pixel is below the threshold, so the gate must still be waiting; otherwise the check
    // after the release would prove nothing.
    EXPECT_TRUE(vantor::CoroutineController::IsCoroutineRunning(InputController::WaitJoystickCoroutineKey));
    es.PointerUp({501, 500});
    Frame();
    Frame();
    EXPECT_FALSE(vantor::CoroutineController::IsCoroutineRunning(InputController::WaitJoystickCoroutineKey));
    EXPECT_EQ(Count("begin"), 0);
}

TEST_F(InputTest, AnInactiveHubRaisesOnlyPressed) {
    hub->Toggle(false);
    EXPECT_FALSE(hub->RaycastCatcher()->gameObject().ActiveSelf());
    PointerEventData down = Pointer({400, 400});
    // The handlers are called directly because the hidden catcher no longer takes part in the
    // event system.
    hub->OnPointerDown(down);
    PointerEventData e = Pointer({420, 400});
    // 20 pixels would be far past the threshold for an active hub, so a missing "begin" here comes
    // from the hub being off.
    hub->OnBeginDrag(e);
    hub->OnDrag(e);
    Frame();
    Frame();
    hub->OnEndDrag(e);
    hub->OnPointerUp(e);
    EXPECT_EQ(events, (std::vector<std::string>{"pressed", "released"}));
}

TEST_F(InputTest, PressesAndDragsSteerTheJoystickAndToggleJoystickCentresIt) {
    EventSystem& es = EventSystem::Current();
    es.PointerDown({500, 500});
    es.PointerMove({600, 500});
    // The background is 200 pixels wide, so a move of 100 is half its width and gives a clear push
    // to the right.
    EXPECT_GT(joystick->Horizontal(), 0.5f);
    hub->ToggleJoystick(false);
    // Checked without a frame in between: switching the joystick off in the middle of a drag
    // clears its value at once.
    EXPECT_EQ(joystick->Horizontal(), 0.0f);
    EXPECT_FALSE(joystick->gameObject().ActiveSelf());
    // The pointer is still down, and its further moves must not steer the joystick while it is
    // off.
    es.PointerMove({700, 500});
    EXPECT_EQ(joystick->Horizontal(), 0.0f);
    es.PointerUp({700, 500});
}

} // namespace
