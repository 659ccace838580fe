#pragma once
// Shows one popup at a time; every other requested popup waits in a list that is part stack,
// part queue. Stack entries go to the front (they come next, most recent first), Queue entries
// to the back; restores always go to the front.
//
// A dequeue routine opens the next entry when the gate allows it: popups can be held back
// altogether (ShouldOpenPopup), per panel (blacklists: such popups wait until a panel next starts
// opening), behind the active popup, and behind the active panel's own animations
// (IPanelAnimationsHandler). A forced popup passes a blacklist, but never the hold or an active
// popup. The routine is started by every registration and restore, one physics step after every
// popup closes, when a panel starts opening after a blacklist hold and when the panel's
// animations finish; a new start replaces a running one.
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"
#include "screens/navigation/ContentManagerBase.h"
#include "screens/navigation/ListContainer.h"
#include "screens/navigation/PopupView.h"
#include "screens/navigation/StackQueue.h"
#include "screens/navigation/ViewInfo.h"

#include <any>
#include <vector>

namespace vantor {

class PopupManager : public ContentManagerBase {
public:
    /// Raised whenever a popup is registered or a restore is requested.
    platform::Event<> IncomingPopupScreen;
    /// Raised when the dequeue routine finds nothing left to show.
    platform::Event<> AllPopupsClosed;
    VanLog Log{"PopupManager", DebugLevels::Info};
    /// False holds every popup back (true by default).
    bool ShouldOpenPopup = true;

    /// Popups shown without dimming.
    std::vector<std::string>& PopupsWithTransparentBackground() { return _popupsWithTransparentBackground; }
    /// Panel content type -> popups that must not show while that panel is active.
    SerializableDictionary<std::string, ListContainer>& PanelBlackListDictionary() {
        return _panelBlackListDictionary;
    }
    /// Popups that may be shown or waiting only once.
    ListContainer& NoDuplicateList() { return _noDuplicateList; }

    /// The active view as a popup, or nullptr.
    PopupView* ActivePopupView() const;
    /// The manager's canvas sorting order + 5: the order popups open at.
    int CurrentOrder() const { return _parentOrder + 5; }
    bool IsQueueStackEmpty() const { return _waitStackQueue.Count() == 0; }
    /// The waiting list, front first.
    const StackQueue<ViewInfo>& WaitingList() const { return _waitStackQueue; }

    /// Register(PopupParams{contentType, navigationType, ForceShow false}).
    void Register(const std::string& contentType, NavigationType navigationType = NavigationType::Stack);
    /// Adds a popup to the waiting list and starts the dequeue routine.
    void Register(const PopupParamsPtr& params);
    /// Puts the popup of `contentType` back at the front with the parameters of its last
    /// opening; false (logged) for a popup never opened.
    bool Restore(const std::string& contentType, std::any restoreArgs = {});
    /// Opens a popup directly, bypassing the list (only the dequeue routine calls it while no
    /// popup is active). The view, or nullptr.
    PopupView* Open(const std::string& contentType, NavigationType navigationType = NavigationType::Stack);
    virtual PopupView* Open(const PopupParamsPtr& params);
    /// Closes the active popup when it has `contentType` (or none is active); otherwise logged.
    void Close(const std::string& contentType);
    /// Closes the active popup with its animation.
    void Close() override;
    void CloseNow(const std::string& contentType);
    /// Closes the active popup at once.
    void CloseNow();
    /// Passes a close-button click to the active popup (logged when there is none).
    void CloseButtonClicked();
    /// The registered view of `contentType` as a popup, or nullptr.
    PopupView* GetPopupView(const std::string& contentType);
    /// Drops every waiting entry.
    void EmptyQueue() { _waitStackQueue.Clear(); }
    bool ExistsInQueue(const std::string& contentType) const;
    /// Whether the active panel's blacklist holds the popup.
    bool IsBlacklisted(const PopupParamsPtr& params) const;
    /// The gate of the dequeue routine (see the class comment).
    bool ShouldOpen(bool shouldRegisterForPanelOpen = false);
    /// The dequeue routine.
    platform::Routine OpenFromQueue(bool skipAnimations = false);
    void PanelOnOpened(const std::string& contentType);
    void OnAllPanelAnimationsFinished(bool isSkipped);
    void ContentClosed(bool isSuccess) override;

    /// An entry that restores the popup of `contentType` with the parameters it was last
    /// opened with (none when it never was).
    ViewInfo CreateRestoreInfo(const std::string& contentType, std::any restoreArgs);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void StartOpenFromQueue(bool skipAnimations);
    void StopOpenFromQueue();
    const std::string& OpenFromQueueKey();

    std::vector<std::string> _popupsWithTransparentBackground;
    SerializableDictionary<std::string, ListContainer> _panelBlackListDictionary;
    ListContainer _noDuplicateList;
    StackQueue<ViewInfo> _waitStackQueue;
    int _parentOrder = 0;
    std::string _openFromQueueKey;
    bool _waitingForPanelOpen = false;
    platform::Ref<ContentBase> _animationsPanel;
};

} // namespace vantor
