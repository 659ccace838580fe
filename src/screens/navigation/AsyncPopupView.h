#pragma once
// A popup whose content is prepared by a routine while a loading overlay is shown, with an
// optional time limit. It goes: requested (loading overlay up, content routine and timer
// running, view inactive) -> content ready -> overlay closing -> shown (opening animation) ->
// opened; or requested -> timed out or closed early -> closed, never shown.
#include "foundation/VanLog.h"
#include "platform/routine/Routine.h"
#include "screens/navigation/AsyncPopupParams.h"
#include "screens/navigation/NavigationClock.h"
#include "screens/navigation/PopupView.h"

namespace vantor {

class AsyncPopupView : public PopupView {
public:
    /// Starts preparing: the loading overlay, the time limit and the content routine. False
    /// (and the popup closes) when CheckRequiredConditions refuses.
    bool OpenPopup(const PopupParamsPtr& params) override;
    /// Before the content is ready: stops preparing and closes the loading overlay; then the
    /// animated close.
    void ClosePopup() override;
    void OnOpened() override;
    /// Honoured only once the popup has opened.
    void CloseButtonClicked() override;

    /// Whether the popup may open with `params` (nullptr when it was opened with plain popup
    /// parameters); true by default.
    virtual bool CheckRequiredConditions(const AsyncPopupParamsPtr& params);
    /// Prepares the content; by default waits one frame.
    virtual platform::Routine InitializeContent();

    bool ContentInitialized() const { return _contentInitialized; }
    bool PopupOpened() const { return _popupOpened; }
    const AsyncPopupParamsPtr& GetAsyncParams() const { return _asyncParams; }

    void OnDestroy() override;

protected:
    AsyncPopupParamsPtr _asyncParams;

private:
    platform::Routine WaitTimer();
    void OnContentReady(bool isStopped);
    void OverlayClosed(const std::string& contentType);
    void Show();
    void StopPreparing();
    void UnsubscribeOverlay();

    VanLog _log{"AsyncPopupView", DebugLevels::Info};
    std::string _contentKey;
    std::string _timerKey;
    bool _contentInitialized = false;
    bool _popupOpened = false;
    bool _waitingForOverlay = false;
    NavigationClock::TimePoint _toBeClosedAt = NavigationClock::MaxValue();
};

} // namespace vantor
