/*
 * Runs the whole desktop program, from window to sound mixer, on a small built scene and checks
 * the pixels and settings that come out. SetUp opens a 180 x 320 window, offscreen if need be, and
 * builds two boxes, a world-space health bar and a screen UI in colours that are easy to tell
 * apart. Tests then call Run with a fixed number of frames, or step the engine, and count matching
 * pixels in regions of the picture. Several services hold process-wide state, so TearDown resets
 * them after closing the desktop.
 */
#include "platform_gfx/Desktop.h"

#include "platform/audio/Audio.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/FollowOffset.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/device/Device.h"
#include "platform/scene/Renderers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiFactory.h"
#include "support/EngineFixture.h"

#include <cstdlib>
#include <filesystem>
#include <stb_image.h>

using namespace platform;
using platform_gfx::RgbaImage;

namespace {

constexpr int kWidth = 180;
constexpr int kHeight = 320;

struct Rgb {
    int r, g, b;
};
Rgb At(const RgbaImage& image, int x, int y) {
    // Pixels are packed with red in the top byte and alpha in the lowest, which is dropped:
    // 0xE61A1AFF gives 230, 26, 26.
    const uint32_t p = image.At(x, y);
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255)};
}
// Pixels of the region [x0, x1) x [y0, y1) that pass `match`.
template <class Match>
int CountIf(const RgbaImage& image, Match match, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            n += match(At(image, x, y)) ? 1 : 0;
        }
    }
    return n;
}
// Pixels of the region within `tolerance` of `want` on every channel.
int Count(const RgbaImage& image, Rgb want, int tolerance, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    // A negative x1 or y1 stands for the image's own edge, so leaving out the region searches the
    // whole picture.
    return CountIf(
        image,
        [&](Rgb p) {
            return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
                   std::abs(p.b - want.b) <= tolerance;
        },
        x0, y0, x1 < 0 ? image.width : x1, y1 < 0 ? image.height : y1);
}
// The fighters' colours under any light: blue clearly above red and green; orange clearly red
// with half as much green and little blue.
bool Blue(Rgb p) {
    // The sky is about (140, 204, 255) and passes both difference checks; the limit on red is what
    // rejects it.
    return p.b > p.r + 60 && p.b > p.g + 40 && p.r < 90; // the sky is lighter
}
bool Orange(Rgb p) {
    // Ratios rather than fixed values, so shading does not matter. Full orange (255, 128, 0)
    // passes, as 128 lies between 85 and 191. The red bar has too little green for its red, and
    // the yellow gauge too much.
    return p.r > 90 && p.g > p.r / 3 && p.g < p.r * 3 / 4 && p.b < p.r / 4;
}

RgbaImage LoadPng(const std::string& path) {
    RgbaImage image;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, which the size computed
    // below relies on.
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (data) {
        image.rgba.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
        stbi_image_free(data);
    }
    return image;
}

class DesktopTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        platform_gfx::DesktopOptions options;
        options.window.width = kWidth;
        options.window.height = kHeight;
        options.window.vsync = false;
        options.window.offscreenWithoutDisplay = true;
        options.sound = false;
        std::string error;
        ASSERT_TRUE(desktop.Open(engine, options, error)) << error;
        BuildScene();
    }
    void TearDown() override {
        desktop.Close();
        EventSystem::Current().Reset();
        Screen::Reset();
        Audio::Reset();
    }

    CubeRenderer* Box(const std::string& name, Vec3 position, Vec3 size, Color color) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(position);
        CubeRenderer* c = o->AddComponent<CubeRenderer>();
        // The size is set on the renderer and not as a transform scale, so children of the box,
        // such as the health bar, are not stretched with it.
        c->SetSize(size);
        c->SetColor(color);
        return c;
    }

    void BuildScene() {
        GameObject* main = GameObject::Create("Main Camera");
        main->SetTag("MainCamera");
        Camera* camera = main->AddComponent<Camera>();
        camera->SetBackgroundColor({0.55f, 0.8f, 1.0f, 1});
        // A cut shows the virtual camera's view at once; a blend would still be moving during the
        // few frames a test runs.
        main->AddComponent<CameraBrain>()->SetDefaultBlend(CameraBlend::Cut());

        GameObject* rig = GameObject::Create("Rig");
        GameObject* vcamObject = GameObject::Create("Match Camera");
        vcamObject->transform().SetEulerAngles({20, 0, 0});
        VirtualCamera* vcam = vcamObject->AddComponent<VirtualCamera>();
        vcam->SetFieldOfView(50);
        // From 3 up and 9 back, a 20 degree downward pitch meets the rig's plane at 3 - 9 x tan
        // 20, about -0.3, so the fighters stand around the middle of the picture.
        vcamObject->AddComponent<FollowOffset>()->SetOffset({0, 3, -9});
        vcam->SetFollow(&rig->transform());

        GameObject::Create("Sun")->transform().SetEulerAngles({55, -30, 0});
        GameObject::Find("Sun")->AddComponent<DirectionalLight>();
        // The top of the ground is at y = 0, and the fighters, 2 high with their centres at 1,
        // stand on it.
        Box("Ground", {0, -0.5f, 0}, {30, 1, 30}, {0.45f, 0.75f, 0.35f, 1});
        Box("Player", {-1.5f, 1, 0}, {1, 2, 1}, {0.1f, 0.3f, 1.0f, 1});
        GameObject* enemy = &Box("Enemy", {1.5f, 1, 0}, {1, 2, 1}, {1.0f, 0.5f, 0.0f, 1})->gameObject();

        // A world-space canvas over the enemy: its health bar.
        GameObject* barRoot = GameObject::Create("Health Bar", &enemy->transform());
        // 1.6 above the enemy's centre is world height 2.6, clear of the top of its box at 2.
        barRoot->transform().SetLocalPosition({0, 1.6f, 0});
        Canvas* worldCanvas = barRoot->AddComponent<Canvas>();
        worldCanvas->SetRenderMode(RenderMode::WorldSpace);
        RectTransform* worldRect = barRoot->GetComponent<RectTransform>();
        // On a world-space canvas these are world units, so the bar is slightly wider than the
        // enemy.
        worldRect->SetSizeDelta({1.2f, 0.25f});
        platform::Image* fill = UiFactory::CreateImage("Fill", *worldRect, Color(1, 0, 1, 1));
        UiFactory::Stretch(*fill->GetRectTransform());

        // Screen UI: a red bar across the top and a white label on a black panel at the bottom.
        Canvas* canvas = UiFactory::CreateCanvas("HUD", 10);
        RectTransform& root = *canvas->GetComponent<RectTransform>();
        platform::Image* top = UiFactory::CreateImage("Top Bar", root, Color(0.9f, 0.1f, 0.1f, 1));
        // Screen UI is in reference units. At 180 x 320 the scale is the root of 0.16 x 0.131,
        // about 0.145, so this bar is about 17 pixels high.
        top->GetRectTransform()->Set(Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0), Vec2(0, 120));
        platform::Image* panel = UiFactory::CreateImage("Panel", root, Color(0, 0, 0, 1));
        UiFactory::Place(*panel->GetRectTransform(), Vec2(0.5f, 0), Vec2(0, 150), Vec2(1000, 300));
        Label* label = UiFactory::CreateLabel("Level", *panel->GetRectTransform(), "<b>LEVEL</b> 7", 160);
        UiFactory::Stretch(*label->GetRectTransform());
        platform::Image* gauge = UiFactory::CreateImage("Gauge", root, Color(1, 1, 0, 1));
        UiFactory::Place(*gauge->GetRectTransform(), Vec2(0.5f, 1), Vec2(0, -200), Vec2(1000, 80));
        gauge->SetType(ImageType::Filled);
        // Half of a gauge about 145 pixels wide and centred on the screen, so the fill should end
        // at the middle column.
        gauge->SetFillAmount(0.5f);
    }

    platform_gfx::Desktop desktop;
};

