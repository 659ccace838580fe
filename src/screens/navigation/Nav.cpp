/*
 * Finds the scene's managers on demand and turns a back-button press into navigation. Each
 * accessor passes its own function-local static slot to Resolve, which searches the loaded scenes
 * only when that slot holds no live object. The back-button handler goes through these accessors
 * too, and Reset empties the slots together with the time of the last quit request.
 */
#include "screens/navigation/Nav.h"

#include "platform/scene/Engine.h"
#include "screens/navigation/CommonContentTypes.h"

namespace vantor {
namespace {

// A failed search leaves the slot empty, so the next call searches again; without an engine the
// result is nullptr.
template <class T>
T* Resolve(platform::Ref<T>& remembered) {
    if (T* found = remembered.Get()) {
        return found;
    }
    platform::Engine* engine = platform::Engine::Current();
    remembered = engine ? engine->Scenes().FindObjectOfType<T>() : nullptr;
    return remembered.Get();
}

platform::Ref<PanelManager>& PanelSlot() {
    static platform::Ref<PanelManager> slot;
    return slot;
}
platform::Ref<PopupManager>& PopupSlot() {
    static platform::Ref<PopupManager> slot;
    return slot;
}
platform::Ref<OverlayManager>& OverlaySlot() {
    static platform::Ref<OverlayManager> slot;
    return slot;
}
platform::Ref<Nav>& NavSlot() {
    static platform::Ref<Nav> slot;
    return slot;
}

} // namespace

PanelManager* Nav::Panel() {
    return Resolve(PanelSlot());
}

PopupManager* Nav::Popup() {
    return Resolve(PopupSlot());
}

OverlayManager* Nav::Overlay() {
    return Resolve(OverlaySlot());
}

Nav* Nav::Current() {
    return Resolve(NavSlot());
}

void Nav::Reset() {
    PanelSlot().Reset();
    PopupSlot().Reset();
    OverlaySlot().Reset();
    NavSlot().Reset();
    _lastQuitRequested = NavigationClock::MinValue();
}

void Nav::HandleEscapeButton() {
    if (vantor::PopupManager* popups = Popup()) {
        if (PopupView* popup = popups->ActivePopupView(); popup && popup->CloseButton) {
            popups->Close();
        }
    }
    vantor::PanelManager* panels = Panel();
    if (!panels || !panels->ActiveView) {
        return;
    }
    const Nav* nav = Current();
    const bool onMainMenu = panels->CompareActiveContentType(CommonContentTypes::MainMenuPanel) ||
                            (nav && nav->IsOnMainMenu && nav->IsOnMainMenu());
    if (!onMainMenu) {
        // Without a registered main menu this logs and keeps the panel on screen.
        panels->ChangePanel(CommonContentTypes::MainMenuPanel);
        return;
    }
    const NavigationClock::TimePoint now = NavigationClock::UtcNow();
    // The first test keeps the subtraction away from the minimum time point, where it would
    // overflow. Presses at 0 s, 1.5 s and 2.2 s quit on the third: the second comes too late and
    // restarts the window, and the third follows it by 0.7 s.
    if (_lastQuitRequested != NavigationClock::MinValue() &&
        now - _lastQuitRequested < std::chrono::milliseconds(1000)) {
        if (platform::Engine* engine = platform::Engine::Current()) {
            engine->Quit();
        }
    } else {
        _lastQuitRequested = now;
    }
}

} // namespace vantor
