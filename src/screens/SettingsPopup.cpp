/*
 * Moves values between the settings dialog's switches and the player record: stored settings go
 * into the switches before the dialog opens, and the setters write changes back. Sound changes
 * also reach the master volume, while vibration is only stored.
 */
#include "screens/SettingsPopup.h"

#include "data/player/PlayerData.h"
#include "screens/ScreenBindings.h"

namespace stompix {
namespace {
// With the binding unset this does nothing, so the sound setting is still stored when no audio
// engine is attached.
void ApplyVolume(bool enabled) {
    if (ScreenBindings::SetMasterVolume) {
        ScreenBindings::SetMasterVolume(enabled ? 1.0f : 0.0f);
    }
}
} // namespace

void SettingsPopup::Bind(SliderButton* audioButton, platform::GameObject* restoreButton,
                         SliderButton* vibrationButton) {
    _audioButton = audioButton;
    _restoreButton = restoreButton;
    _vibrationButton = vibrationButton;
}

bool SettingsPopup::OpenPopup(const vantor::PopupParamsPtr& params) {
    if (platform::GameObject* restore = _restoreButton.Get()) {
        restore->SetActive(false);
    }
    const PlayerData& data = PlayerData::Instance();
    // Initialize places the knob without animation but still runs the switch's event lists, so
    // actions wired to them run on every open.
    if (SliderButton* sound = _audioButton.Get()) {
        sound->Initialize(data.SoundEnabled());
    }
    if (SliderButton* vibration = _vibrationButton.Get()) {
        vibration->Initialize(data.Vibration());
    }
    return PopupView::OpenPopup(params);
}

void SettingsPopup::ClosePopup() {
    PopupView::ClosePopup();
}

void SettingsPopup::ToggleVolume() {
    PlayerData& data = PlayerData::Instance();
    data.SetSoundEnabled(!data.SoundEnabled());
    ApplyVolume(data.SoundEnabled());
}

void SettingsPopup::SetVolume(bool enabled) {
    PlayerData::Instance().SetSoundEnabled(enabled);
    ApplyVolume(enabled);
}

void SettingsPopup::SetVibration(bool enabled) {
    PlayerData::Instance().SetVibration(enabled);
}

} // namespace stompix
