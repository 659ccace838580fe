#include "DesktopRun.h"

#if STOMPIX_HAS_GFX
#include "content/levels/GameScene.h"
#include "flow/FakeCursor.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "platform_gfx/Desktop.h"
#include "screens/navigation/Nav.h"

#include <string>
#endif

namespace stompix::app {

#if STOMPIX_HAS_GFX

bool DesktopAvailable() {
    return true;
}

RunResult RunDesktop(GameSession& session, const AppOptions& options, bool offscreen) {
    RunResult result;
    platform_gfx::Desktop desktop;
    platform_gfx::DesktopOptions desktopOptions;
    desktopOptions.window.width = options.width;
    desktopOptions.window.height = options.height;
    // A screenshot without a display renders offscreen: the same picture as a window.
    desktopOptions.window.offscreenWithoutDisplay = offscreen || !options.screenshot.empty();
    desktopOptions.sound = !offscreen; // an offscreen picture needs no speakers
    std::string error;
    if (!desktop.Open(session.Engine(), desktopOptions, error)) {
        platform::Log::Error(error);
        result.exitCode = 2;
        result.played = false;
        return result;
    }
    // Escape and the system back key go to the screens, as the phone's back button does.
    desktop.SetOnBack([] { vantor::Nav::HandleEscapeButton(); });
    if (options.fakeCursor) {
        CursorInput::MousePosition = [&desktop] { return desktop.Events().MousePosition(); };
        CursorInput::KeyDown = [&desktop](char key) { return desktop.Events().KeyWentDown(key); };
        CursorInput::SetSystemCursorVisible = &platform_gfx::Desktop::SetSystemCursorVisible;
        GameScene::AddFakeCursor();
    }
    platform_gfx::RunOptions run;
    run.frames = options.frames;
    run.screenshot = options.screenshot;
    run.fixedStep = !options.screenshot.empty();
    // Frame rate, vertical sync and resolution follow what the quality tuning asks of the device.
    run.settings = [&desktop] { return desktop.DeviceSettings(); };
    run.stop = [] { return Interrupted(); };
    result.exitCode = desktop.Run(run);
    result.frames = platform::Time::FrameCount();
    CursorInput::MousePosition = nullptr;
    CursorInput::KeyDown = nullptr;
    desktop.Close();
    return result;
}

#else

bool DesktopAvailable() {
    return false;
}

RunResult RunDesktop(GameSession&, const AppOptions&, bool) {
    return {2, 0, false};
}

#endif

} // namespace stompix::app
