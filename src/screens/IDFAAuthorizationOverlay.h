#pragma once
// The game's own explanation before the system's tracking prompt: a headline and a text (both
// replaceable by remote settings), "Allow" (hands over to the system prompt) and "Later"
// (dismisses). It counts its openings on this device and reports every decision, with the A/B
// test assignment, to analytics and attribution.
#include "foundation/VanLog.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "screens/IDFAAuthorizationOverlayParams.h"
#include "screens/navigation/OverlayView.h"

namespace stompix {

class IDFAAuthorizationOverlay : public vantor::OverlayView {
public:
    static inline const std::string HeaderKey = "idfaAuthorizationHeader";
    static inline const std::string HeaderDefault =
        "<b><color=#02CE55>Allow now</color></b>, so you will not be distracted by random ads later!";
    static inline const std::string DescriptionKey = "idfaAuthorizationDesc";
    static inline const std::string DescriptionDefault = "97% of users want to see tailored ads.";

    /// Scene wiring: the two labels, the two buttons and the glow behind Allow.
    void Bind(platform::Label* headerText, platform::Label* descriptionText, platform::Button* laterButton,
              platform::Button* allowButton, platform::Image* glowImage);

    /// Counts the opening, listens for the authorization status, opens, switches both buttons on,
    /// fills the labels from the remote strings and pulses the glow.
    void Open(const vantor::OverlayParamsPtr& params) override;
    /// Stops listening, closes, stops the pulse and restores the glow's colour at full opacity.
    void Close() override;
    void AllowClicked();
    void LaterClicked();
    /// Any status change closes the overlay, decision or not.
    void OnAuthorizationStatusChanged(int status);
    void ToggleDecisionButtonSet(bool isEnabled);
    /// Reports "Allow" or "Later" once the backend client is ready.
    void ReportDecision(const std::string& decision);

    /// Openings on this device so far (stored preferences, "attOverlayTotalShowCountKey").
    int TotalShowCount() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void SetTotalShowCount(int count);
    void StopGlow();
    void UnsubscribeStatus();

    const std::string _totalShowCountKey = "attOverlayTotalShowCountKey";
    platform::Ref<platform::Label> _headerText;
    platform::Ref<platform::Label> _descriptionText;
    platform::Ref<platform::Button> _laterButton;
    platform::Ref<platform::Button> _allowButton;
    platform::Ref<platform::Image> _glowImage;
    std::shared_ptr<IDFAAuthorizationOverlayParams> _params;
    platform::Tween _glowTween;
    platform::Color _initialGlowColor{1, 1, 1, 1};
    vantor::VanLog Log{"IDFAAuthorizationOverlay", vantor::DebugLevels::Debug};
    platform::Event<int>* _statusSource = nullptr;
    platform::EventToken _statusToken;
    bool _buttonsWired = false;
};

} // namespace stompix
