/*
 * Feeds waiting popups to the screen one by one through a restartable routine. Register and
 * Restore put an entry in the list and start OpenFromQueue, which waits for ShouldOpen, steps
 * aside for an active popup or a panel still animating, and then takes the front entry. Each way
 * of stepping aside has its own wake-up: ContentClosed, PanelOnOpened or
 * OnAllPanelAnimationsFinished starts the routine again. The list keeps its entries meanwhile, and
 * _waitingForPanelOpen and _animationsPanel remember which subscriptions must be undone.
 */
#include "screens/navigation/PopupManager.h"

#include "foundation/CoroutineController.h"
#include "platform/ui/Canvas.h"
#include "screens/navigation/IPanelAnimationsHandler.h"
#include "screens/navigation/Nav.h"
#include "screens/navigation/PanelManager.h"

namespace vantor {

PopupView* PopupManager::ActivePopupView() const {
    return dynamic_cast<PopupView*>(ActiveView.Get());
}

void PopupManager::Awake() {
    _waitStackQueue.Clear();
}

void PopupManager::Start() {
    ContentManagerBase::Start();
    if (const platform::Canvas* canvas = gameObject().GetComponentInParent<platform::Canvas>(true)) {
        // Without a parent canvas the order stays 0 and popups open at 5; a canvas at 10 makes
        // them open at 15.
        _parentOrder = canvas->SortingOrder();
    }
}

void PopupManager::OnDestroy() {
    ContentManagerBase::OnDestroy();
    // The flag records that Opening was subscribed to. Both handlers are taken off here so that
    // neither event calls a destroyed manager.
    if (_waitingForPanelOpen) {
        if (PanelManager* panels = Nav::Panel()) {
            panels->Opening.Unsubscribe(this, &PopupManager::PanelOnOpened);
        }
        _waitingForPanelOpen = false;
    }
    if (auto* handler = dynamic_cast<IPanelAnimationsHandler*>(_animationsPanel.Get())) {
        handler->AllAnimationsFinished().Unsubscribe(this, &PopupManager::OnAllPanelAnimationsFinished);
    }
    _animationsPanel.Reset();
}

const std::string& PopupManager::OpenFromQueueKey() {
    // Made once, from a routine object used just for its key; StopOpenFromQueue looks up the
    // running routine by it.
    if (_openFromQueueKey.empty()) {
        _openFromQueueKey = CoroutineController::GenerateKey(OpenFromQueue(false));
    }
    return _openFromQueueKey;
}

void PopupManager::StartOpenFromQueue(bool skipAnimations) {
    OpenFromQueueKey();
    CoroutineController::StartCoroutine(OpenFromQueue(skipAnimations), true);
}

void PopupManager::StopOpenFromQueue() {
    const std::string& key = OpenFromQueueKey();
    if (CoroutineController::IsCoroutineRunning(key)) {
        CoroutineController::StopCoroutine(key);
    }
}

void PopupManager::Register(const std::string& contentType, NavigationType navigationType) {
    Register(std::make_shared<PopupParams>(contentType, navigationType, false));
}

void PopupManager::Register(const PopupParamsPtr& params) {
    if (!params) {
        ContentManagerBase::Log.Error("Content Params could NOT be found!");
        return;
    }
    Log.Debug("REGISTER POPUP: " + params->ToString());
    ViewInfo info = ViewInfo::CreateOpenInfo(params);
    const std::string& type = params->ContentType;
    // A type on the no-duplicate list is turned away while it is active or waiting. The test comes
    // before IncomingPopupScreen, so a discarded request raises no event.
    if (_noDuplicateList.Contains(type) && (CompareActiveContentType(type) || ExistsInQueue(type))) {
        Log.Error("Same content with type " + type + " exists in queue. Discarding...");
        return;
    }
    IncomingPopupScreen.Invoke();
    // A popup that cannot open now goes to the front, whatever its caller asked for, and the
    // change is written into the caller's own `params`. ShouldOpen(false) judges the list as it
    // was before this entry and subscribes to nothing. Example: with ShouldOpenPopup false, A and
    // then B are registered as Queue; both become Stack, the list reads B, A, and B opens first
    // once popups are allowed.
    if (IsBlacklisted(params) || !ShouldOpen(false)) {
        params->NavigationType = NavigationType::Stack;
    }
    if (params->NavigationType == NavigationType::Stack) {
        _waitStackQueue.Push(std::move(info));
    } else {
        _waitStackQueue.Enqueue(std::move(info));
    }
    StartOpenFromQueue(false);
}

ViewInfo PopupManager::CreateRestoreInfo(const std::string& contentType, std::any restoreArgs) {
    ViewInfo info;
    if (PopupView* view = GetPopupView(contentType)) {
        info.Params = std::dynamic_pointer_cast<PopupParams>(view->Params);
    }
    info.Restore = true;
    info.RestoreArgs = std::move(restoreArgs);
    return info;
}

bool PopupManager::Restore(const std::string& contentType, std::any restoreArgs) {
    ViewInfo info = CreateRestoreInfo(contentType, std::move(restoreArgs));
    // Params is null when the view is unknown or has no popup parameters from an earlier opening.
    // Returning here leaves the list untouched and raises no event.
    if (!info.Params) {
        Log.Error("ATTEMPTED TO RESTORE A POPUP NEVER OPENED BEFORE! THIS IS NOT ALLOWED!");
        return false;
    }
    Log.Debug("REGISTER POPUP FOR RESTORE: " + info.Params->ToString());
    IncomingPopupScreen.Invoke();
    _waitStackQueue.Push(std::move(info));
    StartOpenFromQueue(false);
    return true;
}

bool PopupManager::IsBlacklisted(const PopupParamsPtr& params) const {
    if (!params) {
        return false;
    }
    const PanelManager* panels = Nav::Panel();
    const ContentBase* panel = panels ? panels->ActiveView.Get() : nullptr;
    if (!panel) {
        return false;
    }
    const std::string panelType =
        panels->ActiveParams ? panels->ActiveParams->ContentType : panel->ContentType;
    ListContainer list;
    return _panelBlackListDictionary.TryGetValue(panelType, list) && list.Contains(params->ContentType);
}

bool PopupManager::ShouldOpen(bool shouldRegisterForPanelOpen) {
    const bool open = ShouldOpenPopup;
    const ViewInfo top = _waitStackQueue.PeekStack();
    const bool empty = _waitStackQueue.Count() == 0;
    // ForceShow passes the blacklist for the front entry alone, and only with ShouldOpenPopup
    // true. An active popup is not considered here; OpenFromQueue stops for it later.
    if (open && !empty && top.Params && top.Params->ForceShow) {
        return true;
    }
    bool activeOk = true;
    if (ContentBase* active = ActiveView.Get()) {
        auto activeParams =
            std::make_shared<PopupParams>(ActiveParams ? ActiveParams->ContentType : active->ContentType);
        // An active popup that the current panel blacklists closes the gate for the entries behind
        // it too.
        activeOk = !IsBlacklisted(activeParams);
    }
    if (activeOk) {
        if (empty) {
            return open;
        }
        const bool blacklisted = IsBlacklisted(top.Params);
        // Example: popups are allowed and the front entry is blacklisted. ShouldOpen(false)
        // returns false here, while ShouldOpen(true) goes on to wait for the next panel.
        if (!(shouldRegisterForPanelOpen && blacklisted)) {
            return open && !blacklisted;
        }
    }
    if (!activeOk && !shouldRegisterForPanelOpen) {
        return false;
    }
    // A blacklist holds the popups: wait for the next panel to start opening.
    if (PanelManager* panels = Nav::Panel(); panels && !_waitingForPanelOpen) {
        panels->Opening.Subscribe(this, &PopupManager::PanelOnOpened);
        _waitingForPanelOpen = true;
    }
    // Ends the routine's repeated testing, since only a panel change can lift this hold;
    // PanelOnOpened starts it afresh.
    StopOpenFromQueue();
    return false;
}

platform::Routine PopupManager::OpenFromQueue(bool skipAnimations) {
    platform::Ref<PopupManager> self(this);
    while (true) {
        const bool go = ShouldOpen(true);
        // The gate is tested before the wait and acted on after it, so a popup opens at the end of
        // a frame. While ShouldOpenPopup is false, the loop comes round and tests again.
        co_await platform::WaitForEndOfFrame{};
        // The manager may have been destroyed during the wait, so no member may be touched before
        // this test.
        if (!self) {
            co_return;
        }
        if (go) {
            break;
        }
    }
    if (ActiveView) {
        co_return; // started again when that popup closes
    }
    if (!skipAnimations) {
        PanelManager* panels = Nav::Panel();
        ContentBase* panel = panels ? panels->ActiveView.Get() : nullptr;
        auto* handler = dynamic_cast<IPanelAnimationsHandler*>(panel);
        if (handler && !handler->IsAnimationsFinished()) {
            // The earlier subscription is dropped first, so that a single panel at a time can wake
            // the routine and a repeated run does not subscribe twice.
            if (auto* previous = dynamic_cast<IPanelAnimationsHandler*>(_animationsPanel.Get())) {
                previous->AllAnimationsFinished().Unsubscribe(this,
                                                              &PopupManager::OnAllPanelAnimationsFinished);
            }
            _animationsPanel = panel;
            handler->AllAnimationsFinished().Subscribe(this, &PopupManager::OnAllPanelAnimationsFinished);
            co_return;
        }
    }
    // Reached after the last popup closes, because ContentClosed starts one more run that finds
    // the list empty.
    if (_waitStackQueue.Count() == 0) {
        AllPopupsClosed.Invoke();
        co_return;
    }
    // One run takes at most one entry; the others stay in the list until the routine is started
    // again.
    ViewInfo info = _waitStackQueue.Pop();
    if (info.Restore) {
        ContentBase* view = Initialize(info.Params);
        if (auto* popup = dynamic_cast<PopupView*>(view)) {
            // Set before RestorePopup, as Open does before OpenPopup, so that the view already has
            // its order when it activates.
            info.Params->SortingOrder = CurrentOrder();
            popup->RestorePopup(info.RestoreArgs);
        }
    } else {
        Open(info.Params);
    }
}

PopupView* PopupManager::Open(const std::string& contentType, NavigationType navigationType) {
    return Open(std::make_shared<PopupParams>(contentType, navigationType, false));
}

PopupView* PopupManager::Open(const PopupParamsPtr& params) {
    ContentBase* view = Initialize(params);
    if (!view) {
        return nullptr;
    }
    params->SortingOrder = CurrentOrder();
    auto* popup = dynamic_cast<PopupView*>(view);
    if (!popup) {
        view->OpenContent(params);
        return nullptr;
    }
    return popup->OpenPopup(params) ? popup : nullptr;
}

void PopupManager::PanelOnOpened(const std::string& /*contentType*/) {
    if (PanelManager* panels = Nav::Panel()) {
        panels->Opening.Unsubscribe(this, &PopupManager::PanelOnOpened);
    }
    // Cleared before the restart, so that the gate can subscribe again if the new panel also
    // blacklists the front entry.
    _waitingForPanelOpen = false;
    StartOpenFromQueue(false);
}

void PopupManager::OnAllPanelAnimationsFinished(bool /*isSkipped*/) {
    if (auto* handler = dynamic_cast<IPanelAnimationsHandler*>(_animationsPanel.Get())) {
        handler->AllAnimationsFinished().Unsubscribe(this, &PopupManager::OnAllPanelAnimationsFinished);
    }
    _animationsPanel.Reset();
    // Passing true skips the animation check, so this run is not held by the panel that has just
    // reported finishing.
    StartOpenFromQueue(true);
}

void PopupManager::Close() {
    Log.Debug("Closing...");
    ContentManagerBase::Close();
    if (PopupView* view = ActivePopupView()) {
        Log.Warning("Closing active view...", "Close");
        // This starts the scale-out, so the popup reports its closing only when that animation
        // ends, after this call has returned.
        view->ClosePopup();
    }
}

void PopupManager::CloseNow() {
    Log.Debug("Closing Now!");
    ContentManagerBase::Close();
    if (PopupView* view = ActivePopupView()) {
        Log.Warning("Closing active view Now!", "Close");
        view->ClosePopupNow();
    }
}

void PopupManager::Close(const std::string& contentType) {
    if (!ActiveView || CompareActiveContentType(contentType)) {
        Close();
    } else {
        Log.Warning("Popup is NOT active: " + contentType);
    }
}

void PopupManager::CloseNow(const std::string& contentType) {
    if (!ActiveView || CompareActiveContentType(contentType)) {
        CloseNow();
    } else {
        Log.Warning("Popup is NOT active: " + contentType);
    }
}

void PopupManager::CloseButtonClicked() {
    PopupView* view = ActivePopupView();
    if (!view) {
        Log.Error("ActivePopupView is NULL!");
        return;
    }
    view->CloseButtonClicked();
}

void PopupManager::ContentClosed(bool isSuccess) {
    ContentManagerBase::ContentClosed(isSuccess);
    platform::Ref<PopupManager> self(this);
    // The next popup waits for a physics step after this closing. The callback holds a Ref because
    // the manager may be destroyed in between.
    CoroutineController::DoAfterFixedUpdate([self] {
        if (PopupManager* manager = self.Get()) {
            manager->StartOpenFromQueue(false);
        }
    });
}

PopupView* PopupManager::GetPopupView(const std::string& contentType) {
    return dynamic_cast<PopupView*>(FindView(contentType));
}

bool PopupManager::ExistsInQueue(const std::string& contentType) const {
    // Covers waiting entries only, which is why Register tests the active popup separately.
    for (const ViewInfo& info : _waitStackQueue) {
        if (info.Params && info.Params->ContentType == contentType) {
            return true;
        }
    }
    return false;
}

} // namespace vantor
