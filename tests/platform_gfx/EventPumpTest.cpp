/*
 * Feeds hand-made SDL events to the event pump and checks what reaches the UI, the engine's
 * lifecycle notifications and the pump's own handlers. The fixture lays a floating joystick over
 * the whole screen, so a press anywhere takes hold of it and its axes show how positions were
 * translated. Fingers and the mouse share a set of pointer ids kept pressed or free in the static
 * EventSystem, which is reset around each test. SDL measures y from the top of the window and the
 * UI from the bottom, so vertical expectations are flipped.
 */
#include "platform_gfx/EventPump.h"

#include "GfxFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiFactory.h"

#include <SDL.h>
#include <cmath>
#include <gmock/gmock.h>
#include <vector>

using namespace platform;

namespace {

// Records the lifecycle notifications the engine delivers.
class Lifecycle : public Component {
public:
    void OnApplicationFocus(bool focused) override { events.push_back(focused ? "focus" : "unfocus"); }
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { events.push_back("quit"); }
    // Kept in order of arrival, so a test can check the sequence and spot a notification sent
    // twice.
    std::vector<std::string> events;
};

class EventPumpTest : public testsupport::GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the code below would carry on with a fixture that was not set up.
        if (HasFatalFailure()) {
            return;
        }
        EventSystem::Current().Reset();
        Screen::SetSize(kWidth, kHeight); // one screen pixel per window unit
        pump = std::make_unique<platform_gfx::EventPump>(window, nullptr);

        Canvas* canvas = UiFactory::CreateCanvas("Canvas");
        RectTransform& root = *canvas->GetComponent<RectTransform>();
        // Fully transparent but still the target of presses: it covers the canvas and carries the
        // joystick.
        Image* area = UiFactory::CreateImage("Joystick Area", root, Color(1, 1, 1, 0));
        UiFactory::Stretch(*area->GetRectTransform());
        joystick = area->gameObject().AddComponent<Joystick>();
        Image* background = UiFactory::CreateImage("Background", *area->GetRectTransform());
        UiFactory::Place(*background->GetRectTransform(), Vec2(0), Vec2(100, 100));
        // The visible disc must not take the press itself, or it would stand between the finger
        // and the area that owns the joystick.
        background->SetRaycastTarget(false);
        joystick->SetBackground(background->GetRectTransform());
        joystick->SetType(JoystickType::Floating);
        lifecycle = GameObject::Create("Lifecycle")->AddComponent<Lifecycle>();
        // One frame runs first, so the new objects have been through the engine's loop before an
        // event arrives.
        engine.Step(1.0f / 60);
    }
    void TearDown() override {
        EventSystem::Current().Reset();
        Screen::Reset();
    }

    // Bypasses SDL's queue: the event has been handled when this returns, so a test can check the
    // outcome on the next line.
    void Send(const SDL_Event& e) { pump->Handle(e, engine); }
    // Finger positions are fractions of the window, 0 to 1 with y from the top, unlike the mouse
    // helpers, which take pixels.
    SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // `which` tells a real mouse from SDL's touch echoes, which carry SDL_TOUCH_MOUSEID.
    SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    SDL_Event WindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }
    SDL_Event Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        return e;
    }

    std::unique_ptr<platform_gfx::EventPump> pump;
    Joystick* joystick = nullptr;
    Lifecycle* lifecycle = nullptr;
};