TEST_F(DesktopTest, ScreenshotShowsTheSceneAndTheUiWhereTheyBelong) {
    const std::string path = (std::filesystem::temp_directory_path() / "stompix-desktop-test.png").string();
    // A picture left by an earlier run would otherwise pass for this one's.
    std::filesystem::remove(path);
    platform_gfx::RunOptions run;
    run.frames = 3;
    // A fixed step makes the simulated time independent of how fast the machine draws.
    run.fixedStep = true;
    run.screenshot = path;
    ASSERT_EQ(desktop.Run(run), 0);
    EXPECT_EQ(Time::FrameCount(), 3);
    const RgbaImage image = LoadPng(path);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    const int half = kWidth / 2;
    const int third = kHeight / 3;
    // Player (blue) on the left half, enemy (orange, lit) on the right half of the middle band.
    EXPECT_GT(CountIf(image, Blue, 0, third, half, 2 * third), 1000);
    // Searched over the full height, not just the middle band, so a mirrored picture or a stray
    // copy of the box fails.
    EXPECT_EQ(CountIf(image, Blue, half, 0, kWidth, kHeight), 0);
    EXPECT_GT(CountIf(image, Orange, half, third, kWidth, 2 * third), 1000);
    EXPECT_EQ(CountIf(image, Orange, 0, 0, half, kHeight), 0);
    // Its health bar (magenta) floats above it, right of centre.
    EXPECT_GT(Count(image, {255, 0, 255}, 10, half, 0, kWidth, kHeight / 2), 20);
    EXPECT_LT(Count(image, {255, 0, 255}, 10, 0, 0, half, kHeight), 5);
    // The red bar covers the top rows from edge to edge.
    EXPECT_EQ(Count(image, {230, 26, 26}, 3, 0, 0, kWidth, 5), kWidth * 5);
    // The gauge is filled from the left: yellow on the left half only.
    EXPECT_GT(Count(image, {255, 255, 0}, 3, 0, 0, half, kHeight / 3), 20);
    // Starts four columns past the middle to leave room for a blended edge where the fill ends.
    EXPECT_EQ(Count(image, {255, 255, 0}, 3, half + 4, 0, kWidth, kHeight / 3), 0);
    // The label's white letters sit on the black panel at the bottom.
    const int panelTop = kHeight - kHeight / 6;
    EXPECT_GT(Count(image, {255, 255, 255}, 40, 0, panelTop, kWidth, kHeight), 20);
    EXPECT_GT(Count(image, {0, 0, 0}, 10, 0, panelTop, kWidth, kHeight), 200);
}

TEST_F(DesktopTest, LowerRenderResolutionLaysTheUiOutOnItAndFillsTheWindow) {
    platform_gfx::RunOptions run;
    run.frames = 2;
    run.fixedStep = true;
    run.settings = [] {
        platform_gfx::FrameSettings s;
        // Renders at 90 x 160 while the window stays 180 x 320.
        s.renderWidth = kWidth / 2;
        s.renderHeight = kHeight / 2;
        return s;
    };
    ASSERT_EQ(desktop.Run(run), 0);
    // The UI takes its screen size from the render resolution, not from the window.
    EXPECT_EQ(Screen::Width(), kWidth / 2);
    EXPECT_EQ(Screen::Height(), kHeight / 2);
    desktop.GetRenderer().Draw(engine);
    const RgbaImage image = desktop.GetRenderer().ReadFrame();
    ASSERT_EQ(image.width, kWidth);
    EXPECT_GT(CountIf(image, Blue, 0, kHeight / 3, kWidth / 2, 2 * kHeight / 3), 1000);
    // Same count as at full resolution: the canvas scale halves, making the bar about 9 rendered
    // pixels high, and filling the window doubles it back to about 17.
    EXPECT_EQ(Count(image, {230, 26, 26}, 3, 0, 0, kWidth, 5), kWidth * 5);
}

