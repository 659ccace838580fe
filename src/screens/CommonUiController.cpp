/*
 * Connects two events, reached through pointers in ScreenBindings, to the popup and overlay
 * managers. An update demand registers its popup at once; a consent request opens its overlay at
 * once or, while another overlay is active, after the manager's next Closed event. The
 * ScreenBindings pointers must be set before Initialize, which skips a null one.
 */
#include "screens/CommonUiController.h"

#include "platform/event/Event.h"
#include "screens/IDFAAuthorizationOverlayParams.h"
#include "screens/ScreenBindings.h"
#include "screens/navigation/CommonContentTypes.h"
#include "screens/navigation/Nav.h"

namespace stompix {
namespace {
// Each token is kept beside the event that issued it, so Shutdown unsubscribes from the right one
// even if ScreenBindings points elsewhere by then.
struct Subscriptions {
    platform::Event<>* updateSource = nullptr;
    platform::EventToken update;
    platform::Event<bool, bool>* idfaSource = nullptr;
    platform::EventToken idfa;
    platform::Ref<vantor::OverlayManager> waitingOn;
    platform::EventToken overlayClosed;
};
Subscriptions& State() {
    static Subscriptions s;
    return s;
}
void StopWaiting() {
    Subscriptions& s = State();
    if (vantor::OverlayManager* overlays = s.waitingOn.Get(); overlays && s.overlayClosed) {
        overlays->Closed.Unsubscribe(s.overlayClosed);
    }
    s.waitingOn.Reset();
    s.overlayClosed = {};
}
} // namespace

void CommonUiController::Initialize() {
    // Dropping earlier subscriptions first keeps a repeated Initialize from handling each event
    // twice.
    Shutdown();
    Subscriptions& s = State();
    if (platform::Event<>* update = ScreenBindings::UpdateRequired) {
        s.updateSource = update;
        s.update = update->Subscribe([] { OnUpdateRequired(); });
    }
    if (platform::Event<bool, bool>* idfa = ScreenBindings::IDFACustomUiAuthorizationInitiated) {
        s.idfaSource = idfa;
        s.idfa = idfa->Subscribe(
            [](bool atStart, bool initial) { OnIDFACustomUiAuthorizationInitiated(atStart, initial); });
    }
}

void CommonUiController::Shutdown() {
    Subscriptions& s = State();
    if (s.updateSource && s.update) {
        s.updateSource->Unsubscribe(s.update);
    }
    if (s.idfaSource && s.idfa) {
        s.idfaSource->Unsubscribe(s.idfa);
    }
    StopWaiting();
    s = Subscriptions{};
}

void CommonUiController::ResetStatics() {
    Shutdown();
    _openedAtStart = false;
    _isInitial = false;
}

void CommonUiController::OnUpdateRequired() {
    if (vantor::PopupManager* popups = vantor::Nav::Popup()) {
        popups->Register(vantor::CommonContentTypes::UpdateRequiredPopup, vantor::NavigationType::Stack);
    }
}

void CommonUiController::OnIDFACustomUiAuthorizationInitiated(bool openedAtStart, bool isInitial) {
    // Stored before any check, so the latest request wins: (true, true) followed by (false, true)
    // during a wait opens one overlay with (false, true).
    _openedAtStart = openedAtStart;
    _isInitial = isInitial;
    vantor::OverlayManager* overlays = vantor::Nav::Overlay();
    if (!overlays) {
        return;
    }
    if (!overlays->ActiveView) {
        OpenConsentOverlay();
        return;
    }
    Subscriptions& s = State();
    // A held token means a wait is already running; a further request only updates the flags.
    if (!s.overlayClosed) {
        s.waitingOn = overlays;
        s.overlayClosed = overlays->Closed.Subscribe([](const std::string& type) { OverlayOnClosed(type); });
    }
}

void CommonUiController::OverlayOnClosed(const std::string& /*contentType*/) {
    // The wait ends before the consent overlay opens; otherwise that overlay's own closing would
    // open it again.
    StopWaiting();
    OpenConsentOverlay();
}

void CommonUiController::OpenConsentOverlay() {
    if (vantor::OverlayManager* overlays = vantor::Nav::Overlay()) {
        overlays->Open(std::make_shared<IDFAAuthorizationOverlayParams>(
            _openedAtStart, _isInitial, vantor::CommonContentTypes::IDFAAuthorizationOverlay, false, true,
            true));
    }
}

} // namespace stompix
