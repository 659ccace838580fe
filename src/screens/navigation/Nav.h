#pragma once
// The static access point to the scene's navigation: its three managers and the back button.
// A manager is found by searching the loaded scenes the first time it is asked for, and again
// whenever the remembered one has been destroyed.
#include "platform/scene/StaticState.h"
#include "screens/navigation/NavigationClock.h"
#include "screens/navigation/OverlayManager.h"
#include "screens/navigation/PanelManager.h"
#include "screens/navigation/PopupManager.h"
#include "screens/navigation/VanNavigation.h"

#include <functional>

namespace vantor {

class Nav : public VanNavigation {
public:
    /// The scene's panel manager, or nullptr when there is none.
    static vantor::PanelManager* Panel();
    static vantor::PopupManager* Popup();
    static vantor::OverlayManager* Overlay();

    /// The scene's navigation component, or nullptr when there is none.
    static Nav* Current();

    /// The back button: closes a popup that has a close button; then, with a panel active,
    /// goes back to "MainMenuPanel" (nothing changes when the game has none), or on the main
    /// menu quits when pressed twice within one second of UTC time.
    static void HandleEscapeButton();

    /// For a game whose first screen is not a "MainMenuPanel": whether that screen is showing,
    /// so that the back button's quit rule applies there. Unset, only "MainMenuPanel" counts.
    std::function<bool()> IsOnMainMenu;

    /// When the back button last asked to quit (the minimum time point until then).
    static NavigationClock::TimePoint LastQuitRequested() { return _lastQuitRequested; }
    /// Forgets the remembered managers and the quit request (new scenes, and with the rest of the
    /// process-wide state).
    static void Reset();

private:
    static inline NavigationClock::TimePoint _lastQuitRequested = NavigationClock::MinValue();
    static inline const bool _staticReset = platform::StaticState::Register("Nav", &Reset);
};

} // namespace vantor
