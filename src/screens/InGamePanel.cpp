/*
 * Shows the player's level and flashes the screen on damage, listening to the event in
 * ScreenBindings while the panel is open. The event and its token are kept as a pair, so closing,
 * destruction or another opening detaches the handler from the event it was attached to.
 */
#include "screens/InGamePanel.h"

#include "data/player/PlayerData.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiTweens.h"
#include "screens/ScreenBindings.h"

namespace stompix {

void InGamePanel::Bind(platform::Label* levelText, platform::Image* damageBg) {
    _levelText = levelText;
    _damageBg = damageBg;
}

void InGamePanel::Open(const vantor::PanelParamsPtr& params) {
    if (platform::Label* label = _levelText.Get()) {
        label->SetText("LEVEL " + std::to_string(PlayerData::Instance().PlayerLevel()));
    }
    // A second opening without a close would otherwise overwrite the token and leave the earlier
    // handler attached, running the flash twice per hit.
    Unsubscribe();
    if (platform::Event<>* damage = ScreenBindings::PlayerTakeDamage) {
        _damageEvent = damage;
        platform::Ref<InGamePanel> self(this);
        _damageToken = damage->Subscribe([self] {
            if (InGamePanel* panel = self.Get()) {
                panel->OnTakeDamage();
            }
        });
    }
    PanelView::Open(params);
}

void InGamePanel::Close() {
    PanelView::Close();
    OnClosed();
    Unsubscribe();
}

void InGamePanel::OnTakeDamage() {
    platform::Image* flash = _damageBg.Get();
    if (!flash) {
        return;
    }
    // A hit 0.4 s into a flash drops the running fade-out and starts again from alpha 0.
    platform::UiTweens::KillTweens(*flash);
    flash->SetAlpha(0);
    platform::TweenManager::CreateSequence()
        .Append(platform::UiTweens::Fade(*flash, 0.7f, 0.3f))
        .Append(platform::UiTweens::Fade(*flash, 0.0f, 0.3f))
        .SetTarget(static_cast<platform::Graphic*>(flash))
        .SetUpdate(true); // in slow motion too: it marks the hit, it must not hide the fight
}

void InGamePanel::Unsubscribe() {
    if (_damageEvent && _damageToken) {
        _damageEvent->Unsubscribe(_damageToken);
    }
    // Clearing both makes a repeated call do nothing, as when OnDestroy follows Close.
    _damageEvent = nullptr;
    _damageToken = {};
}

void InGamePanel::OnDestroy() {
    Unsubscribe();
}

} // namespace stompix
