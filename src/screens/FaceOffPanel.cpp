/*
 * Drives a screen component through static calls that may come before it exists. Open, Toggle and
 * SetPlayer wrap their arguments in an action for DoAfterInitialized, which runs it now or parks
 * it on _initialized; the action raises a private event that the woken component handles in its
 * Internal methods. After OnDestroy, requests wait again.
 */
#include "screens/FaceOffPanel.h"

#include "screens/GameContentTypes.h"
#include "screens/navigation/Nav.h"

#include <memory>

namespace stompix {

void FaceOffPanel::Open(const FighterInfo& player, const FighterInfo& enemy) {
    // The fighters are captured by value, since the action may run long after the caller's objects
    // are gone.
    DoAfterInitialized([player, enemy] { _open.Invoke(player, enemy); });
}

void FaceOffPanel::Toggle(bool toggle) {
    DoAfterInitialized([toggle] { _toggle.Invoke(toggle); });
}

void FaceOffPanel::SetPlayer(const FighterInfo& player) {
    DoAfterInitialized([player] { _setPlayer.Invoke(player); });
}

void FaceOffPanel::DoAfterInitialized(std::function<void()> action) {
    if (!action) {
        return;
    }
    if (_isInitialized) {
        action();
        return;
    }
    // The callback needs its own token, which exists only once Subscribe returns, so both share a
    // slot that is filled afterwards. It unsubscribes before acting, so a parked request runs once
    // and not again for a later component.
    auto token = std::make_shared<platform::EventToken>();
    *token = _initialized.Subscribe([token, action] {
        _initialized.Unsubscribe(*token);
        action();
    });
}

void FaceOffPanel::Bind(platform::GameObject* content, FighterInfoPanel* playerInfo,
                        FighterInfoPanel* enemyInfo) {
    _content = content;
    _playerInfo = playerInfo;
    _enemyInfo = enemyInfo;
}

void FaceOffPanel::Awake() {
    _toggle.Subscribe(this, &FaceOffPanel::ToggleInternal);
    _open.Subscribe(this, &FaceOffPanel::OpenInternal);
    _setPlayer.Subscribe(this, &FaceOffPanel::SetPlayerInternal);
    _channelsOpen = true;
    // The order matters: the screen is hidden before _initialized releases the parked requests, or
    // a waiting Open would be undone. The flag is set before the event, so a request made by one
    // of those actions runs directly.
    ToggleInternal(false);
    _isInitialized = true;
    _initialized.Invoke();
}

void FaceOffPanel::OnDestroy() {
    // A component that never woke must not clear the static flags, which may belong to a live one.
    if (!_channelsOpen) {
        return;
    }
    _toggle.Unsubscribe(this, &FaceOffPanel::ToggleInternal);
    _open.Unsubscribe(this, &FaceOffPanel::OpenInternal);
    _setPlayer.Unsubscribe(this, &FaceOffPanel::SetPlayerInternal);
    _channelsOpen = false;
    _isInitialized = false;
    _isShown = false;
}

void FaceOffPanel::ToggleInternal(bool toggle) {
    OnFaceOffToggle.Invoke(toggle);
    if (platform::GameObject* content = _content.Get()) {
        content->SetActive(toggle);
    }
    _isShown = toggle;
}

void FaceOffPanel::OpenInternal(const FighterInfo& player, const FighterInfo& enemy) {
    ToggleInternal(true);
    if (FighterInfoPanel* info = _playerInfo.Get()) {
        info->Initialize(player);
    }
    if (FighterInfoPanel* info = _enemyInfo.Get()) {
        info->Initialize(enemy);
    }
}

void FaceOffPanel::SetPlayerInternal(const FighterInfo& player) {
    if (FighterInfoPanel* info = _playerInfo.Get()) {
        info->Initialize(player);
    }
}

void FaceOffPanel::OnChallengeButtonPressed() {
    ChallengeButtonPressed.Invoke();
    ToggleInternal(false);
}

void FaceOffPanel::OnSettingsButtonPressed() {
    vantor::PopupManager* popups = vantor::Nav::Popup();
    if (!popups || popups->CompareActiveContentType(GameContentTypes::SettingsPopup) ||
        popups->ExistsInQueue(GameContentTypes::SettingsPopup)) {
        return; // a second tap before the popup is up asks for nothing more
    }
    popups->Register(GameContentTypes::SettingsPopup, vantor::NavigationType::Stack);
}

} // namespace stompix
