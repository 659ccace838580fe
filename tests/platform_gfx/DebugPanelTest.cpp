/*
 * Drives the debug panel through a real Desktop with the window, renderer and event handling
 * behind it, offscreen if there is no display. SetUp clears the shared option registry and fills
 * it with a readout, an editable number and a button whose callbacks work on fixture fields. Frame
 * draws the panel, which records where its controls are; Click looks up those rectangles and feeds
 * the mouse through ImGui, while PressKey and the last test send SDL events to the desktop's
 * handler. A control therefore has to be drawn before it can be clicked.
 */
#include "platform/services/DebugOptionRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiFactory.h"
#include "platform_gfx/Desktop.h"
#include "support/EngineFixture.h"

#include <SDL.h>
#include <imgui.h>

using namespace platform;

namespace {

class DebugPanelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        DebugOptionRegistry::Instance().Clear();
        platform_gfx::DesktopOptions options;
        options.window.width = 480;
        options.window.height = 640;
        options.window.vsync = false;
        options.window.offscreenWithoutDisplay = true;
        options.sound = false;
        std::string error;
        ASSERT_TRUE(desktop.Open(engine, options, error)) << error;
        // Replaces the GUI's mouse input with the two fixture fields, so the real pointer cannot
        // disturb the tests and a change to the fields takes effect at the next drawn frame.
        desktop.GetRenderer().Gui().SetInputOverride([this] {
            ImGuiIO& io = ImGui::GetIO();
            io.MousePos = ImVec2(mouse.x, mouse.y);
            io.MouseDown[0] = mouseDown;
        });

        std::vector<DebugOption> options2;
        DebugOption version;
        version.category = "Build";
        version.name = "Version";
        version.displayName = "App version";
        version.read = [] { return std::string("1.0"); };
        options2.push_back(version);
        DebugOption level;
        level.category = "Cheats";
        level.name = "Level";
        level.displayName = "Level";
        // Registered before the coins button but with a higher priority number, so the order test
        // can tell sorting from registration order.
        level.sortPriority = 1;
        level.kind = DebugOptionKind::EditableInt;
        level.getInt = [this] { return levelValue; };
        level.setInt = [this](int v) { levelValue = v; };
        options2.push_back(level);
        DebugOption coins;
        coins.category = "Cheats";
        coins.name = "AddCoins";
        coins.displayName = "Add coins";
        coins.sortPriority = 0;
        coins.kind = DebugOptionKind::Button;
        coins.press = [this] {
            // Sorted hands out pointers to options, so their values are copied into a separate
            // vector before Register changes the registry they came from. The rebuild also
            // replaces the very option whose callback is running.
            ++presses;
            // Options may rebuild the registry while the panel is drawing them.
            auto copy = DebugOptionRegistry::Instance().Sorted();
            std::vector<DebugOption> again;
            for (const DebugOption* o : copy) {
                again.push_back(*o);
            }
            DebugOptionRegistry::Instance().Register("Game", again);
        };
        options2.push_back(coins);
        DebugOptionRegistry::Instance().Register("Game", options2);
    }
    void TearDown() override {
        // The desktop is closed first, while the registry and the event system it uses are still
        // filled. The resets after it keep shared state from reaching the next test.
        desktop.Close();
        DebugOptionRegistry::Instance().Clear();
        EventSystem::Current().Reset();
        Screen::Reset();
    }

    void Frame() { desktop.GetRenderer().Draw(engine); }
    // Presses and releases the ImGui mouse at the centre of a panel control.
    void Click(const std::string& item) {
        // The rectangle comes from an earlier frame, so the panel must be visible and drawn before
        // this call.
        const auto rect = desktop.Panel().ItemRect(item);
        ASSERT_TRUE(rect.has_value()) << item;
        mouse = rect->Center();
        mouseDown = false;
        // One frame each for hovering, pressing and releasing: ImGui compares the button state
        // between frames, and its buttons normally fire on release. Changing the state twice
        // before a frame would lose the press.
        Frame();
        mouseDown = true;
        Frame();
        mouseDown = false;
        Frame();
    }
    void PressKey(SDL_Keycode key) {
        // Passed straight to the handler, so no window focus or SDL event queue is involved.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        desktop.Events().Handle(e, engine);
    }

    platform_gfx::Desktop desktop;
    // Starts far outside the window so that no control is hovered until a test moves it.
    Vec2 mouse{-1000, -1000};
    bool mouseDown = false;
    int levelValue = 7;
    int presses = 0;
};

TEST_F(DebugPanelTest, F1ShowsTheOptionsByCategoryAndSortOrder) {
    Frame();
    EXPECT_FALSE(desktop.Panel().ItemRect("Version").has_value());
    PressKey(SDLK_F1);
    Frame();
    const auto version = desktop.Panel().ItemRect("Version");
    const auto coins = desktop.Panel().ItemRect("AddCoins");
    const auto level = desktop.Panel().ItemRect("Level");
    ASSERT_TRUE(version && coins && level);
    // Panel y grows downwards, so a smaller y is higher up.
    EXPECT_LT(version->y, coins->y); // category of first appearance first
    EXPECT_LT(coins->y, level->y);   // then by sort priority
    PressKey(SDLK_F1);
    Frame();
    EXPECT_FALSE(desktop.Panel().ItemRect("Version").has_value());
}

