#pragma once
// The start-up hook of the common screens: it registers the update-required popup when the
// backend demands an update, and opens the tracking-consent overlay when the tracking controller
// asks for it (after any overlay that is open has closed).
#include "platform/scene/StaticState.h"

#include <string>

namespace stompix {

class CommonUiController {
public:
    /// Subscribes to the backend's update demand and the tracking controller's request (through
    /// ScreenBindings). Runs once, at app load.
    static void Initialize();
    /// Undoes Initialize (tests).
    static void Shutdown();
    /// Shutdown, and forgets the last request (with the rest of the process-wide state).
    static void ResetStatics();

    static void OnUpdateRequired();
    static void OnIDFACustomUiAuthorizationInitiated(bool openedAtStart, bool isInitial);
    static void OverlayOnClosed(const std::string& contentType);

private:
    static void OpenConsentOverlay();
    static inline bool _openedAtStart = false;
    static inline bool _isInitial = false;
    static inline const bool _staticReset =
        platform::StaticState::Register("CommonUiController", &ResetStatics);
};

} // namespace stompix