TEST_F(EventPumpTest, TouchDragSteersTheJoystickFromWhereTheFingerWentDown) {
    Send(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    EXPECT_TRUE(joystick->IsHeld());
    // The floating background jumped under the finger (window x 80, y 120 from the top).
    const Vec3 centre = joystick->Background()->Position();
    EXPECT_NEAR(centre.x, 80, 1);
    EXPECT_NEAR(centre.y, 120, 1);

    const float radius = joystick->Background()->WorldRect().width / 2; // in pixels
    // Guards the steps below: with a tiny or unlaid-out background the drags would cover hardly a
    // pixel.
    ASSERT_GT(radius, 4);
    // The radius is in pixels, so it is divided by the window width to become a fraction. Three
    // radii to the right must be clamped to 1.
    Send(Finger(SDL_FINGERMOTION, 7, 0.25f + 3 * radius / kWidth, 0.5f)); // past the radius
    EXPECT_NEAR(joystick->Horizontal(), 1, 1e-3f);
    EXPECT_NEAR(joystick->Vertical(), 0, 1e-3f);
    // Half a radius up means a smaller SDL y, and must read as +0.5 on the vertical axis.
    Send(Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f - radius / 2 / kHeight)); // screen y grows upwards
    EXPECT_NEAR(joystick->Vertical(), 0.5f, 0.05f);

    Send(Finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
    EXPECT_FALSE(joystick->IsHeld());
    EXPECT_EQ(joystick->Horizontal(), 0);
    // Lifting the finger must also drop it from the pump's own list, not just let go of the
    // joystick.
    EXPECT_EQ(pump->TouchCount(), 0);
}

TEST_F(EventPumpTest, MouseDragSteersTheJoystickAndTouchEchoesAreIgnored) {
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 160, 120));
    const float radius = joystick->Background()->WorldRect().width / 2;
    // Mouse events carry whole pixels, so the distance is rounded first and the expected value is
    // worked out from it. A radius of 18 gives 14.4, rounded to 14, and a deflection of 14 / 18,
    // about 0.78.
    const int up = static_cast<int>(std::lround(radius * 0.8f));
    Send(MouseMotion(160, 120 - 3 * up)); // up on the screen, past the drag threshold
    EXPECT_NEAR(joystick->Vertical(), 1, 1e-3f);
    // Back inside the radius, where the axis follows the distance instead of being clamped.
    Send(MouseMotion(160, 120 - up));
    const float expected = static_cast<float>(up) / radius;
    EXPECT_NEAR(joystick->Vertical(), expected, 1e-3f);
    // SDL reports touches a second time as mouse events; those must not move pointer 0.
    Send(MouseMotion(300, 120, SDL_TOUCH_MOUSEID));
    // Taken as real, the motion would pull the stick sideways and this release would let go of it.
    Send(MouseButton(SDL_MOUSEBUTTONUP, 300, 120, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(joystick->IsHeld());
    EXPECT_NEAR(joystick->Vertical(), expected, 1e-3f);
    Send(MouseButton(SDL_MOUSEBUTTONUP, 160, 120 - up));
    EXPECT_FALSE(joystick->IsHeld());
}

TEST_F(EventPumpTest, SecondFingerGetsTheNextPointerIdAndFreedIdsAreReused) {
    // SDL's finger ids are arbitrary numbers; the pump maps them to small pointer ids, here 100 to
    // 0 and 200 to 1.
    Send(Finger(SDL_FINGERDOWN, 100, 0.2f, 0.5f));
    Send(Finger(SDL_FINGERDOWN, 200, 0.8f, 0.5f));
    EXPECT_TRUE(EventSystem::Current().IsPressed(0));
    EXPECT_TRUE(EventSystem::Current().IsPressed(1));
    Send(Finger(SDL_FINGERUP, 100, 0.2f, 0.5f));
    EXPECT_FALSE(EventSystem::Current().IsPressed(0));
    Send(Finger(SDL_FINGERDOWN, 300, 0.3f, 0.5f));
    // Finger 200 still holds pointer 1, so the new finger must get the freed 0 and not go on to 2.
    EXPECT_TRUE(EventSystem::Current().IsPressed(0));
}

TEST_F(EventPumpTest, MouseAndFingerNeverShareAPointer) {
    // A finger holds the joystick as pointer 0: the mouse moving, pressing or leaving the window
    // leaves it alone.
    Send(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    Send(Finger(SDL_FINGERMOTION, 7, 0.9f, 0.5f));
    ASSERT_TRUE(joystick->IsHeld());
    const float steer = joystick->Horizontal();
    ASSERT_GT(steer, 0.5f);
    Send(MouseMotion(10, 10));
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 10, 10));
    Send(WindowEvent(SDL_WINDOWEVENT_LEAVE));
    EXPECT_TRUE(joystick->IsHeld());
    // Compared exactly: the mouse events must not disturb the value at all, so no tolerance is
    // given.
    EXPECT_EQ(joystick->Horizontal(), steer);
    Send(Finger(SDL_FINGERUP, 7, 0.9f, 0.5f));
    EXPECT_FALSE(joystick->IsHeld());

    // The mouse button holds pointer 0: a finger coming down takes pointer 1.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 160, 120));
    Send(Finger(SDL_FINGERDOWN, 8, 0.2f, 0.2f));
    EXPECT_TRUE(EventSystem::Current().IsPressed(1));
    Send(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f));
    // Lifting the finger must free its own pointer 1 and leave the mouse's press on 0 alone.
    EXPECT_TRUE(EventSystem::Current().IsPressed(0));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 160, 120));
    EXPECT_FALSE(EventSystem::Current().IsPressed(0));
}