// What the quality tuning asks of the device (a frame rate, no vertical sync, a smaller screen)
// reaches the loop, and the smaller resolution holds from frame to frame.
TEST_F(DesktopTest, DeviceSettingsFollowTheTuningAndHold) {
    platform_gfx::FrameSettings untouched = desktop.DeviceSettings();
    // With nothing set on the device the loop gets 60 frames a second, and a render size of 0,
    // meaning no size was asked for.
    EXPECT_EQ(untouched.targetFrameRate, 60);
    EXPECT_EQ(untouched.renderWidth, 0);
    EXPECT_EQ(untouched.renderHeight, 0);

    Device::SetTargetFrameRate(30);
    Device::SetVSyncCount(0);
    // 135 x 240, three quarters of the window.
    Device::SetScreenSize(kWidth * 3 / 4, kHeight * 3 / 4);
    const platform_gfx::FrameSettings tuned = desktop.DeviceSettings();
    EXPECT_EQ(tuned.targetFrameRate, 30);
    EXPECT_FALSE(tuned.vsync);
    EXPECT_EQ(tuned.renderWidth, kWidth * 3 / 4);
    EXPECT_EQ(tuned.renderHeight, kHeight * 3 / 4);

    platform_gfx::RunOptions run;
    run.frames = 3;
    run.fixedStep = true;
    // Asks the device again whenever the loop wants settings, so a size that shrank from its own
    // last result would show up: 135 would become 101 on the next pass.
    run.settings = [this] { return desktop.DeviceSettings(); };
    ASSERT_EQ(desktop.Run(run), 0);
    EXPECT_EQ(desktop.GetRenderer().RenderWidth(), kWidth * 3 / 4);
    EXPECT_EQ(Screen::Width(), kWidth * 3 / 4);
    EXPECT_EQ(Device::ScreenWidth(), kWidth * 3 / 4);
    // Device settings outlive the test's desktop, so the frame rate and vertical sync are put back
    // for the tests that follow.
    Device::SetTargetFrameRate(-1);
    Device::SetVSyncCount(1);
}

TEST_F(DesktopTest, MasterVolumeReachesTheMixerAndOneShotsAreMixed) {
    Audio::SetMasterVolume(0);
    // The volume set on Audio is carried to the mixer by an engine step. Going to 0 first and then
    // back to 1 shows that changes pass in both directions.
    engine.Step(1.0f / 60);
    EXPECT_EQ(desktop.Audio().MasterVolume(), 0);
    Audio::SetMasterVolume(1);
    Audio::PlayOneShot("coin");
    engine.Step(1.0f / 60);
    EXPECT_EQ(desktop.Audio().MasterVolume(), 1);
    // The mixer keeps voices even though the desktop was opened with sound off.
    EXPECT_EQ(desktop.Audio().ActiveVoices(), 1);
}

TEST_F(DesktopTest, QuitEndsTheLoop) {
    // Quit is asked for before the loop starts, so Run must notice it ahead of its first frame:
    // the frame count stays as it was, and the exit code is still 0.
    engine.Quit();
    platform_gfx::RunOptions run;
    run.frames = 100;
    run.fixedStep = true;
    const int64_t before = Time::FrameCount();
    EXPECT_EQ(desktop.Run(run), 0);
    EXPECT_EQ(Time::FrameCount(), before);
}

TEST(Window, RefusesWithoutADisplayUnlessOffscreenIsAllowed) {
    // With one of these variables set, SDL may be able to open a window, and the refusal could not
    // be seen.
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER")) {
        GTEST_SKIP() << "a display is available here";
    }
    platform_gfx::Window window;
    platform_gfx::WindowOptions options;
    std::string error;
    EXPECT_FALSE(window.Open(options, error));
    // The message must name the option that helps and fit on one line.
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_FALSE(window.IsOpen());
}

} // namespace