TEST_F(DebugPanelTest, ButtonsPressOnceAndStepButtonsSetTheValue) {
    desktop.Panel().SetVisible(true);
    Frame();
    Click("AddCoins");
    EXPECT_EQ(presses, 1);
    // The value starts at 7, goes up to 8, and two steps down leave 6. The panel keeps no copy of
    // its own here: it reads and writes levelValue through getInt and setInt.
    Click("Level.increase");
    EXPECT_EQ(levelValue, 8);
    Click("Level.decrease");
    Click("Level.decrease");
    EXPECT_EQ(levelValue, 6);
}

// Long names and values wrap in their own columns: nothing overlaps and nothing leaves the
// window; the frame times come first. An option that cannot be used now is greyed out with the
// reason, and a click on it does nothing.
TEST_F(DebugPanelTest, NamesAndValuesWrapInTheirColumnsAndUnavailableOptionsSayWhy) {
    std::vector<DebugOption> more;
    DebugOption server;
    server.category = "Build";
    server.name = "ConnectedServer";
    server.displayName = "ConnectedServer";
    server.read = [] { return std::string("GM : https://gm.stompix.example.com/tracker/v2/endpoint"); };
    more.push_back(server);
    DebugOption leagues;
    leagues.category = "Build";
    leagues.name = "LeagueData";
    leagues.displayName = "LeagueData with a long display name";
    leagues.read = [] {
        // Leading, inner and trailing line breaks make this a value of several lines, which the
        // rows below must make room for.
        return std::string("\nLeague Name: BRONZE\nTotal Competitors: 120\nMin Progress: 8\n");
    };
    more.push_back(leagues);
    DebugOption clear;
    clear.category = "Cheats";
    clear.name = "ClearAbTest";
    clear.displayName = "Clear AbTest";
    clear.kind = DebugOptionKind::Button;
    clear.press = [this] { ++presses; };
    // A non-empty reason marks the option as unavailable, and it is shown under the name with
    // \".why\" added.
    clear.unavailable = [] { return std::string("the backend client has not initialized"); };
    more.push_back(clear);
    DebugOptionRegistry::Instance().Register("More", more);
    engine.Step(1.0f / 60, 3);
    desktop.Panel().SetVisible(true);
    // Measured after a second frame, so the rectangles do not come from the first appearance of
    // the window.
    Frame();
    Frame();
    const auto window = desktop.Panel().WindowRect();
    ASSERT_TRUE(window.has_value());
    EXPECT_LE(window->x + window->width, 480);
    EXPECT_LE(window->y + window->height, 640);
    const auto& rects = desktop.Panel().ItemRects();
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.front().first, "FrameTime.label");
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& a = rects[i].second;
        EXPECT_GE(a.x, window->x) << rects[i].first;
        EXPECT_LE(a.x + a.width, window->x + window->width + 0.5f)
            << rects[i].first << " runs out of the window";
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const Rect& b = rects[j].second;
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // The half pixel lets neighbours touch despite rounding. Starting j at i + 1 compares
            // each pair once.
            const bool apart = a.x + a.width <= b.x + 0.5f || b.x + b.width <= a.x + 0.5f ||
                               a.y + a.height <= b.y + 0.5f || b.y + b.height <= a.y + 0.5f;
            EXPECT_TRUE(apart) << rects[i].first << " overlaps " << rects[j].first;
        }
    }
    EXPECT_TRUE(desktop.Panel().ItemRect("ClearAbTest.why").has_value());
    // The greyed control still has a rectangle to click. Its callback raises the same counter as
    // the coins button, so 0 proves it did not run.
    Click("ClearAbTest");
    EXPECT_EQ(presses, 0);
}

TEST_F(DebugPanelTest, PressesOnThePanelDoNotReachTheGame) {
    Canvas* canvas = UiFactory::CreateCanvas("Catcher");
    // Fully transparent but still a target for presses, it fills the screen, so a press that gets
    // past the panel is sure to hit something.
    Image* catcher = UiFactory::CreateImage("Catcher", *canvas->GetComponent<RectTransform>(), Color(0));
    UiFactory::Stretch(*catcher->GetRectTransform());
    // Lays the catcher out before presses are tested against it.
    engine.Step(1.0f / 60);
    desktop.Panel().SetVisible(true);
    Frame();
    const Rect rect = *desktop.Panel().ItemRect("Version");
    mouse = rect.Center();
    Frame(); // ImGui sees the pointer over its window

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = static_cast<int>(mouse.x);
    down.button.y = static_cast<int>(mouse.y);
    desktop.Events().Handle(down, engine);
    EXPECT_FALSE(EventSystem::Current().IsPressed(0));

    // Same event, new place: the bottom-right corner of the 480 x 640 window. This press must
    // arrive, which shows that the first one was held back by the panel and not by a catcher that
    // takes nothing.
    mouse = Vec2(470, 630); // away from the panel
    Frame();
    down.button.x = 470;
    down.button.y = 630;
    desktop.Events().Handle(down, engine);
    EXPECT_TRUE(EventSystem::Current().IsPressed(0));
}

} // namespace
