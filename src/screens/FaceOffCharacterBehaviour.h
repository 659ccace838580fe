#pragma once
// The face-off stage's reaction to purchases: a scale pulse for power, a speed effect and a
// money effect.
#include "platform/scene/Component.h"

namespace stompix {

class FaceOffCharacterBehaviour : public platform::Component {
public:
    /// Scene wiring: the pulsed figure and the two particle effects.
    void Bind(platform::GameObject* dummy, platform::GameObject* moneyParticle,
              platform::GameObject* speedParticle);

    /// Scale 1 to 1.2 over 0.1 s and back.
    void ScaleCharacter();
    void PlaySpeedParticle();
    void PlayMoneyParticle();
    /// A test button: 1000 coins more.
    void TestAddMoney();

    void Awake() override;
    void OnDestroy() override;

private:
    void OnPowerUpgraded(int /*level*/) { ScaleCharacter(); }
    void OnSpeedUpgraded(int /*level*/) { PlaySpeedParticle(); }
    void OnIncomeUpgraded() { PlayMoneyParticle(); }

    platform::Ref<platform::GameObject> _dummy;
    platform::Ref<platform::GameObject> _moneyParticle;
    platform::Ref<platform::GameObject> _speedParticle;
    bool _subscribed = false;
};

} // namespace stompix
