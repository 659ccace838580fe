/*
 * Plays feedback on the face-off stage when UpgradeController announces a purchase. Awake
 * subscribes one handler for each kind of upgrade and OnDestroy removes them; an effect whose
 * scene object is not bound is skipped.
 */
#include "screens/FaceOffCharacterBehaviour.h"

#include "data/player/PlayerData.h"
#include "platform/tween/TransformTweens.h"
#include "screens/ScreenBindings.h"
#include "screens/UpgradeController.h"

namespace stompix {

void FaceOffCharacterBehaviour::Bind(platform::GameObject* dummy, platform::GameObject* moneyParticle,
                                     platform::GameObject* speedParticle) {
    _dummy = dummy;
    _moneyParticle = moneyParticle;
    _speedParticle = speedParticle;
}

void FaceOffCharacterBehaviour::Awake() {
    UpgradeController::PowerUpgraded.Subscribe(this, &FaceOffCharacterBehaviour::OnPowerUpgraded);
    UpgradeController::SpeedUpgraded.Subscribe(this, &FaceOffCharacterBehaviour::OnSpeedUpgraded);
    UpgradeController::IncomeUpgraded.Subscribe(this, &FaceOffCharacterBehaviour::OnIncomeUpgraded);
    _subscribed = true;
}

void FaceOffCharacterBehaviour::OnDestroy() {
    // Nothing to remove if Awake never ran or the handlers are already gone.
    if (!_subscribed) {
        return;
    }
    UpgradeController::PowerUpgraded.Unsubscribe(this, &FaceOffCharacterBehaviour::OnPowerUpgraded);
    UpgradeController::SpeedUpgraded.Unsubscribe(this, &FaceOffCharacterBehaviour::OnSpeedUpgraded);
    UpgradeController::IncomeUpgraded.Unsubscribe(this, &FaceOffCharacterBehaviour::OnIncomeUpgraded);
    _subscribed = false;
}

void FaceOffCharacterBehaviour::ScaleCharacter() {
    platform::GameObject* dummy = _dummy.Get();
    if (!dummy) {
        return;
    }
    // A pulse cut off by the next purchase could leave the figure at, say, 1.1, and the new one
    // would swing back to that. Killing it and starting from 1 keeps quick purchases from adding
    // up.
    platform::TransformTweens::Kill(dummy->transform());
    dummy->transform().SetLocalScale(platform::Vec3(1));
    // Two yoyo loops are one swing out and one back: 0.2 s in all, ending at scale 1.
    platform::TransformTweens::Scale(dummy->transform(), 1.2f, 0.1f)
        .SetLoops(2, platform::LoopType::Yoyo)
        .SetUpdate(true);
}

void FaceOffCharacterBehaviour::PlaySpeedParticle() {
    // PlayParticle is a hook that may be unset, in which case no effect plays.
    if (platform::GameObject* particle = _speedParticle.Get(); particle && ScreenBindings::PlayParticle) {
        ScreenBindings::PlayParticle(*particle);
    }
}

void FaceOffCharacterBehaviour::PlayMoneyParticle() {
    if (platform::GameObject* particle = _moneyParticle.Get(); particle && ScreenBindings::PlayParticle) {
        ScreenBindings::PlayParticle(*particle);
    }
}

void FaceOffCharacterBehaviour::TestAddMoney() {
    PlayerData::Instance().AddCurrency(1000);
}

} // namespace stompix
