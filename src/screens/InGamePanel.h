#pragma once
// The HUD during a fight: the level label and a red full-screen flash when the player is hit.
#include "platform/tween/Sequence.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "screens/navigation/PanelView.h"

namespace stompix {

class InGamePanel : public vantor::PanelView {
public:
    /// Scene wiring: the level label and the flash image.
    void Bind(platform::Label* levelText, platform::Image* damageBg);

    /// Level label "LEVEL {n}" with the player's level, listens for player damage, then opens.
    void Open(const vantor::PanelParamsPtr& params) override;
    /// Closes, reports the close, stops listening.
    void Close() override;
    /// The red flash: from alpha 0 to 0.7 over 0.3 s and back over 0.3 s; a new hit restarts it.
    void OnTakeDamage();

    void OnDestroy() override;

private:
    void Unsubscribe();

    platform::Ref<platform::Label> _levelText;
    platform::Ref<platform::Image> _damageBg;
    platform::Event<>* _damageEvent = nullptr;
    platform::EventToken _damageToken;
};

} // namespace stompix