TEST_F(EventPumpTest, WindowEventsBecomeLifecycleNotificationsOnce) {
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Send(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)); // already unfocused: nothing more
    Send(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    // Five events give four notifications, because the second focus loss changes nothing.
    // ElementsAre also fails on an extra entry.
    EXPECT_THAT(lifecycle->events, ::testing::ElementsAre("unfocus", "pause", "resume", "focus"));
    Send(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(engine.QuitRequested());
    // The close event alone delivers this, with no engine step in between.
    EXPECT_EQ(lifecycle->events.back(), "quit");
}

TEST_F(EventPumpTest, FocusLossReleasesAHeldPress) {
    Send(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    ASSERT_TRUE(joystick->IsHeld());
    // The finger may be lifted while another window has the focus, and that event might not arrive
    // here, so losing focus has to end the press.
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(joystick->IsHeld());
    EXPECT_EQ(pump->TouchCount(), 0);
}

TEST_F(EventPumpTest, KeysAndThreeFingersCallTheirHandlers) {
    int back = 0;
    int toggles = 0;
    // The handlers refer to locals of this test, so no event may reach them after its body ends.
    pump->OnBack = [&] { ++back; };
    pump->OnToggleDebugPanel = [&] { ++toggles; };
    Send(Key(SDLK_ESCAPE));
    Send(Key(SDLK_AC_BACK));
    Send(Key(SDLK_F1));
    EXPECT_EQ(back, 2);
    EXPECT_EQ(toggles, 1);
    Send(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f));
    Send(Finger(SDL_FINGERDOWN, 2, 0.2f, 0.1f));
    // Two fingers are not enough; the third one going down is what toggles the panel.
    EXPECT_EQ(toggles, 1);
    Send(Finger(SDL_FINGERDOWN, 3, 0.3f, 0.1f));
    EXPECT_EQ(toggles, 2);
}

// What the on-screen cursor reads: letters and space that went down in this frame (a held key's
// repeats are not new presses), and where the mouse last was, in screen pixels.
TEST_F(EventPumpTest, KeysWentDownForOneFrameAndTheMouseIsTracked) {
    Send(Key(SDLK_k));
    Send(Key(SDLK_SPACE));
    EXPECT_TRUE(pump->KeyWentDown('k'));
    EXPECT_TRUE(pump->KeyWentDown(' '));
    EXPECT_FALSE(pump->KeyWentDown('l'));
    // Polling begins a new frame and forgets the presses of the last one.
    pump->Poll(engine); // the next frame
    EXPECT_FALSE(pump->KeyWentDown('k'));
    SDL_Event repeat = Key(SDLK_l);
    // Marks the event as a held key repeating. The test uses a letter not pressed before, so a
    // wrong answer can come from this event alone.
    repeat.key.repeat = 1;
    Send(repeat);
    EXPECT_FALSE(pump->KeyWentDown('l'));

    Send(MouseMotion(kWidth / 4, kHeight / 4));
    // The y axis is flipped on the way: with a 320 x 240 window, the mouse at 80, 60 from the top
    // is reported as 80, 180.
    EXPECT_EQ(pump->MousePosition(), Vec2(kWidth / 4, kHeight - kHeight / 4));
}

} // namespace
