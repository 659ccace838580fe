#pragma once
// The settings dialog with its sound and vibration switches. Each switch shows the stored
// setting whenever the dialog opens, and a flip is stored at once.
#include "screens/SliderButton.h"
#include "screens/navigation/PopupView.h"

namespace stompix {

class SettingsPopup : public vantor::PopupView {
public:
    /// Scene wiring: the sound switch, the restore-purchases button and the vibration switch
    /// (may be null).
    void Bind(SliderButton* audioButton, platform::GameObject* restoreButton,
              SliderButton* vibrationButton = nullptr);

    /// Hides the restore button, sets both switches to the stored settings, then opens.
    bool OpenPopup(const vantor::PopupParamsPtr& params) override;
    void ClosePopup() override;

    /// Flips the stored sound setting; the master volume follows (1 on, 0 off).
    void ToggleVolume();
    /// Sets the stored sound setting; the master volume follows.
    void SetVolume(bool enabled);
    /// Sets the stored vibration setting.
    void SetVibration(bool enabled);

    SliderButton* AudioButton() const { return _audioButton.Get(); }
    SliderButton* VibrationButton() const { return _vibrationButton.Get(); }

private:
    platform::Ref<SliderButton> _audioButton;
    platform::Ref<platform::GameObject> _restoreButton;
    platform::Ref<SliderButton> _vibrationButton;
};

} // namespace stompix
