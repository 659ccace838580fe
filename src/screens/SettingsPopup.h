#pragma once
// The settings dialog with its sound switch.
#include "screens/SliderButton.h"
#include "screens/navigation/PopupView.h"

namespace stompix {

class SettingsPopup : public vantor::PopupView {
public:
    /// Scene wiring: the sound switch and the restore-purchases button.
    void Bind(SliderButton* audioButton, platform::GameObject* restoreButton);

    /// Hides the restore button, then opens.
    bool OpenPopup(const vantor::PopupParamsPtr& params) override;
    void ClosePopup() override;

    /// Flips the stored sound setting; the master volume follows (1 on, 0 off).
    void ToggleVolume();
    /// Sets the stored sound setting; the master volume follows.
    void SetVolume(bool enabled);

    SliderButton* AudioButton() const { return _audioButton.Get(); }

private:
    platform::Ref<SliderButton> _audioButton;
    platform::Ref<platform::GameObject> _restoreButton;
};

} // namespace stompix
